// Element meshes: a library mesh analysed once for the track (road, paint
// and other triangles, the road's lateral coordinate, the lift that keeps
// paint above the road), and its placement into the four section buffers of
// the track mesh: 0 elements, 1 ground, 2 road, 3 paint.
//
// Game thread only. The analysed meshes are kept per name (any letter case)
// for the whole run.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Math/Color.h"
#include "Track/YelkMeshBuffers.h"

struct FYelkMeshLibrary;

enum class EYelkTrackSection : int32
{
	Elements = 0,
	Ground = 1,
	Road = 2,
	Paint = 3,
};

struct FYelkElementMesh
{
	enum : uint8
	{
		ClassOther = 0,
		ClassRoad = 2,
		ClassPaint = 3,
	};

	TArray<FVector> Positions;      // game units, three per triangle
	TArray<FVector> Normals;        // one per vertex
	TArray<FVector> SmoothNormals;  // "ns" when it fits, else Normals
	TArray<FColor> Colors;          // 8-bit sRGB, alpha 255
	TArray<uint8> TriangleClass;    // one per triangle
	TArray<FVector2D> RoadCoord;    // (u, 1) on road with a coordinate, else (0, 0)
	TArray<float> PaintLift;        // game units, paint vertices only

	int32 NumTriangles() const { return TriangleClass.Num(); }
};

// The ground's colour: linear form of sRGB (134, 227, 134).
YELKRALLYUE_API extern const FLinearColor YelkGroundColour;

// The 8-bit colour tests of the analysis.
namespace YelkElementColour
{
	YELKRALLYUE_API bool IsRoadGrey(const FColor& Colour);
	YELKRALLYUE_API bool IsDarkGrey(const FColor& Colour);
	YELKRALLYUE_API bool IsGreen(const FColor& Colour);
}

YELKRALLYUE_API TSharedPtr<FYelkElementMesh> DecodeElementMesh(const FJsonObject& MeshObject);

// Places the named library mesh (analysed on first use) into Sections, which
// must hold four buffers. False, appending nothing, when the library lacks it.
YELKRALLYUE_API bool AddElementInstance(const FYelkMeshLibrary& Library, const FString& Name, int32 QuarterTurns,
	const FVector& Position, bool bTerrain, TArray<FYelkMeshBuffers>& Sections, double PaintOffset);

// A flat grid of TilesX × Subdivisions columns and TilesY × Subdivisions rows
// from the origin towards +X and −Y at Height (game units), in the ground
// colour. Nothing for counts below 1 or a grid of more than four million
// vertices.
YELKRALLYUE_API void BuildGroundGrid(FYelkMeshBuffers& Buffers, int32 TilesX, int32 TilesY, double TileSize, double Height,
	int32 Subdivisions);

// How many library meshes have been analysed this run (each name once).
YELKRALLYUE_API int32 GetElementMeshDecodeCount();
