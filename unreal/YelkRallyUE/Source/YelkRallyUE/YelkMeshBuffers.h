// FYelkMeshBuffers: the geometry of one procedural mesh section being built
// (engine units), as the track, car and bike visuals fill it from the mesh
// library. Only the fields its users read or write are here.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

struct FYelkMeshBuffers
{
	TArray<FVector> Vertices;
	TArray<int32> Triangles; // three vertex indices per triangle
	TArray<FVector> Normals; // one per vertex
	TArray<FLinearColor> Colors; // one per vertex, linear
	TArray<FVector2D> UV0;   // one per vertex
};
