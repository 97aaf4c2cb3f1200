// The damage body mesh: the car body copied into triangle lists that can be
// dented, the hinged panels cut out of it, and the pure steps between them
// (tessellate, classify, hinges, model-to-mesh mapping, dent noise, deform).
//
// Mesh space is the local space of the pawn's Body component, engine units.
// Its axes follow the simulation's ModelForwardSign s: Right = (s, 0, 0),
// Forward = (0, -s, 0), Up = (0, 0, 1). Every deformation starts again from
// the rest arrays, so no error builds up from hit to hit. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Damage/YelkCarDamageModel.h"

class UMaterialInterface;
class UProceduralMeshComponent;

// One body mesh section, un-indexed: three entries per triangle.
struct FYelkDamageSection
{
	// The car visual's material class (1 paint, 2 and 10 glass), 0 unknown.
	int32 Kind = 0;
	UMaterialInterface* Material = nullptr;
	TArray<FVector> RestPositions;
	TArray<FVector> RestNormals;
	TArray<FColor> RestColors;
	TArray<FVector2D> UV0;
	// Per triangle: the joint index 0..5, -1 none.
	TArray<int16> Panel;
	// Per triangle: the window index 0..3, 255 none.
	TArray<uint8> Window;
	TArray<FVector> Positions;
	TArray<FVector> Normals;
	TArray<FColor> Colors;

	int32 NumTriangles() const { return RestPositions.Num() / 3; }
};

// A hinged panel: one per joint of the profile, in joint order.
struct FYelkDamagePanel
{
	UProceduralMeshComponent* Component = nullptr;
	FVector Pivot = FVector::ZeroVector;
	FVector HingeAxis = FVector(1, 0, 0);
	// Doors only: the axis they sag about.
	FVector SecondAxis = FVector::ZeroVector;
	FVector Centre = FVector::ZeroVector;
	float SmallAngle = 0.0f;  // weakened
	float LargeAngle = 0.0f;  // hanging
	float SecondAngle = 0.0f; // doors, hanging
	float Angle = 0.0f;       // the angle shown
	// A hanging panel's swing about its angle, and its rate, rad and rad/s.
	float Swing = 0.0f;
	float SwingVelocity = 0.0f;
	uint8 State = 0;          // joint state last applied
	bool bDetached = false;
	// The panel has triangles of its own.
	bool bPresent = false;
};

// The mesh side of the damage: what InitBodyState builds from the body.
struct FYelkDamageMesh
{
	FVector Right = FVector(1, 0, 0);
	FVector Forward = FVector(0, -1, 0);
	FVector Up = FVector(0, 0, 1);
	FVector BoundsMin = FVector::ZeroVector;
	FVector BoundsMax = FVector::ZeroVector;
	bool bBoundsValid = false;
	// Mesh units per model metre.
	double Scale = 110.0;
	TArray<FYelkDamageSection> Sections;
	TArray<FYelkDamagePanel> Panels;

	// The axes of a model whose forward sign is Sign.
	void SetAxes(int32 ForwardSign);
	void GrowBounds(const FVector& Point);
	// Scale from the bounds: the mean of the half length over 2.2 m and the half width over 0.9 m.
	void UpdateScale();
	int32 NumTriangles() const;

	// Sorts every triangle into a panel or window by its place on the body.
	void ClassifyTriangles();
	// The six panels' boxes, pivots, hinge axes and angles (no components).
	void ComputePanels();
	FVector ModelToMesh(const std::array<float, 3>& ModelPoint) const;
	// The current arrays: the rest shape pushed in by the state's dents
	// (null: the rest shape), dented paint darkened.
	void DeformBody(const CarDamageState* State);
};

// Replaces a section's rest arrays by the regular barycentric n x n split of
// each triangle, n = ceil(longest edge / MaxEdge) limited to 1..16.
YELKRALLYUE_API void TessellateSection(FYelkDamageSection& Section, double MaxEdge);
// The edge length for a body of total triangle area Area: the base edge
// unless the budget of triangles would be exceeded.
YELKRALLYUE_API double DamageEdgeLength(double Area, bool bLowQuality);
// Per channel: round half up of A + (B - A) t, limited to 0..255.
YELKRALLYUE_API FColor LerpDamageColor(const FColor& A, const FColor& B, double T);
// Smooth value noise 0..1 on a 16-unit lattice, the same on every machine.
YELKRALLYUE_API float DentNoise(const FVector& MeshPoint);
// Rotates V by Angle radians about the unit Axis (right-hand rule).
YELKRALLYUE_API FVector RotateAboutAxis(const FVector& V, const FVector& Axis, double Angle);
// FNV-1a over the dents that shape the body: count, part, position and depth
// of every slot; 0 without a state.
YELKRALLYUE_API uint32 HashDents(const CarDamageState* State);
