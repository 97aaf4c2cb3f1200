// UStaticMesh: a mesh asset drawn by static-mesh components.
//
// Stand-in: there are no mesh packages. A mesh holds one section of
// vertex-coloured triangles that the game or a test hands over
// (YelkSetStandinGeometry), one material slot, its bounds and the screen
// sizes of its levels of detail (every level draws the same triangles).
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "UObject/Object.h"

#include "StaticMesh.generated.h"

class UMaterialInterface;

struct FBoxSphereBounds
{
	FVector Origin = FVector::ZeroVector;
	FVector BoxExtent = FVector::ZeroVector;
	double SphereRadius = 0.0;
};

struct FStaticMaterial
{
	UMaterialInterface* MaterialInterface = nullptr;
};

struct FPerPlatformFloat
{
	float Default = 0.0f;
};

// The drawn data of a mesh: the screen size below which each level of
// detail gives way to the next.
struct FStaticMeshRenderData
{
	TArray<FPerPlatformFloat> ScreenSize;
};

// Stand-in: one vertex of a mesh's section.
struct FYelkStaticMeshVertex
{
	FVector Position = FVector::ZeroVector;
	FVector Normal = FVector(0.0, 0.0, 1.0);
	FColor Color = FColor(255, 255, 255, 255);
};

UCLASS()
class UStaticMesh : public UObject
{
	GENERATED_BODY()

public:
	FBoxSphereBounds GetBounds() const { return Bounds; }
	int32 GetNumLODs() const { return RenderData.ScreenSize.Num(); }
	FStaticMeshRenderData* GetRenderData() { return &RenderData; }
	const FStaticMeshRenderData* GetRenderData() const { return &RenderData; }
	const TArray<FStaticMaterial>& GetStaticMaterials() const { return StaticMaterials; }

	// Stand-in: the mesh's triangles (engine units, three indices each, every
	// index below the vertex count), its number of levels of detail (1 … 8)
	// and its material. Bounds follow from the vertices.
	void YelkSetStandinGeometry(const TArray<FYelkStaticMeshVertex>& InVertices, const TArray<uint32>& InIndices, int32 NumLODs,
		UMaterialInterface* Material);
	const TArray<FYelkStaticMeshVertex>& GetStandinVertices() const { return Vertices; }
	const TArray<uint32>& GetStandinIndices() const { return Indices; }

private:
	FBoxSphereBounds Bounds;
	FStaticMeshRenderData RenderData;
	TArray<FStaticMaterial> StaticMaterials;
	TArray<FYelkStaticMeshVertex> Vertices;
	TArray<uint32> Indices;
};
