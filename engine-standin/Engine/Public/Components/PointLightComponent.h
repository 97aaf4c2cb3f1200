// UPointLightComponent: light in every direction from a point.
#pragma once

#include "Components/LocalLightComponent.h"

#include "PointLightComponent.generated.h"

UCLASS()
class UPointLightComponent : public ULocalLightComponent
{
	GENERATED_BODY()

public:
	// With inverse-squared falloff off, the light fades as
	// (1 - (d / AttenuationRadius)^2)^LightFalloffExponent.
	bool bUseInverseSquaredFalloff = true;
	float LightFalloffExponent = 8.0f;
	float SourceRadius = 0.0f;

	void SetSourceRadius(float NewValue) { SourceRadius = NewValue; }
	void SetLightFalloffExponent(float NewValue) { LightFalloffExponent = NewValue; }
};
