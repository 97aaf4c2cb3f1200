// The geometry kit: triangle windings and normals, boxes and struts facing
// outward, and the section update that reuses a section of equal size.
#include "Ambient/YelkAmbientKit.h"
#include "ProceduralMeshComponent.h"

#include <gtest/gtest.h>

namespace
{
	// Works without the index list because triangles share no vertices: triangle Tri owns vertices
	// 3 * Tri to 3 * Tri + 2.
	FVector Centroid(const FYelkMeshBuffers& B, int32 Tri)
	{
		return (B.Vertices[3 * Tri] + B.Vertices[3 * Tri + 1] + B.Vertices[3 * Tri + 2]) / 3.0;
	}
}

TEST(AmbientKit, TriangleWindingFollowsFacing)
{
	const FVector A(0, 0, 0), B(1, 0, 0), C(0, 1, 0);
	// (C - A) x (B - A) = (0,1,0) x (1,0,0) = (0, 0, -1).
	struct FCase
	{
		FVector Facing;
		bool bFlipped;
	};
	// A facing of +z has dot -1 with the unflipped normal (0, 0, -1), so B and C swap and the
	// normal becomes (0, 0, 1). A zero facing gives dot 0 and keeps the order as passed.
	const FCase Cases[] = { { FVector::ZeroVector, false }, { FVector(0, 0, -1), false }, { FVector(0, 0, 1), true },
		{ FVector(5, 5, 0), false } /* perpendicular: dot 0 never flips */ };
	for (const FCase& Case : Cases)
	{
		FYelkMeshBuffers Buffers;
		AppendOrientedTriangle(Buffers, A, B, C, FLinearColor::Red, Case.Facing);
		ASSERT_EQ(Buffers.Vertices.Num(), 3);
		ASSERT_EQ(Buffers.Triangles.Num(), 3);
		// The indices run 0, 1, 2 in either case: a flip swaps the vertices, not the index list.
		EXPECT_EQ(Buffers.Triangles[0], 0);
		EXPECT_EQ(Buffers.Triangles[2], 2);
		EXPECT_EQ(Buffers.Vertices[0], A);
		EXPECT_EQ(Buffers.Vertices[1], Case.bFlipped ? C : B);
		EXPECT_EQ(Buffers.Vertices[2], Case.bFlipped ? B : C);
		EXPECT_EQ(Buffers.Normals[0], FVector(0, 0, Case.bFlipped ? 1 : -1));
		EXPECT_EQ(Buffers.UV0[1], FVector2D::ZeroVector);
	}
	// Vertices are never shared: a second triangle starts at index 3.
	FYelkMeshBuffers Two;
	AppendOrientedTriangle(Two, A, B, C, FLinearColor::Red, FVector::ZeroVector);
	AppendOrientedTriangle(Two, A, B, C, FLinearColor::Red, FVector::ZeroVector);
	EXPECT_EQ(Two.Triangles[3], 3);

	// A degenerate triangle gets a zero normal, whatever the facing.
	FYelkMeshBuffers Flat;
	// A, B and 2B lie on one line, so the cross product is zero. Its dot with the facing is then
	// 0, and B stays second.
	AppendOrientedTriangle(Flat, A, B, B * 2.0, FLinearColor::Red, FVector(0, 0, 1));
	EXPECT_EQ(Flat.Normals[0], FVector::ZeroVector);
	EXPECT_EQ(Flat.Vertices[1], B);
}

TEST(AmbientKit, BoxesAndStrutsFaceOutward)
{
	struct FCase
	{
		const char* Name;
		FYelkMeshBuffers Buffers;
		FVector Centre;
	};
	// The strut's centre is the midpoint of its ends, (5, 5, 0) and (5, 5, 100).
	FCase Cases[3] = { { "axis box", {}, FVector(10, 20, 30) }, { "turned box", {}, FVector(-5, 0, 2) }, { "strut", {}, FVector(5, 5, 50) } };
	AppendBox(Cases[0].Buffers, Cases[0].Centre, FVector(3, 0, 0), FVector(0, 4, 0), FVector(0, 0, 5), FLinearColor::Red);
	AppendBox(Cases[1].Buffers, Cases[1].Centre, FVector(2, 2, 0), FVector(-1, 1, 0), FVector(0, 0, 0.5), FLinearColor::Red);
	// Vertical: the helper axis switches to x, and the beam is still square.
	AppendStrut(Cases[2].Buffers, FVector(5, 5, 0), FVector(5, 5, 100), 2.0f, FLinearColor::Red);
	for (const FCase& Case : Cases)
	{
		ASSERT_EQ(Case.Buffers.Vertices.Num(), 36) << Case.Name;
		ASSERT_EQ(Case.Buffers.NumTriangles(), 12) << Case.Name;
		for (int32 T = 0; T < 12; ++T)
		{
			// Each solid is convex, so an outward normal has a positive dot with the vector from
			// the centre to the triangle's middle.
			const FVector Out = Centroid(Case.Buffers, T) - Case.Centre;
			EXPECT_GT(FVector::DotProduct(Case.Buffers.Normals[3 * T], Out), 0.0) << Case.Name << " triangle " << T;
			EXPECT_NEAR(Case.Buffers.Normals[3 * T].Size(), 1.0, 1e-12);
		}
	}
	// Start inside out so that the first vertex sets both bounds.
	FVector Min(1e9), Max(-1e9);
	for (const FVector& V : Cases[2].Buffers.Vertices)
	{
		Min = FVector(FMath::Min(Min.X, V.X), FMath::Min(Min.Y, V.Y), FMath::Min(Min.Z, V.Z));
		Max = FVector(FMath::Max(Max.X, V.X), FMath::Max(Max.Y, V.Y), FMath::Max(Max.Z, V.Z));
	}
	// The beam ends flush with its two end points, and 2.0 is half its width: x and y run from 3
	// to 7.
	EXPECT_NEAR(Min.Z, 0.0, 1e-9);
	EXPECT_NEAR(Max.Z, 100.0, 1e-9);
	EXPECT_NEAR(Max.X - Min.X, 4.0, 1e-9);
	EXPECT_NEAR(Max.Y - Min.Y, 4.0, 1e-9);
}

TEST(AmbientKit, SectionIsUpdatedInPlaceWhileItsSizeHolds)
{
	UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>();
	FYelkMeshBuffers Box;
	AppendBox(Box, FVector::ZeroVector, FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), FLinearColor::Red);
	// Count carries the section's vertex count from one call to the next; -1 matches no real size,
	// so the first call has to build the section.
	int32 Count = -1;
	ApplyMeshSection(Box, Mesh, 1, Count, nullptr);
	EXPECT_EQ(Count, 36);
	ASSERT_NE(Mesh->GetProcMeshSection(1), nullptr);
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcIndexBuffer.Num(), 36);
	// Same count, moved: updated in place, the triangle list kept.
	for (FVector& V : Box.Vertices)
	{
		V.Z += 10.0;
	}
	ApplyMeshSection(Box, Mesh, 1, Count, nullptr);
	EXPECT_EQ(Count, 36);
	// Count is 36 before and after, so only the position shows that the moved vertices arrived.
	EXPECT_NEAR(Mesh->GetProcMeshSection(1)->ProcVertexBuffer[0].Position.Z, Box.Vertices[0].Z, 1e-9);
	// Empty: cleared.
	ApplyMeshSection(FYelkMeshBuffers(), Mesh, 1, Count, nullptr);
	EXPECT_EQ(Count, 0);
	// Clearing leaves the section in place with no vertices, so the pointer can still be followed.
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcVertexBuffer.Num(), 0);
}

TEST(AmbientKit, HexColoursGoThroughTheSrgbTable)
{
	const FLinearColor White = YelkAmbientHex(0xFFFFFF);
	EXPECT_FLOAT_EQ(White.R, 1.0f);
	EXPECT_FLOAT_EQ(White.A, 1.0f);
	const FLinearColor Grey = YelkAmbientHex(0x808080);
	EXPECT_FLOAT_EQ(Grey.G, FLinearColor::SRGBToLinear(0x80));
	// The line above compares against the same conversion function; this literal pins the value
	// itself, 128 / 255 made linear.
	EXPECT_NEAR(Grey.G, 0.2158605f, 1e-6f);
	// White and grey have equal channels and cannot reveal a swapped order; here red is the top
	// byte, 0xC8, and blue the lowest, 0x1D.
	const FLinearColor Red = YelkAmbientHex(0xC8161D);
	EXPECT_FLOAT_EQ(Red.R, FLinearColor::SRGBToLinear(0xC8));
	EXPECT_FLOAT_EQ(Red.B, FLinearColor::SRGBToLinear(0x1D));
}
