// UDirectionalLightComponent: light from far away along the component's
// forward axis (the sun, the moon). Intensity in lux.
#pragma once

#include "Components/LightComponent.h"

#include "DirectionalLightComponent.generated.h"

UCLASS()
class UDirectionalLightComponent : public ULightComponent
{
	GENERATED_BODY()

public:
	UDirectionalLightComponent() { Intensity = 10.0f; }

	bool bAtmosphereSunLight = false;
	int32 AtmosphereSunLightIndex = 0;
	float DynamicShadowDistanceMovableLight = 20000.0f;

	void SetAtmosphereSunLight(bool bNewValue) { bAtmosphereSunLight = bNewValue; }
	void SetAtmosphereSunLightIndex(int32 NewValue) { AtmosphereSunLightIndex = NewValue; }
	void SetDynamicShadowDistanceMovableLight(float NewValue) { DynamicShadowDistanceMovableLight = NewValue; }
};
