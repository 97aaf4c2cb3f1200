// UPrimitiveComponent: a scene component that is drawn (and could collide).
// The stand-in draws nothing by itself; it keeps the flags that decide how a
// primitive is drawn and lit, for the renderer and for tests to read.
#pragma once

#include "Components/SceneComponent.h"

#include "PrimitiveComponent.generated.h"

UCLASS(Abstract)
class UPrimitiveComponent : public USceneComponent
{
	GENERATED_BODY()

public:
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
	void SetAffectDynamicIndirectLighting(bool bNewAffectDynamicIndirectLighting)
	{
		bAffectDynamicIndirectLighting = bNewAffectDynamicIndirectLighting;
	}
	void SetAffectDistanceFieldLighting(bool NewAffectDistanceFieldLighting) { bAffectDistanceFieldLighting = NewAffectDistanceFieldLighting; }
	void SetVisibleInRayTracing(bool bNewVisibleInRayTracing) { bVisibleInRayTracing = bNewVisibleInRayTracing; }
	void SetReceivesDecals(bool bNewReceivesDecals) { bReceivesDecals = bNewReceivesDecals; }
	void SetTranslucentSortPriority(int32 NewTranslucentSortPriority) { TranslucencySortPriority = NewTranslucentSortPriority; }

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
	bool bAffectDynamicIndirectLighting = true;
	bool bAffectDistanceFieldLighting = true;
	bool bVisibleInRayTracing = true;
	bool bReceivesDecals = true;
	int32 TranslucencySortPriority = 0;

private:
	int32 RenderStateDirtyCount = 0;
};
