// AExponentialHeightFog: the actor of the height fog.
#pragma once

#include "Components/ExponentialHeightFogComponent.h"
#include "GameFramework/Actor.h"

#include "ExponentialHeightFog.generated.h"

// Gives a level's fog component an actor to live in; the component is handed out by pointer, null
// until something sets it.
UCLASS()
class AExponentialHeightFog : public AActor
{
	GENERATED_BODY()

public:
	AExponentialHeightFog();
	UExponentialHeightFogComponent* GetComponent() const { return Component; }

private:
	UExponentialHeightFogComponent* Component = nullptr;
};
