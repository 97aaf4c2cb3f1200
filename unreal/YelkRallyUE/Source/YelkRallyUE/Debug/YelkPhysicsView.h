// What the physics view draws of the collision geometry: one mesh of all
// its triangles in surface colours, every face turned up, and the lines
// along its outline and creases.
//
// Edges are matched by their end points rounded to eighths of a game unit;
// an edge is drawn when only one triangle has it, or when the triangles
// that share it differ in normal (a fold of more than about 1.8°) or
// surface. Inner edges of the flat ground are left out even where grass
// meets itself at a crease, so the ground shows only its border.
#pragma once

#include "CoreMinimal.h"
#include "Debug/YelkCollisionView.h"

struct FYelkPhysicsMesh
{
	TArray<FVector> Vertices; // engine units
	TArray<int32> Indices;
	TArray<FVector> Normals;
	TArray<FLinearColor> Colours;
};

struct FYelkPhysicsLine
{
	FVector A = FVector::ZeroVector; // engine units
	FVector B = FVector::ZeroVector;
	FLinearColor Colour = FLinearColor::White;
};

// The linear colour of a surface id (unknown ids as a static solid).
YELKRALLYUE_API FLinearColor PhysicsSurfaceColour(uint8 Surface);

// A game point in engine units: (5x, −5z, 5y).
YELKRALLYUE_API FVector GameToEngine(const FVector& P);

// The mesh and the edge lines of the triangles. Degenerate triangles add
// neither vertices nor edges.
YELKRALLYUE_API void BuildPhysicsView(const TArray<FYelkCollisionTriangle>& Triangles, FYelkPhysicsMesh& OutMesh,
	TArray<FYelkPhysicsLine>& OutLines);

// Segments lines around Centre in the plane of AxisU and AxisV.
YELKRALLYUE_API void AppendCircle(const FVector& Centre, const FVector& AxisU, const FVector& AxisV, double Radius,
	const FLinearColor& Colour, int32 Segments, TArray<FYelkPhysicsLine>& Out);
