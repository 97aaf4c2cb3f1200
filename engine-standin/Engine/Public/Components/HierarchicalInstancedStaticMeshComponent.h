// UHierarchicalInstancedStaticMeshComponent: instances sorted into a culling
// tree. The stand-in draws them as the plain form does; it keeps whether the
// tree is built for the current instances, which changes rebuild at once
// only while automatic rebuilding is on.
#pragma once

#include "Components/InstancedStaticMeshComponent.h"

#include "HierarchicalInstancedStaticMeshComponent.generated.h"

UCLASS()
class UHierarchicalInstancedStaticMeshComponent : public UInstancedStaticMeshComponent
{
	GENERATED_BODY()

public:
	// Builds the tree when it is outdated or when forced; true when it built.
	bool BuildTreeIfOutdated(bool bAsync, bool bForceUpdate);
	bool IsTreeFullyBuilt() const { return bTreeBuilt; }
	// Stand-in: how many tree builds ran.
	int32 GetStandinTreeBuilds() const { return TreeBuilds; }

	bool bAutoRebuildTreeOnInstanceChanges = true;

protected:
	void OnInstancesChanged() override;

private:
	bool bTreeBuilt = true;
	int32 TreeBuilds = 0;
};
