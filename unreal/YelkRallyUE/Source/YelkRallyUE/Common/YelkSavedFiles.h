// Files the game writes at a name from the command line (YelkAudioDump=):
// they stay inside their folder under Saved, whatever the name says.
//
// A name is a relative path of at most MaxSavedNameParts parts split by "/",
// each of 1 to MaxSavedNamePartLength letters, digits, "_", "-" and "." that
// does not start with "." (so no "..", no hidden files), and the last part
// ends in the file's extension with a name before it. Everything else is
// refused: absolute paths, "\", drive letters, blanks, control characters,
// empty parts ("a//b", a trailing "/") and any other character. The game's
// own names (the replays' YK<date>_<time>, the screenshots' yelk_<n>.png)
// are of this form by construction.
#pragma once

#include "CoreMinimal.h"

inline constexpr int32 MaxSavedNameParts = 4;
inline constexpr int32 MaxSavedNamePartLength = 64;

// True when Name is such a name ending in Extension (".wav"; the case of its
// letters ignored).
YELKRALLYUE_API bool YelkIsSavedFileName(const FString& Name, const TCHAR* Extension);

// Folder/Name when Name is such a name, with Folder made absolute; false,
// OutPath empty, otherwise.
YELKRALLYUE_API bool YelkSavedFilePath(const FString& Folder, const FString& Name, const TCHAR* Extension, FString& OutPath);
