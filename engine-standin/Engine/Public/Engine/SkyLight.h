// ASkyLight: the actor of the sky light.
#pragma once

#include "Components/SkyLightComponent.h"
#include "GameFramework/Actor.h"

#include "SkyLight.generated.h"

UCLASS()
class ASkyLight : public AActor
{
	GENERATED_BODY()

public:
	ASkyLight();
	USkyLightComponent* GetLightComponent() const { return LightComponent; }

private:
	USkyLightComponent* LightComponent = nullptr;
};
