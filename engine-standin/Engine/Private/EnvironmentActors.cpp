/*
 * Constructors for the placeable light, sky, fog and post-process actors. Each creates a single
 * default subobject and makes it the root, so moving or turning the actor moves or turns that
 * component.
 */
#include "Components/SkyAtmosphereComponent.h"
#include "Components/VolumetricCloudComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/SkyLight.h"

// Each actor is its component, as the engine's placeable light, sky and fog
// actors are.

ADirectionalLight::ADirectionalLight()
{
	LightComponent = CreateDefaultSubobject<UDirectionalLightComponent>(TEXT("LightComponent0"));
	// Without a root the actor would have no transform of its own; a directional light needs one
	// for its direction.
	RootComponent = LightComponent;
}

ASkyLight::ASkyLight()
{
	LightComponent = CreateDefaultSubobject<USkyLightComponent>(TEXT("SkyLightComponent0"));
	RootComponent = LightComponent;
}

AExponentialHeightFog::AExponentialHeightFog()
{
	Component = CreateDefaultSubobject<UExponentialHeightFogComponent>(TEXT("HeightFogComponent0"));
	RootComponent = Component;
}

ASkyAtmosphere::ASkyAtmosphere()
{
	SkyAtmosphereComponent = CreateDefaultSubobject<USkyAtmosphereComponent>(TEXT("SkyAtmosphereComponent"));
	RootComponent = SkyAtmosphereComponent;
}

AVolumetricCloud::AVolumetricCloud()
{
	VolumetricCloudComponent = CreateDefaultSubobject<UVolumetricCloudComponent>(TEXT("VolumetricCloudComponent"));
	RootComponent = VolumetricCloudComponent;
}

APostProcessVolume::APostProcessVolume()
{
	// This actor gets a bare scene component as its root, which gives it a transform and nothing
	// to draw.
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("RootComponent0"));
}
