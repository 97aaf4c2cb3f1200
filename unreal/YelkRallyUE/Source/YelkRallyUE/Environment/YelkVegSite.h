// FYelkVegSite: where a track's vegetation may stand. The 30 × 30 track
// tiles as cells (their ground kind, how far the nearest element lies, which
// surfaces are road and which are grassy element tops) and the individually
// placed items (trees, palms, cacti, bushes) that replace the track's scenery
// objects and decorate its elements.
//
// Game units throughout (Y up, a tile 1024 wide). A tile is addressed by its
// column tx = floor(x / 1024) and z index tz = floor(z / 1024); cells are
// stored by row, row = 29 − tz, at index row × 30 + tx. Cell queries take
// points relative to the cell's centre.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

struct FYelkMeshLibrary;

namespace YelkVeg
{
	constexpr int32 GridSize = 30;
	constexpr int32 NumCells = GridSize * GridSize;
	constexpr double TileSize = 1024.0;
	constexpr double HalfTile = 512.0;
	constexpr double DefaultHill = 450.0;
	constexpr int32 DefaultHorizon = 4;
	constexpr int32 NoElementNear = 9;

	// Species codes of placed items.
	constexpr int32 CodeScenePalm = 151;
	constexpr int32 CodeSceneCactus = 152;
	constexpr int32 CodeTree = 153;
	constexpr int32 CodePine = 409;
	constexpr int32 CodePalm = 663;
	constexpr int32 CodeCactus = 664;
	constexpr int32 CodeOak = 665;
	constexpr int32 CodeBush = 938;

	// The species code of a carmodfix "kind" (letter case ignored).
	YELKRALLYUE_API int32 SpeciesCode(const FString& Kind);
}

// A surface triangle of a cell, corners relative to the cell centre.
struct FYelkVegTri
{
	double X0 = 0, Z0 = 0, X1 = 0, Z1 = 0, X2 = 0, Z2 = 0;
	double H0 = 0, H1 = 0, H2 = 0;
	double MinX = 0, MaxX = 0, MinZ = 0, MaxZ = 0;

	static FYelkVegTri Make(double X0, double Z0, double H0, double X1, double Z1, double H1, double X2, double Z2, double H2);
	bool InBounds(double X, double Z) const { return X >= MinX && X <= MaxX && Z >= MinZ && Z <= MaxZ; }
};

// An outer edge of a cell's road region, relative to the cell centre.
struct FYelkVegEdge
{
	double AX = 0, AZ = 0, BX = 0, BZ = 0;
};

// One grass or flower tuft, relative to its cell's centre (Y its height).
struct FYelkVegScatter
{
	float X = 0.0f;
	float Y = 0.0f;
	float Z = 0.0f;
	float Yaw = 0.0f;
	float Scale = 0.0f;
	float Row = 0.0f;
};

struct YELKRALLYUE_API FYelkVegCell
{
	enum EClass : int32
	{
		ClassNone = 0,   // lake: nothing grows
		ClassFlat = 1,
		ClassPlateau = 2,
		ClassSlope = 3,
	};
	enum ETerrain : int32
	{
		TerrainPlain = 0,
		TerrainLake = 1,
		TerrainLakeCorner = 2,
		TerrainPlateau = 6,
		TerrainOther = 7,
	};

	int32 TileX = 0;
	int32 Row = 0;
	double CenterX = 0.0;
	double CenterZ = 0.0;
	double BaseHeight = 0.0;
	int32 Class = ClassFlat;
	int32 ElementDistance = YelkVeg::NoElementNear;
	int32 VegMark = 0;
	int32 TerrainKind = TerrainPlain;
	bool Occupied = false;
	// (x, height, z) in the terrain piece's frame, three per triangle.
	TArray<FVector> SlopeVertices;
	TArray<FYelkVegTri> RoadTris;
	TArray<FYelkVegTri> GreenTris;

	double GroundHeight(double X, double Z) const;
	// Grass and flowers: the highest green surface over the point, else the ground.
	double SurfaceHeight(double X, double Z) const;
	// Random trees and bushes: on a slope the lowest of five probes, sunk by 4.
	double TreeGroundHeight(double X, double Z) const;
	bool InsideRoad(double X, double Z) const;
	// Inside a road triangle, or closer than Distance to an outer edge.
	bool NearRoad(double X, double Z, double Distance) const;
	// Computed on first use, then kept.
	const TArray<FYelkVegEdge>& OuterEdges() const;
	// The grass grid and the flower clumps of the tile, appended to Out; a
	// salt of 0 stands for the kind's default salt.
	void ScatterGrass(int32 Count, int32 Salt, TArray<FYelkVegScatter>& Out) const;
	void ScatterFlowers(int32 Count, int32 Salt, TArray<FYelkVegScatter>& Out) const;

private:
	mutable TArray<FYelkVegEdge> CachedOuterEdges;
	mutable bool bOuterEdgesDone = false;
};

struct FYelkVegItem
{
	int32 Code = 0;
	int32 KeyA = 0;
	int32 KeyB = 0;
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
	// Radians; NaN: the item's hash decides.
	double Yaw = 0.0;
	// Uniform; 0 or less: the item's hash decides.
	double Scale = 0.0;
};

// One "place" entry of type "tree" of web/carmodfix.json.
struct FYelkVegPlace
{
	FString Kind;
	double PosX = 0.0;
	double PosY = 0.0;
	double PosZ = 0.0;
	double YawDeg = 0.0;  // NaN when missing
	double Scale = 0.0;   // 0 when missing
};

// The two tables of web/carmodfix.json, keyed by element mesh name (any case).
struct FYelkCarModFix
{
	TMap<FString, int32> Marks;
	TMap<FString, TArray<FYelkVegPlace>> Places;
	// Whether the built-in defaults stand in for an unreadable file.
	bool bDefaults = false;
};

struct YELKRALLYUE_API FYelkVegSite
{
	TArray<FYelkVegCell> Cells;
	int32 Horizon = YelkVeg::DefaultHorizon;
	double Hill = YelkVeg::DefaultHill;
	TArray<FYelkVegItem> Items;

	// The cell of a tile (column, z index) inside the grid, else null.
	const FYelkVegCell* CellAtTile(int32 Column, int32 ZIndex) const;
	// Appends random trees, then random bushes, to Items (a copy of the
	// site's items): density level 0 … 5.
	void AddRandomTrees(int32 DensityLevel, TArray<FYelkVegItem>& InOutItems) const;
};

// Reads web/carmodfix.json under the data root, or installs the built-in
// defaults when it cannot be read or is no JSON object (one log line then).
YELKRALLYUE_API void LoadCarModFix(FYelkCarModFix& Out);
// The tables of a parsed carmodfix object (members with a colon in the key).
YELKRALLYUE_API void ReadCarModFix(const FJsonObject& File, FYelkCarModFix& Out);
// The built-in tables.
YELKRALLYUE_API void DefaultCarModFix(FYelkCarModFix& Out);

// The site of a parsed track file with the given library and tables: the
// placement steps without the file reads.
YELKRALLYUE_API TSharedPtr<FYelkVegSite> BuildVegSite(const FYelkMeshLibrary& Library, const FJsonObject& Track,
	const FYelkCarModFix& Fix);
