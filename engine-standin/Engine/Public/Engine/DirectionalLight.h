// ADirectionalLight: the actor of a directional light (the sun, the moon).
#pragma once

#include "Components/DirectionalLightComponent.h"
#include "Engine/Light.h"

#include "DirectionalLight.generated.h"

UCLASS()
class ADirectionalLight : public ALight
{
	GENERATED_BODY()

public:
	ADirectionalLight();
	UDirectionalLightComponent* GetComponent() const { return static_cast<UDirectionalLightComponent*>(LightComponent); }
};
