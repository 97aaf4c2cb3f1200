// UInstancedStaticMeshComponent: one static mesh drawn at many transforms,
// each instance with the same number of custom data floats for its material.
//
// Instances are kept in the component's space; adding in world space turns
// the transform into it first. Instances farther from the view than the end
// cull distance are not drawn (0: no limit). Clearing keeps the storage, so
// a component that is emptied and filled again allocates nothing new until it
// holds more than before.
#pragma once

#include "Components/StaticMeshComponent.h"

#include "InstancedStaticMeshComponent.generated.h"

UCLASS()
class UInstancedStaticMeshComponent : public UStaticMeshComponent
{
	GENERATED_BODY()

public:
	int32 AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
	// The new instances' indices when asked for, else an empty array.
	TArray<int32> AddInstances(const TArray<FTransform>& InstanceTransforms, bool bShouldReturnIndices, bool bWorldSpace = false);
	virtual void ClearInstances();
	int32 GetInstanceCount() const { return Instances.Num(); }
	bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace = false) const;

	// Sets the float count per instance; the custom data is resized to it
	// (new values 0).
	void SetNumCustomDataFloats(int32 InNumCustomDataFloats);
	void SetCullDistances(int32 StartCullDistance, int32 EndCullDistance);

	void GetStandinSections(TArray<FYelkStandinSection>& OutSections, bool bForCollision) const override;
	bool GetStandinInstances(const FVector& ViewLocation, TArray<FTransform>& OutTransforms) const override;

	int32 NumCustomDataFloats = 0;
	// NumCustomDataFloats values per instance, instance by instance.
	TArray<float> PerInstanceSMCustomData;
	int32 InstanceStartCullDistance = 0;
	int32 InstanceEndCullDistance = 0;

protected:
	virtual void OnInstancesChanged() {}

	TArray<FTransform> Instances;
};
