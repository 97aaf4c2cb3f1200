// UStaticMeshComponent: a primitive that draws a static mesh asset, with a
// material per slot of the mesh (the component's override, else the mesh's).
#pragma once

#include "Components/MeshComponent.h"

#include "StaticMeshComponent.generated.h"

class UStaticMesh;

UCLASS()
class UStaticMeshComponent : public UMeshComponent
{
	GENERATED_BODY()

public:
	// False when the mesh is already the one set.
	virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }

	int32 GetNumMaterials() const override;
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	void GetStandinSections(TArray<FYelkStandinSection>& OutSections, bool bForCollision) const override;

	// Beyond this distance from the view the material's world-position offset
	// (wind sway) stops; 0: never.
	void SetWorldPositionOffsetDisableDistance(int32 NewDistance) { WorldPositionOffsetDisableDistance = NewDistance; }
	int32 WorldPositionOffsetDisableDistance = 0;

protected:
	UStaticMesh* StaticMesh = nullptr;
};
