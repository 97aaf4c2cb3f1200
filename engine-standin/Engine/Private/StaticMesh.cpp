/*
 * Fills a mesh from plain vertex and index arrays, and derives its LOD screen sizes, single
 * material slot and bounds from the arguments.
 */
#include "Engine/StaticMesh.h"

#include "EngineLogs.h"

#include <cmath>

void UStaticMesh::YelkSetStandinGeometry(const TArray<FYelkStaticMeshVertex>& InVertices, const TArray<uint32>& InIndices,
	int32 NumLODs, UMaterialInterface* Material)
{
	Vertices = InVertices;
	Indices.Reset();
	// Whole triangles whose corners exist; anything else would make the
	// renderer read beyond the vertices.
	for (int32 K = 0; K + 2 < InIndices.Num(); K += 3)
	{
		// A triangle with one bad corner is dropped whole, and a trailing part is ignored: seven
		// indices give at most two triangles.
		if (InIndices[K] < static_cast<uint32>(Vertices.Num()) && InIndices[K + 1] < static_cast<uint32>(Vertices.Num()) &&
			InIndices[K + 2] < static_cast<uint32>(Vertices.Num()))
		{
			Indices.Append({ InIndices[K], InIndices[K + 1], InIndices[K + 2] });
		}
	}
	RenderData.ScreenSize.SetNum(FMath::Clamp(NumLODs, 1, 8));
	for (int32 L = 0; L < RenderData.ScreenSize.Num(); ++L)
	{
		// Four LODs get the sizes 1, 1/4, 1/8 and 1/16.
		RenderData.ScreenSize[L].Default = L == 0 ? 1.0f : 1.0f / static_cast<float>(2 << L);
	}
	StaticMaterials.SetNum(1);
	StaticMaterials[0].MaterialInterface = Material;

	// Bounds: the box of the vertices, the sphere about its centre.
	Bounds = FBoxSphereBounds();
	// Without vertices the bounds stay at their defaults, and Vertices[0] below must not be read.
	if (Vertices.IsEmpty())
	{
		return;
	}
	FVector Min = Vertices[0].Position;
	FVector Max = Vertices[0].Position;
	for (const FYelkStaticMeshVertex& V : Vertices)
	{
		Min = FVector(FMath::Min(Min.X, V.Position.X), FMath::Min(Min.Y, V.Position.Y), FMath::Min(Min.Z, V.Position.Z));
		Max = FVector(FMath::Max(Max.X, V.Position.X), FMath::Max(Max.Y, V.Position.Y), FMath::Max(Max.Z, V.Position.Z));
	}
	Bounds.Origin = (Min + Max) * 0.5;
	Bounds.BoxExtent = (Max - Min) * 0.5;
	double Radius2 = 0.0;
	for (const FYelkStaticMeshVertex& V : Vertices)
	{
		// Measured to the farthest vertex, not to a box corner, so the sphere can be smaller than
		// one around the box.
		Radius2 = FMath::Max(Radius2, (V.Position - Bounds.Origin).SizeSquared());
	}
	Bounds.SphereRadius = std::sqrt(Radius2);
}
