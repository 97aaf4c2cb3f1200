// Reading the game's data files: whole, within a cap by kind, and a JSON
// object from them.
//
// The caps are well above the generated set's files (meshes.json about
// 0.75 MB, a track file a few KiB, the wheel table 71 KB) and bound what a
// damaged or hostile file costs: a parse peaks at about 45 bytes a byte of
// text (a file of one long array of zeros, the costliest shape measured), so
// a meshes.json at its cap peaks near 400 MB and every other file far below.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

// meshes.json, the mesh library.
inline constexpr int64 YelkMaxMeshLibraryBytes = int64(8) << 20;
// track_<id>.json.
inline constexpr int64 YelkMaxTrackFileBytes = int64(1) << 20;
// Every other game-data file: cars, wheels, catalogue, references, samples.
inline constexpr int64 YelkMaxGameDataBytes = int64(4) << 20;

// The text of a game-data file of at most MaxBytes. False when it is missing
// (no message: callers decide what a missing file means); also false, with a
// warning naming the file and OutProblem saying why, when it is no regular
// file (a folder, a named pipe: never waited on), is larger than MaxBytes or
// cannot be read.
YELKRALLYUE_API bool YelkReadGameDataFile(const FString& Path, FString& OutText, int64 MaxBytes, FString* OutProblem = nullptr);

// The file's JSON object, or none when the file cannot be read as above or
// is not a JSON object. A missing file or bad JSON gives no message.
YELKRALLYUE_API TSharedPtr<FJsonObject> LoadJsonObjectFromFile(const FString& Path, int64 MaxBytes = YelkMaxGameDataBytes);
