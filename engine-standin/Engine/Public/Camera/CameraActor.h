// ACameraActor: an actor that is a camera component; a player controller
// can look through it (SetViewTarget).
#pragma once

#include "Camera/CameraComponent.h"
#include "GameFramework/Actor.h"

#include "CameraActor.generated.h"

UCLASS()
class ACameraActor : public AActor
{
	GENERATED_BODY()

public:
	ACameraActor();
	UCameraComponent* GetCameraComponent() const { return CameraComponent; }

private:
	UCameraComponent* CameraComponent = nullptr;
};
