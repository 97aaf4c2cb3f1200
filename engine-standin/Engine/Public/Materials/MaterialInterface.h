// UMaterialInterface: what a mesh section is drawn with: a material or an
// instance of one.
//
// Stand-in: materials have no shading graph. The software renderer draws
// every section with its vertex colours, unless its material has a stand-in
// look (UMaterial: a sprite, a blend mode, a per-vertex shader, two sides);
// dynamic instances record their parameters, which such a shader reads.
#pragma once

#include "CoreUObject.h"

#include "MaterialInterface.generated.h"

class UMaterial;
class UTexture;

enum EMaterialDomain : uint8
{
	MD_Surface,
	MD_DeferredDecal,
	MD_LightFunction,
	MD_Volume,
	MD_PostProcess,
	MD_UI,
};

UCLASS(Abstract)
class UMaterialInterface : public UObject
{
	GENERATED_BODY()

public:
	// The material at the root of an instance chain (the material itself).
	virtual UMaterial* GetMaterial() { return nullptr; }
};
