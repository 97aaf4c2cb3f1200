// track_<id>.json of the generated data folder: the readers shared by the
// track build, the layout and the thumbnails. Values from the file are
// checked before they size anything or become integers.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

struct FYelkMeshLibrary;

// One entry of "instances".
struct FYelkTrackInstance
{
	FString Kind;
	FString Mesh;
	// "rot" truncated toward zero (values beyond ±1e6 are clamped first).
	int32 QuarterTurns = 0;
	FVector Position = FVector::ZeroVector;  // game units
};

namespace YelkTrackFile
{
	// "track_<Track>.json" in Folder.
	FString PathFor(const FString& Folder, const FString& Track);
	// The instances in file order. An entry that is not an object, or whose
	// "p" is not three finite numbers, is left out: no position can be made
	// of it.
	TArray<FYelkTrackInstance> ReadInstances(const FJsonObject& Track);
	// The "tiles" entries (truncated toward zero), each kept to 1 .. 30 (the
	// classic grid the game draws) so that a damaged file cannot ask for a
	// grid without cells or without end; fewer than the wanted count: none.
	bool ReadTiles(const FJsonObject& Track, int32 Wanted, int32& OutX, int32& OutZ);
	// "tile", 1024 when missing or not a positive finite number below 1e6.
	double ReadTileSize(const FJsonObject& Track);
	// Kinds and finish marks compare without letter case.
	bool IsKind(const FYelkTrackInstance& Instance, const TCHAR* Kind);
	bool IsFinish(const FString& MeshName);
	// A number of a data file as an int32, truncated toward zero; values
	// beyond ±1e6 and non-finite ones are clamped first, so the conversion
	// stays defined.
	int32 TruncateToInt(double Value);
}
