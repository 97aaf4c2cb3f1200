// UCameraModifier: a step of the camera manager's view after the view
// target's camera has given it: each modifier may change the point of view,
// in the order they were added, until one answers true.
#pragma once

#include "Camera/CameraTypes.h"
#include "CoreUObject.h"

#include "CameraModifier.generated.h"

class APlayerCameraManager;

UCLASS()
class UCameraModifier : public UObject
{
	GENERATED_BODY()

public:
	// Changes InOutPOV; true stops the modifiers after this one.
	virtual bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) { return false; }

	APlayerCameraManager* CameraOwner = nullptr;
};
