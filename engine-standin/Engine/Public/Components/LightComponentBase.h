// Light components: what the game sets on lights, kept for the software
// renderer and for tests. The renderer lights vertex colours with the
// directional, point and spot lights whose lighting channels meet the
// primitive's (see Standin/StandinRenderer.h); it casts no shadows.
#pragma once

#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "Math/Color.h"

#include "LightComponentBase.generated.h"

UCLASS(Abstract)
class ULightComponentBase : public USceneComponent
{
	GENERATED_BODY()

public:
	float Intensity = 3.14159265f;
	FColor LightColor = FColor::White;
	bool CastShadows = true;
	bool bAffectsWorld = true;

	virtual void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
	virtual void SetCastShadows(bool bNewValue) { CastShadows = bNewValue; }
	// The colour as sRGB bytes (bSRGB) or as linear values stored directly.
	void SetLightColor(const FLinearColor& NewLightColor, bool bSRGB = true) { LightColor = NewLightColor.ToFColor(bSRGB); }
	FLinearColor GetLightColor() const { return FLinearColor(LightColor); }
};
