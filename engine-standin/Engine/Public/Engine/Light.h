// ALight: an actor that holds one light component as its root.
#pragma once

#include "Components/LightComponent.h"
#include "GameFramework/Actor.h"

#include "Light.generated.h"

UCLASS(Abstract)
class ALight : public AActor
{
	GENERATED_BODY()

public:
	ULightComponent* GetLightComponent() const { return LightComponent; }

protected:
	ULightComponent* LightComponent = nullptr;
};
