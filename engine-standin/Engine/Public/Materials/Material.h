// UMaterial: a material asset. The engine's own materials (the default
// surface material, the vertex-colour debug material) always exist.
#pragma once

#include "Materials/MaterialInterface.h"

#include "Material.generated.h"

UCLASS()
class UMaterial : public UMaterialInterface
{
	GENERATED_BODY()

public:
	UMaterial* GetMaterial() override { return this; }

	// The engine's default material of a domain: never null.
	static UMaterial* GetDefaultMaterial(EMaterialDomain Domain);
};
