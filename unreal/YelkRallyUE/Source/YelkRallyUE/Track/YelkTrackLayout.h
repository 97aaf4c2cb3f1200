// The track layout: a top-down picture of where a track's road runs, for
// maps and cameras. Built once per track name (any letter case) and shared;
// layouts are never evicted, about 4 MiB each.
//
// Raster cell (row i, column j) is Occupancy[i × Resolution + j]; column 0
// is the track's x = 0 edge and row 0 its far edge (game z = WorldSize / 5),
// so with row 0 at the top game +x points right and game +z up:
//   column = X × Resolution / WorldSize, row = (WorldSize + Y) × Resolution / WorldSize.
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

struct FYelkTrackLayout
{
	FString Name;
	int32 Resolution = 2048;
	// 0, 63, 127, 191 or 255: the share of the cell's four sub-cells covered
	// by road-bearing pieces, times 255.
	TArray<uint8> Occupancy;
	// The edge of the square world, engine units.
	double WorldSize = 153600.0;
	// Points beside the track elements, engine units.
	TArray<FVector> Viewpoints;
	bool bHasFinish = false;
	FVector FinishLocation = FVector::ZeroVector;
};

// The layout of the track, or null when the mesh library or the track file
// cannot be read (nothing is cached then, so a later call tries again).
YELKRALLYUE_API TSharedPtr<const FYelkTrackLayout> GetTrackLayout(const FString& Track);

// Marks with 1 every cell of the Size × Size grid whose centre the triangle
// covers (points in cell units, x along columns); centres on an edge count.
YELKRALLYUE_API void RasterizeTriangle(TArray<uint8>& Grid, int32 Size, const FVector2D& P0, const FVector2D& P1,
	const FVector2D& P2);
