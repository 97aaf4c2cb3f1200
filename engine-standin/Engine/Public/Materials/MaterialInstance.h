// UMaterialInstance: a material that takes its look from a parent and
// overrides some of its parameters.
#pragma once

#include "Materials/Material.h"

#include "MaterialInstance.generated.h"

UCLASS(Abstract)
class UMaterialInstance : public UMaterialInterface
{
	GENERATED_BODY()

public:
	UMaterial* GetMaterial() override { return Parent ? Parent->GetMaterial() : nullptr; }

	UMaterialInterface* Parent = nullptr;
};
