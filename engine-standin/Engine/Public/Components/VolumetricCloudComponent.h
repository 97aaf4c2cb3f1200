// UVolumetricCloudComponent and AVolumetricCloud: a cloud layer; recorded,
// not drawn.
#pragma once

#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"

#include "VolumetricCloudComponent.generated.h"

// Pairs a scene component that adds no state of its own with an actor that hands it out through
// GetComponent.
UCLASS()
class UVolumetricCloudComponent : public USceneComponent
{
	GENERATED_BODY()
};

UCLASS()
class AVolumetricCloud : public AActor
{
	GENERATED_BODY()

public:
	AVolumetricCloud();
	UVolumetricCloudComponent* GetComponent() const { return VolumetricCloudComponent; }

private:
	// Null until assigned, and GetComponent returns it as it stands.
	UVolumetricCloudComponent* VolumetricCloudComponent = nullptr;
};
