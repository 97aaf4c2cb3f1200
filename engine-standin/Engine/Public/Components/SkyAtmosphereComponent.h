// USkyAtmosphereComponent and ASkyAtmosphere: the sky behind everything.
// The renderer paints where no primitive is drawn a sky that runs from the
// horizon's colour to the zenith's (Standin/StandinRenderer.h).
#pragma once

#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"

#include "SkyAtmosphereComponent.generated.h"

UCLASS()
class USkyAtmosphereComponent : public USceneComponent
{
	GENERATED_BODY()
};

UCLASS()
class ASkyAtmosphere : public AActor
{
	GENERATED_BODY()

public:
	ASkyAtmosphere();
	USkyAtmosphereComponent* GetComponent() const { return SkyAtmosphereComponent; }

private:
	USkyAtmosphereComponent* SkyAtmosphereComponent = nullptr;
};
