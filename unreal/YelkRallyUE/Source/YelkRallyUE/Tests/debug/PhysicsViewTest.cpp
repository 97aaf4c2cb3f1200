// The physics view's mesh and edge lines from collision triangles: which
// edges are drawn (outline, folds, surface changes, never the flat ground's
// inner edges), how faces are turned and coloured.
#include "Debug/YelkCollisionView.h"
#include "Debug/YelkPhysicsView.h"
#include "Dom/JsonValue.h"

#include <gtest/gtest.h>

namespace
{
	FYelkCollisionTriangle Tri(FVector A, FVector B, FVector C, uint8 Surface)
	{
		FYelkCollisionTriangle T;
		T.A = A;
		T.B = B;
		T.C = C;
		T.Surface = Surface;
		return T;
	}

	// Two triangles sharing the edge (0,0,0)-(0,0,10): a flat one to the
	// west, and one to the east whose far corner rises by Rise.
	TArray<FYelkCollisionTriangle> Fold(double Rise, uint8 West, uint8 East)
	{
		return {Tri(FVector(0, 0, 0), FVector(0, 0, 10), FVector(-10, 0, 0), West),
			Tri(FVector(0, 0, 0), FVector(10, Rise, 0), FVector(0, 0, 10), East)};
	}

	int32 Lines(const TArray<FYelkCollisionTriangle>& Tris)
	{
		FYelkPhysicsMesh Mesh;
		TArray<FYelkPhysicsLine> Out;
		BuildPhysicsView(Tris, Mesh, Out);
		return Out.Num();
	}
}

TEST(PhysicsViewTest, EdgesDrawnAtOutlinesFoldsAndSurfaceChanges)
{
	// tan(2°) · 10 ≈ 0.35 folds more than the 1.8° limit; 0.2 (1.1°) does not.
	const struct
	{
		const char* Name;
		TArray<FYelkCollisionTriangle> Tris;
		int32 Lines;
	} Cases[] = {
		{"flat road pair: outline only", Fold(0.0, 1, 1), 4},
		{"fold of 2 degrees: a crease", Fold(0.35, 1, 1), 5},
		{"fold of 1.1 degrees: none", Fold(0.2, 1, 1), 4},
		{"surface change across a flat edge", Fold(0.0, 1, 2), 5},
		// Flat ground meeting flat ground of another surface: the entry is
		// the grass triangle's, and flat shared grass edges are never drawn.
		{"grass first, road second", Fold(0.0, 4, 1), 4},
		{"road first, grass second", Fold(0.0, 1, 4), 5},
		// ... also when the first grass face met is flat; from a sloped one
		// the fold shows.
		{"grass fold, flat face first", Fold(0.35, 4, 4), 4},
		{"grass fold, sloped face first", {Fold(0.35, 4, 4)[1], Fold(0.35, 4, 4)[0]}, 5},
		// A degenerate triangle adds no edge, even one it would share.
		{"degenerate beside a triangle",
			{Tri(FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 0, 10), 1), Tri(FVector(0, 0, 0), FVector(5, 0, 0), FVector(10, 0, 0), 1)},
			3},
		{"nothing", {}, 0},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Lines(Case.Tris), Case.Lines) << Case.Name;
	}
}

TEST(PhysicsViewTest, FlatTileGridShowsOnlyItsBorder)
{
	TSharedPtr<FJsonObject> Track = MakeShared<FJsonObject>();
	Track->SetArrayField(TEXT("tiles"), {MakeShared<FJsonValueNumber>(3), MakeShared<FJsonValueNumber>(2)});
	Track->SetNumberField(TEXT("tile"), 100);
	Track->SetArrayField(TEXT("instances"), {});
	FYelkCollisionSources Sources;
	Sources.Track = Track.Get();
	TArray<FYelkCollisionTriangle> Tris;
	BuildCollisionView(Sources, Tris);
	ASSERT_EQ(Tris.Num(), 12);
	FYelkPhysicsMesh Mesh;
	TArray<FYelkPhysicsLine> Out;
	BuildPhysicsView(Tris, Mesh, Out);
	// 3 + 3 + 2 + 2 border segments; the ground sits at height 0 and the
	// lines half a game unit above it (2.5 engine units).
	ASSERT_EQ(Out.Num(), 10);
	for (const FYelkPhysicsLine& L : Out)
	{
		EXPECT_EQ(L.A.Z, 2.5);
		EXPECT_EQ(L.B.Z, 2.5);
		const bool bOnBorder = L.A.X == 0 || L.A.X == 1500 || L.A.Y == 0 || L.A.Y == -1000;
		EXPECT_TRUE(bOnBorder && (L.A.X == L.B.X || L.A.Y == L.B.Y));
		EXPECT_EQ(L.Colour, FLinearColor(0.25f, 1.0f, 0.3f, 1.0f));
	}
	EXPECT_EQ(Mesh.Vertices.Num(), 36);
	EXPECT_EQ(Mesh.Vertices[0].Z, 0.0);
}

TEST(PhysicsViewTest, FacesTurnUpLiftAndTakeSurfaceColours)
{
	// The same flat triangle in both windings, a dirt one and a degenerate one.
	const TArray<FYelkCollisionTriangle> Tris = {Tri(FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 0, 10), 1),
		Tri(FVector(0, 0, 0), FVector(0, 0, 10), FVector(10, 0, 0), 1), Tri(FVector(0, 2, 0), FVector(0, 2, 10), FVector(10, 2, 0), 2),
		Tri(FVector(1, 1, 1), FVector(1, 1, 1), FVector(2, 2, 2), 3)};
	FYelkPhysicsMesh Mesh;
	TArray<FYelkPhysicsLine> Out;
	BuildPhysicsView(Tris, Mesh, Out);
	ASSERT_EQ(Mesh.Vertices.Num(), 9);
	ASSERT_EQ(Mesh.Indices.Num(), 9);
	for (int32 T = 0; T < 3; ++T)
	{
		const FVector& A = Mesh.Vertices[Mesh.Indices[3 * T]];
		const FVector& B = Mesh.Vertices[Mesh.Indices[3 * T + 1]];
		const FVector& C = Mesh.Vertices[Mesh.Indices[3 * T + 2]];
		// Both windings come out the same way round, normals up (+z).
		EXPECT_LT(((B - A) ^ (C - A)).Z, 0.0) << T;
		EXPECT_EQ(Mesh.Normals[3 * T], FVector(0, 0, 1)) << T;
	}
	// Lifted by 0.05 game units (0.25 engine units) above the ground.
	EXPECT_DOUBLE_EQ(Mesh.Vertices[0].Z, 0.25);
	EXPECT_DOUBLE_EQ(Mesh.Vertices[6].Z, 10.25);
	EXPECT_EQ(Mesh.Colours[0], FLinearColor::FromSRGBColor(FColor(120, 124, 132, 255)));
	EXPECT_EQ(Mesh.Colours[6], FLinearColor::FromSRGBColor(FColor(150, 110, 70, 255)));
	// The two road windings share all their edges: only dirt's outline is
	// drawn, its colour brightened 1.6 times; road outlines are yellow.
	ASSERT_EQ(Out.Num(), 3);
	const FLinearColor Dirt = FLinearColor::FromSRGBColor(FColor(150, 110, 70, 255));
	EXPECT_FLOAT_EQ(Out[0].Colour.R, FMath::Min(Dirt.R * 1.6f, 1.0f));
	EXPECT_FLOAT_EQ(Out[0].Colour.G, FMath::Min(Dirt.G * 1.6f, 1.0f));
	BuildPhysicsView(Fold(0.0, 1, 1), Mesh, Out);
	EXPECT_EQ(Out[0].Colour, FLinearColor(1.0f, 0.85f, 0.1f, 1.0f));
	EXPECT_EQ(PhysicsSurfaceColour(0), PhysicsSurfaceColour(7));
	EXPECT_EQ(PhysicsSurfaceColour(200), PhysicsSurfaceColour(7));
}

TEST(PhysicsViewTest, CircleClosesOnItsStart)
{
	TArray<FYelkPhysicsLine> Out;
	AppendCircle(FVector(10, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), 15.0, FLinearColor::White, 20, Out);
	ASSERT_EQ(Out.Num(), 20);
	EXPECT_EQ(Out[0].A, FVector(10, 15, 0));
	EXPECT_NEAR(FVector::Dist(Out.Last().B, Out[0].A), 0.0, 1e-9);
	for (const FYelkPhysicsLine& L : Out)
	{
		EXPECT_NEAR(FVector::Dist(L.A, FVector(10, 0, 0)), 15.0, 1e-9);
	}
}
