// UPrimitiveComponent: a scene component that is drawn (and could collide).
// The stand-in draws nothing by itself; it keeps the flags that decide how a
// primitive is drawn and lit, for the renderer and for tests to read.
#pragma once

#include "Components/SceneComponent.h"

#include "PrimitiveComponent.generated.h"

class UMaterialInterface;

// Stand-in: one section of triangles of a primitive, in the primitive's own
// space, as the software renderer and the line trace read it without copying:
// vertex k's position, normal and colour lie at VertexBase + k * VertexStride
// plus the offset of each; three indices per triangle.
struct FYelkStandinSection
{
	const uint8* VertexBase = nullptr;
	int32 VertexStride = 0;
	int32 NumVertices = 0;
	int32 PositionOffset = 0; // FVector
	int32 NormalOffset = 0;   // FVector
	int32 ColorOffset = 0;    // FColor, the bytes the material reads
	int32 UV0Offset = -1;     // FVector2D, or none
	const uint32* Indices = nullptr;
	int32 NumIndices = 0;
	int32 MaterialSlot = 0;
};

UCLASS(Abstract)
class UPrimitiveComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	// Materials by slot (a mesh has one slot per section); null where none is set.
	virtual int32 GetNumMaterials() const { return 0; }
	virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const { return nullptr; }
	virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) {}

	// Stand-in: the visible sections to draw, or (bForCollision) the sections
	// whose triangles answer line traces.
	virtual void GetStandinSections(TArray<FYelkStandinSection>& OutSections, bool bForCollision) const {}
	// Stand-in: an instanced primitive's instances to draw from a view at
	// ViewLocation (transforms in the component's space, culled as the
	// primitive culls them); false for a primitive drawn once.
	virtual bool GetStandinInstances(const FVector& ViewLocation, TArray<FTransform>& OutTransforms) const { return false; }

	void SetCollisionEnabled(ECollisionEnabled::Type NewType) { CollisionEnabled = NewType; }
	ECollisionEnabled::Type GetCollisionEnabled() const { return CollisionEnabled; }
	void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents) { bGenerateOverlapEvents = bInGenerateOverlapEvents; }
	bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }
	void SetCanEverAffectNavigation(bool bRelevant) { bCanEverAffectNavigation = bRelevant; }

	// Hidden from the camera of the owner's player (drawn for everyone else).
	void SetOwnerNoSee(bool bNewOwnerNoSee) { bOwnerNoSee = bNewOwnerNoSee; }
	void SetOnlyOwnerSee(bool bNewOnlyOwnerSee) { bOnlyOwnerSee = bNewOnlyOwnerSee; }
	void SetCastShadow(bool bNewCastShadow) { CastShadow = bNewCastShadow; }
	// Casts its shadow even while hidden.
	void SetCastHiddenShadow(bool bNewCastHiddenShadow) { bCastHiddenShadow = bNewCastHiddenShadow; }
	void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
	{
		LightingChannels = FLightingChannels{ bChannel0, bChannel1, bChannel2 };
	}
	void SetVisibleInSceneCaptureOnly(bool bValue) { bVisibleInSceneCaptureOnly = bValue; }
	void SetHiddenInSceneCapture(bool bValue) { bHiddenInSceneCapture = bValue; }
	void SetAffectDynamicIndirectLighting(bool bNewAffectDynamicIndirectLighting)
	{
		bAffectDynamicIndirectLighting = bNewAffectDynamicIndirectLighting;
	}
	void SetAffectDistanceFieldLighting(bool NewAffectDistanceFieldLighting) { bAffectDistanceFieldLighting = NewAffectDistanceFieldLighting; }
	void SetVisibleInRayTracing(bool bNewVisibleInRayTracing) { bVisibleInRayTracing = bNewVisibleInRayTracing; }
	void SetReceivesDecals(bool bNewReceivesDecals) { bReceivesDecals = bNewReceivesDecals; }
	void SetTranslucentSortPriority(int32 NewTranslucentSortPriority) { TranslucencySortPriority = NewTranslucentSortPriority; }

	// Whether a frame drew the primitive within Tolerance seconds. The
	// stand-in draws every visible primitive of every frame (it culls
	// nothing), so this is whether it is visible.
	bool WasRecentlyRendered(float Tolerance = 0.2f) const { return IsVisible(); }

	// The drawn state is stale; the renderer rebuilds it before the next frame.
	void MarkRenderStateDirty() { ++RenderStateDirtyCount; }
	// Stand-in: how often MarkRenderStateDirty was called.
	int32 GetStandinRenderStateDirtyCount() const { return RenderStateDirtyCount; }

	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	bool bGenerateOverlapEvents = true;
	bool bCanEverAffectNavigation = true;
	bool bOwnerNoSee = false;
	bool bOnlyOwnerSee = false;
	bool CastShadow = true;
	bool bCastHiddenShadow = false;
	FLightingChannels LightingChannels;
	bool bVisibleInSceneCaptureOnly = false;
	bool bHiddenInSceneCapture = false;
	bool bAffectDynamicIndirectLighting = true;
	bool bAffectDistanceFieldLighting = true;
	bool bVisibleInRayTracing = true;
	bool bReceivesDecals = true;
	int32 TranslucencySortPriority = 0;

private:
	int32 RenderStateDirtyCount = 0;
};
