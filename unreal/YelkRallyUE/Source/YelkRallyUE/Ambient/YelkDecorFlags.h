// Decor flags and pennants: where they stand (the track's pieces that the
// decor data names) and how their cloth waves. All flags wave in one fixed
// wind, game-space (0.8, 0, 0.6).
#pragma once

#include "CoreMinimal.h"
#include "Ambient/YelkAmbientTypes.h"
#include "Track/YelkMeshBuffers.h"

class FJsonObject;

// The decor of a track file's object, the decor data (carmodfix.json object
// or none for the built-in finish decor) and the start-piece data
// (objprops.json object or none for "G1:fini" alone). Damaged entries are
// skipped, each with one warning.
YELKRALLYUE_API TArray<FYelkDecorFlag> BuildDecorFlags(const FJsonObject& Track, const FJsonObject* CarModFix, const FJsonObject* ObjProps);

// The anchor tile of a piece at game (X, Z): a coordinate on a tile edge
// belongs to the tile before it along x, to the tile after it along z.
YELKRALLYUE_API void DecorAnchorTile(double X, double Z, int32& OutTileX, int32& OutTileRow);

// A flag's wave phase (0 to 6.28) and colour pattern (0 to 7) from its seed.
YELKRALLYUE_API void DecorFlagVariation(int32 Seed, double& OutPhase, int32& OutPattern);

// The frame the cloth points of one flag are built in.
struct FYelkFlagFrame
{
	double X = 0.0, Y = 0.0, Z = 0.0;   // foot, game units
	double Length = 66.0;               // game units
	double Phase = 0.0;
	double Time = 0.0;                  // seconds; 0 is the rest pose
};

// One cloth point in engine space: s from 0 at the pole to 1 at the free
// end, Drop down from the top edge, Side across the cloth (game units).
YELKRALLYUE_API FVector FlagClothPoint(const FYelkFlagFrame& Frame, double S, double Drop, double Side);

// One flag's cloth at time T seen from Distance (game units).
YELKRALLYUE_API void AppendFlagCloth(FYelkMeshBuffers& Buffers, const FYelkDecorFlag& Flag, double T, double Distance, bool bLowQuality);
