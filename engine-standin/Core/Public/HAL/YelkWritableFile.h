// FYelkWritableFile (stand-in only): how the stand-in's writers open a file,
// and the rule every file written under the project's Saved folder keeps.
//
// Saved is the game's own folder: a file written at a path under it must
// land inside it, so no symbolic link (of a folder on the way or of the file
// itself) may lead a write out of it. Paths outside Saved are the caller's
// choice and are left alone.
//
// A writer opens only a regular file: a named pipe put where the game writes
// would block the open until a reader came (the game would hang at boot or
// exit), a device would swallow or refuse the bytes. The open never waits.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <cstdio>

struct FYelkWritableFile
{
	// True when Path lies outside the project's Saved folder, or inside it
	// and resolves inside it with every link followed (a path whose last
	// parts do not exist yet resolves as far as it exists). False with the
	// reason in OutError otherwise.
	static bool ResolvesInsideSaved(const FString& Path, FString& OutError);

	// Opens Path for writing (truncated, or at its end with bAppend) when it
	// is a regular file or missing (then created), after the Saved rule
	// holds; the folders on the way are the caller's. Null with the reason in
	// OutError when the path leaves Saved, names no regular file (a pipe, a
	// device, a folder) or cannot be opened.
	static std::FILE* Open(const FString& Path, bool bAppend, FString& OutError);
};
