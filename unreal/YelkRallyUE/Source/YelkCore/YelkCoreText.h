// Texts and files at the border to the core: engine strings go to the core
// as UTF-8, the core's texts come back as engine strings, and files are read
// whole into the byte vectors the core takes.
#pragma once

#include "CoreMinimal.h"

#include <cstdint>
#include <string>
#include <vector>

// An engine string as UTF-8 for the core.
std::string YelkToCore(const FString& Text);
// A core text as an engine string. Core texts are UTF-8, except the JSON
// reader's reasons, which are single-byte Windows-1250: a text that is not
// valid UTF-8 is read as that.
FString YelkFromCore(const std::string& Text);

// Reads a whole regular file of at most MaxBytes (read as the core's race start
// reads it); false when it cannot be read. What is there but cannot be read
// (too large, a folder, a named pipe or another kind of file, which is
// refused unopened) is also named in a warning with the reason.
bool YelkReadFileBytes(const FString& Path, std::vector<uint8_t>& Out, uint64 MaxBytes = 64ull << 20);
// The same for a text file (a layer: MaxBytes the layer cap, 16 MiB).
bool YelkReadFileText(const FString& Path, std::string& Out, uint64 MaxBytes = 64ull << 20);

// A name that becomes part of a file name (a track, a car id, a replay
// name): Min to Max characters, each an ASCII letter, a digit, '_' or '-',
// so that it can never name a file outside its folder.
YELKCORE_API bool YelkIsPlainName(const FString& Name, int32 MinLength, int32 MaxLength);
