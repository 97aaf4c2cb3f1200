// ULocalLightComponent: a light at a point that reaches AttenuationRadius.
#pragma once

#include "Components/LightComponent.h"

#include "LocalLightComponent.generated.h"

// Gives lights placed at a point their reach and intensity unit, as plain stored values that
// derived lights inherit.
enum class ELightUnits : uint8
{
	Unitless,
	Candelas,
	Lumens,
};

UCLASS(Abstract)
class ULocalLightComponent : public ULightComponent
{
	GENERATED_BODY()

public:
	ULocalLightComponent() { Intensity = 5000.0f; }

	float AttenuationRadius = 1000.0f;
	ELightUnits IntensityUnits = ELightUnits::Unitless;

	void SetAttenuationRadius(float NewRadius) { AttenuationRadius = NewRadius; }
	// Intensity is not converted: the default 5000 unitless becomes 5000 candelas after a switch
	// to Candelas.
	void SetIntensityUnits(ELightUnits NewUnits) { IntensityUnits = NewUnits; }
};
