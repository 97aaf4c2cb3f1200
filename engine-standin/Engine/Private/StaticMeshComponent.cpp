/*
 * Links a component to its static mesh, resolving materials and handing out the mesh's geometry as
 * a single section.
 */
#include "Components/StaticMeshComponent.h"

#include "Engine/StaticMesh.h"

#include <cstddef>

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	// False means nothing changed, and the render state isn't marked dirty.
	if (NewMesh == StaticMesh)
	{
		return false;
	}
	StaticMesh = NewMesh;
	MarkRenderStateDirty();
	return true;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
	const int32 MeshSlots = StaticMesh != nullptr ? StaticMesh->GetStaticMaterials().Num() : 0;
	// Overrides may reach past the mesh's own slots: one slot and three overrides count as 3.
	return FMath::Max(MeshSlots, OverrideMaterials.Num());
}

UMaterialInterface* UStaticMeshComponent::GetMaterial(int32 ElementIndex) const
{
	// An empty override falls through to the mesh's material for that slot.
	if (UMaterialInterface* Override = UMeshComponent::GetMaterial(ElementIndex))
	{
		return Override;
	}
	if (StaticMesh != nullptr && StaticMesh->GetStaticMaterials().IsValidIndex(ElementIndex))
	{
		return StaticMesh->GetStaticMaterials()[ElementIndex].MaterialInterface;
	}
	return nullptr;
}

void UStaticMeshComponent::GetStandinSections(TArray<FYelkStandinSection>& OutSections, bool bForCollision) const
{
	if (StaticMesh == nullptr || StaticMesh->GetStandinIndices().IsEmpty())
	{
		return;
	}
	// Disabled collision hides the mesh from collision queries only; other callers still get the
	// section.
	if (bForCollision && GetCollisionEnabled() == ECollisionEnabled::NoCollision)
	{
		return;
	}
	// The section holds pointers into the mesh's arrays, not a copy, so it must not be used after
	// the geometry is replaced. Stride and offsets are in bytes, which lets a reader walk the
	// vertices without knowing their type.
	FYelkStandinSection View;
	View.VertexBase = reinterpret_cast<const uint8*>(StaticMesh->GetStandinVertices().GetData());
	View.VertexStride = static_cast<int32>(sizeof(FYelkStaticMeshVertex));
	View.NumVertices = StaticMesh->GetStandinVertices().Num();
	View.PositionOffset = static_cast<int32>(offsetof(FYelkStaticMeshVertex, Position));
	View.NormalOffset = static_cast<int32>(offsetof(FYelkStaticMeshVertex, Normal));
	View.ColorOffset = static_cast<int32>(offsetof(FYelkStaticMeshVertex, Color));
	View.Indices = StaticMesh->GetStandinIndices().GetData();
	View.NumIndices = StaticMesh->GetStandinIndices().Num();
	View.MaterialSlot = 0;
	OutSections.Add(View);
}
