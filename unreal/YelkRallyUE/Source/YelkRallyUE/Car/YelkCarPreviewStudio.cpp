// AYelkCarPreview: the studio, a round floor with a backdrop wall round it,
// built in engine units about the actor's root.
#include "Car/YelkCarPreview.h"

#include "ProceduralMeshComponent.h"
#include "Track/YelkGameMaterials.h"
#include "Track/YelkMeshBuffers.h"

namespace
{
	constexpr int32 Segments = 64;
	constexpr double StudioRadius = 2600.0;
	constexpr double WallHeight = 2200.0;

	// Both windings, so the one-sided triangle shows from either side.
	void AddTriangle(FYelkMeshBuffers& Buffers, const FVector& A, const FVector& B, const FVector& C, const FVector& Normal,
		const FLinearColor& Colour)
	{
		const FVector* Windings[2][3] = { { &A, &B, &C }, { &A, &C, &B } };
		for (const auto& Winding : Windings)
		{
			for (const FVector* Corner : Winding)
			{
				Buffers.Triangles.Add(Buffers.Vertices.Num());
				Buffers.Vertices.Add(*Corner);
				Buffers.Normals.Add(Normal);
				Buffers.Colors.Add(Colour);
				Buffers.UV0.Add(FVector2D::ZeroVector);
			}
		}
	}
}

void AYelkCarPreview::BuildStage()
{
	const FLinearColor Floor(FColor(0x32, 0x2D, 0x23, 0xFF));
	const FLinearColor Backdrop(FColor(0x26, 0x22, 0x1B, 0xFF));
	const double Step = 2.0 * PI / Segments;
	FYelkMeshBuffers Buffers;
	for (int32 Index = 0; Index < Segments; ++Index)
	{
		const FVector Rim0(FMath::Cos(Index * Step) * StudioRadius, FMath::Sin(Index * Step) * StudioRadius, 0.0);
		const FVector Rim1(FMath::Cos((Index + 1) * Step) * StudioRadius, FMath::Sin((Index + 1) * Step) * StudioRadius, 0.0);
		// The floor's slice.
		AddTriangle(Buffers, FVector::ZeroVector, Rim0, Rim1, FVector(0, 0, 1), Floor);
		// The wall's panel, facing the middle.
		const FVector Up(0.0, 0.0, WallHeight);
		const FVector Inward = -((Rim0 + Rim1) * 0.5).GetSafeNormal();
		AddTriangle(Buffers, Rim0, Rim1, Rim1 + Up, Inward, Backdrop);
		AddTriangle(Buffers, Rim0, Rim1 + Up, Rim0 + Up, Inward, Backdrop);
	}
	Stage->ClearAllMeshSections();
	Stage->CreateMeshSection_LinearColor(0, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0, Buffers.Colors,
		TArray<FProcMeshTangent>(), false, false);
	Stage->SetMaterial(0, GetVertexColorMaterial());
}
