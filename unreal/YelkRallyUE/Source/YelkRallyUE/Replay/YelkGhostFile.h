// The ghost run and its file: one sample per simulation step, the tiles of
// the 30 x 30 track grid in the order they were first entered, and the
// compact "GHO1" file a finished run is kept in.
//
// Units: positions in classic units (65536 per tile), angles 1024 per turn,
// time in simulation steps of 0.05 s.
//
// File layout (little-endian): "GHO1", TrackHash, the car id's four low
// bytes (0 for a missing character), FinishStep, FinishMark, the sample
// count N and SavedMinutes (UTC minutes since 1970), 28 bytes in all; then N
// samples of six zigzag LEB128 numbers: qX, qY, qZ as differences of the
// position quantised to 4 units (q = floor(V / 4 + 0.5)), Yaw, Pitch, Roll as
// differences reduced to -512..511. Only whole samples are taken from a file:
// a sample cut short by the end of the data is dropped rather than filled in.
#pragma once

#include "CoreMinimal.h"

struct FYelkGhostSample
{
	int32 X = 0;
	int32 Y = 0;
	int32 Z = 0;
	int32 Yaw = 0;
	int32 Pitch = 0;
	int32 Roll = 0;

	bool operator==(const FYelkGhostSample& Other) const = default;
};

struct FYelkGhostCrossing
{
	int32 Tile = -1;
	double Step = 0.0; // fractional step at which the tile was first entered
};

struct FYelkGhostRun
{
	uint32 TrackHash = 0;
	FString CarId; // exactly four characters in a run that was set up
	uint32 FinishStep = 0;
	uint32 FinishMark = 0; // 0 while unfinished, else max(FinishStep, 1)
	uint32 SavedMinutes = 0;
	uint32 StoredSamples = 0; // N of the file's header, for a run read from a file
	TArray<FYelkGhostSample> Samples; // sample i: the car after step i
	TArray<FYelkGhostCrossing> Crossings;
	TMap<int32, double> CrossingByTile;
	TSet<int32> Splits; // every third crossing's tile; built for a loaded ghost

	void Reset();
};

namespace YelkGhostFile
{
	inline constexpr int32 HeaderSize = 28;
	// A file never holds more samples: 20 minutes of race at 20 steps a second.
	inline constexpr int32 MaxSamples = 24000;
	// The largest file the format holds: the header and MaxSamples samples
	// of six numbers, each at most five bytes (32 bits in groups of seven).
	// A larger file is no ghost and is not read.
	inline constexpr int64 MaxFileBytes = HeaderSize + int64(MaxSamples) * 6 * 5;
	inline constexpr int32 TileUnits = 65536;
	inline constexpr int32 GridTiles = 30;
}

// 32-bit FNV-1a, continued from Hash (0x811c9dc5 to start).
YELKRALLYUE_API uint32 GhostFnv1a(const uint8* Data, int32 Size, uint32 Hash = 0x811c9dc5u);
// The track hash of the 1800 track-map bytes; 0 for anything else.
YELKRALLYUE_API uint32 GhostTrackHash(const TArray<uint8>& TrackMap);
// The car id cut to four characters and padded with spaces.
YELKRALLYUE_API FString GhostCarId(const FString& CarId);
// "%08X.GHO" of the track hash continued over the car id's first four low bytes.
YELKRALLYUE_API FString GhostFileName(uint32 TrackHash, const FString& CarId);

// Tile key tx * 32 + 29 - tz of the grid tile the sample lies in; -1 off the grid.
YELKRALLYUE_API int32 GhostTileKey(const FYelkGhostSample& Sample);
// Notes the tile of sample Index when it is entered for the first time there;
// the tile key, or -1 when nothing was added.
YELKRALLYUE_API int32 AddGhostCrossing(FYelkGhostRun& Run, int32 Index);
// Crossings of every sample again, and the splits (every third crossing).
YELKRALLYUE_API void RebuildGhostCrossings(FYelkGhostRun& Run);

YELKRALLYUE_API TArray<uint8> WriteGhostFile(const FYelkGhostRun& Run);
// False for a file of 27 bytes or fewer or without the magic. With
// bHeaderOnly the samples are left alone. Otherwise at most min(N, 24000)
// whole samples are read; a short file gives fewer than N.
YELKRALLYUE_API bool ReadGhostFile(const TArray<uint8>& Bytes, FYelkGhostRun& Out, bool bHeaderOnly);
// The bytes of the ghost file at Path when it is a regular file of at most
// MaxFileBytes (opened without waiting, so a named pipe in its place never
// blocks). A file that is larger, or no regular file, is not read and a
// warning names it; a missing file is quietly false.
YELKRALLYUE_API bool LoadGhostFileBytes(const FString& Path, TArray<uint8>& OutBytes);
// A header a ghost may be taken from: finished, within the sample cap and
// holding the sample of its finish step, so that an unfinished or damaged
// file (whose FinishStep may well be 0) never wins on time alone.
YELKRALLYUE_API bool IsUsableGhostHeader(const FYelkGhostRun& Header);
