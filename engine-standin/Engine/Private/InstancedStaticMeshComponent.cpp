/*
 * Holds instance transforms in component space beside a flat list of custom floats. Adding or
 * clearing changes both lists together, then calls OnInstancesChanged and marks the render state
 * dirty. The hierarchical variant uses that hook to outdate its tree and, if automatic rebuilding
 * is on, to rebuild it at once.
 */
#include "Components/HierarchicalInstancedStaticMeshComponent.h"

int32 UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform, bool bWorldSpace)
{
	// World times inverse component gives local: under an unrotated, unscaled component at X 100,
	// an instance at world X 130 is stored at X 30.
	const FTransform Local = bWorldSpace ? InstanceTransform * GetComponentTransform().Inverse() : InstanceTransform;
	const int32 Index = Instances.Add(Local);
	for (int32 K = 0; K < NumCustomDataFloats; ++K)
	{
		// Keeps the list at Instances.Num() * NumCustomDataFloats entries. With 3 floats each,
		// instance 2 owns entries 6 to 8.
		PerInstanceSMCustomData.Add(0.0f);
	}
	OnInstancesChanged();
	MarkRenderStateDirty();
	return Index;
}

TArray<int32> UInstancedStaticMeshComponent::AddInstances(const TArray<FTransform>& InstanceTransforms, bool bShouldReturnIndices,
	bool bWorldSpace)
{
	TArray<int32> Indices;
	if (bShouldReturnIndices)
	{
		Indices.Reserve(InstanceTransforms.Num());
	}
	// No exact reserve of the grown size: the vegetation adds a few tiles'
	// instances a frame, and reserving exactly what each call needs would
	// copy the whole list every time; Add grows it geometrically.
	const FTransform ToLocal = bWorldSpace ? GetComponentTransform().Inverse() : FTransform::Identity;
	for (const FTransform& Transform : InstanceTransforms)
	{
		const int32 Index = Instances.Add(bWorldSpace ? Transform * ToLocal : Transform);
		for (int32 K = 0; K < NumCustomDataFloats; ++K)
		{
			PerInstanceSMCustomData.Add(0.0f);
		}
		if (bShouldReturnIndices)
		{
			Indices.Add(Index);
		}
	}
	// Called once for the batch, so the hierarchical variant rebuilds at most once here, where a
	// loop over AddInstance could rebuild for each instance.
	OnInstancesChanged();
	MarkRenderStateDirty();
	return Indices;
}

void UInstancedStaticMeshComponent::ClearInstances()
{
	// Reset keeps the allocation, so refilling the list need not grow it again.
	Instances.Reset();
	PerInstanceSMCustomData.Reset();
	OnInstancesChanged();
	MarkRenderStateDirty();
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace) const
{
	if (!Instances.IsValidIndex(InstanceIndex))
	{
		return false;
	}
	OutInstanceTransform = bWorldSpace ? Instances[InstanceIndex] * GetComponentTransform() : Instances[InstanceIndex];
	return true;
}

void UInstancedStaticMeshComponent::SetNumCustomDataFloats(int32 InNumCustomDataFloats)
{
	NumCustomDataFloats = FMath::Clamp(InNumCustomDataFloats, 0, 64);
	// A new count shifts every instance's slice, so old floats would land on the wrong instances;
	// all are zeroed instead. Set the count before writing custom data.
	PerInstanceSMCustomData.SetNum(Instances.Num() * NumCustomDataFloats);
	for (float& Value : PerInstanceSMCustomData)
	{
		Value = 0.0f;
	}
	MarkRenderStateDirty();
}

void UInstancedStaticMeshComponent::SetCullDistances(int32 StartCullDistance, int32 EndCullDistance)
{
	InstanceStartCullDistance = StartCullDistance;
	InstanceEndCullDistance = EndCullDistance;
	MarkRenderStateDirty();
}

void UInstancedStaticMeshComponent::GetStandinSections(TArray<FYelkStandinSection>& OutSections, bool bForCollision) const
{
	if (!Instances.IsEmpty())
	{
		UStaticMeshComponent::GetStandinSections(OutSections, bForCollision);
	}
}

// Appends the instances that survive culling, still in component space, though the distance is
// measured in world space. An end distance of zero or less turns culling off. True is returned
// even if nothing was appended.
bool UInstancedStaticMeshComponent::GetStandinInstances(const FVector& ViewLocation, TArray<FTransform>& OutTransforms) const
{
	const FTransform& ToWorld = GetComponentTransform();
	// Widened to double because End * End would overflow int32 above 46340.
	const double End = static_cast<double>(InstanceEndCullDistance);
	for (const FTransform& Instance : Instances)
	{
		// Culled by the distance of the instance's origin from the view.
		if (End > 0.0 && (ToWorld.TransformPosition(Instance.GetLocation()) - ViewLocation).SizeSquared() > End * End)
		{
			continue;
		}
		OutTransforms.Add(Instance);
	}
	return true;
}

bool UHierarchicalInstancedStaticMeshComponent::BuildTreeIfOutdated(bool bAsync, bool bForceUpdate)
{
	(void)bAsync;
	if (bTreeBuilt && !bForceUpdate)
	{
		return false;
	}
	bTreeBuilt = true;
	++TreeBuilds;
	return true;
}

void UHierarchicalInstancedStaticMeshComponent::OnInstancesChanged()
{
	// Must come first: an unforced BuildTreeIfOutdated returns early while the tree counts as
	// built. With automatic rebuilding off, the tree stays outdated until someone calls it.
	bTreeBuilt = false;
	if (bAutoRebuildTreeOnInstanceChanges)
	{
		BuildTreeIfOutdated(false, false);
	}
}
