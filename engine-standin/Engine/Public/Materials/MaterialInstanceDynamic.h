// UMaterialInstanceDynamic: a material instance whose parameters the game
// sets at run time. The stand-in records the values; reading a parameter
// that was never set gives false and leaves the output unchanged.
#pragma once

#include "Materials/MaterialInstance.h"
#include "Math/Color.h"

#include "MaterialInstanceDynamic.generated.h"

class UTexture;

UCLASS()
class UMaterialInstanceDynamic : public UMaterialInstance
{
	GENERATED_BODY()

public:
	// A new instance of Parent inside Outer (the transient package when null).
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter);
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name);

	void SetScalarParameterValue(FName ParameterName, float Value) { Scalars.Add(ParameterName, Value); }
	void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value) { Vectors.Add(ParameterName, Value); }
	void SetTextureParameterValue(FName ParameterName, UTexture* Value) { Textures.Add(ParameterName, Value); }

	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
	bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const;

private:
	TMap<FName, float> Scalars;
	TMap<FName, FLinearColor> Vectors;
	TMap<FName, UTexture*> Textures;
};
