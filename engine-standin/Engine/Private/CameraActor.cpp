/*
 * Makes a camera component the root, so moving the actor moves the camera.
 */
#include "Camera/CameraActor.h"

ACameraActor::ACameraActor()
{
	CameraComponent = CreateDefaultSubobject<UCameraComponent>(TEXT("CameraComponent"));
	RootComponent = CameraComponent;
}
