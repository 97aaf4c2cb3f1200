// UMeshComponent: a primitive drawn from mesh data, with a material per slot.
#pragma once

#include "Components/PrimitiveComponent.h"

#include "MeshComponent.generated.h"

UCLASS(Abstract)
class UMeshComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	int32 GetNumMaterials() const override { return OverrideMaterials.Num(); }
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	// Grows the slot list as needed; a negative slot is ignored.
	void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;

	TArray<UMaterialInterface*> OverrideMaterials;
};
