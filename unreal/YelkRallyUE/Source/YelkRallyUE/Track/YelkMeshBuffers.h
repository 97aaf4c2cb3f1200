// FYelkMeshBuffers: the geometry of one procedural mesh section being built,
// in the argument order of the engine's section creation. All five arrays
// always hold one entry per vertex (Triangles three indices per triangle).
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

struct FYelkMeshBuffers
{
	TArray<FVector> Vertices;      // engine units
	TArray<int32> Triangles;       // three indices into Vertices per triangle
	TArray<FVector> Normals;       // one per vertex
	TArray<FLinearColor> Colors;   // one per vertex, linear
	TArray<FVector2D> UV0;         // one per vertex

	int32 NumTriangles() const { return Triangles.Num() / 3; }
};
