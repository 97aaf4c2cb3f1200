// The geometry the simulation collides with, as the physics view shows it:
// a flat list of triangles in game units (y up), each with a surface id.
//
// Three sources feed it: the track file (the tile grid's flat ground, the
// element pieces and the terrain meshes placed by "instances"), the
// collision meshes of the element pieces (collmesh.json) and the custom
// pieces of the start snapshot's layer (planes, height grids and solids).
//
// The files come from outside the game, so the builder treats every field
// as hostile: a missing key, a wrong type or a short array leaves out the
// part that needs it, numbers that are not finite read as 0, indices are
// checked against both ends of their array, the tile grid is clamped to the
// classic 30 x 30 tiles and the whole list is capped (MaxTriangles), so no
// file can make the view exhaust memory. There are no messages: the view
// is a developer's tool and shows what it could read.
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Templates/Function.h"

struct FYelkCollisionTriangle
{
	FVector A = FVector::ZeroVector;
	FVector B = FVector::ZeroVector;
	FVector C = FVector::ZeroVector;
	uint8 Surface = 1;
};

namespace YelkCollisionSurface
{
	inline constexpr uint8 Unknown = 0;
	inline constexpr uint8 Road = 1;
	inline constexpr uint8 Dirt = 2;
	inline constexpr uint8 Ice = 3;
	inline constexpr uint8 Grass = 4;
	inline constexpr uint8 Water = 5;
	inline constexpr uint8 DynamicBody = 6;
	inline constexpr uint8 StaticSolid = 7;
	inline constexpr uint8 SteepFace = 8;
}

// The classic track grid: the layer places its pieces on it, and a track
// file's "tiles" is clamped to it.
inline constexpr int32 YelkCollisionGridTiles = 30;
// Default cap of the list: far above a real track (a few tens of thousands
// of triangles), far below what would strain memory (about 80 bytes each).
inline constexpr int32 YelkMaxCollisionTriangles = 1 << 20;

// "road" and "asphalt" 1, "dirt" 2, "ice" 3, "grass" 4, "water" 5, any
// other text 0; letter case is ignored.
YELKRALLYUE_API uint8 SurfaceFromName(const FString& Name);

// The parsed sources of one track's view; any of them may be null (absent).
struct FYelkCollisionSources
{
	// track_<id>.json.
	const FJsonObject* Track = nullptr;
	// The "meshes" object of collmesh.json.
	const FJsonObject* Meshes = nullptr;
	// data/start/<id>.layer.json.
	const FJsonObject* Layer = nullptr;
	// A terrain mesh of the mesh library by name (any letter case), or null.
	TFunction<const FJsonObject*(const FString&)> FindTerrain;
	// The list never grows beyond this many triangles; what would follow is
	// left out.
	int32 MaxTriangles = YelkMaxCollisionTriangles;
};

// Appends the view's triangles to Out in the order they are produced:
// ground grid, then instances, then the layer's placed pieces.
YELKRALLYUE_API void BuildCollisionView(const FYelkCollisionSources& Sources, TArray<FYelkCollisionTriangle>& Out);

// The view of TrackId from its files: track_<id>.json of the generated data
// folder, collmesh.json (read once per process; its meshes stay in memory,
// also when it was missing), the mesh library's terrain meshes and
// data/start/<id>.layer.json of the data root. Clears Out first.
YELKRALLYUE_API void LoadCollisionView(const FString& TrackId, TArray<FYelkCollisionTriangle>& Out);

// Forgets the collision meshes read by LoadCollisionView (process reset of
// the tests).
YELKRALLYUE_API void ResetCollisionMeshCache();

// The car's collision boxes of a layer ("cars" → car id → "boxes"), each as
// its 8 corners in engine units in the car's own frame: corner k takes max
// along x when bit 2 is set, along game z (engine y, mirrored) when bit 0 is
// set and along game y (engine z) when bit 1 is set.
YELKRALLYUE_API void ReadCarBoxes(const FJsonObject* Layer, const FString& CarId, TArray<TArray<FVector>>& OutBoxes);
