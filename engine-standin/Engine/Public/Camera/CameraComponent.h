// UCameraComponent: a view point in the scene with a field of view; the view
// of the player's pawn comes from its active camera component.
#pragma once

#include "Camera/CameraTypes.h"
#include "Components/SceneComponent.h"

#include "CameraComponent.generated.h"

UCLASS()
class UCameraComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UCameraComponent() { bAutoActivate = true; }

	// Horizontal field of view, degrees.
	float FieldOfView = 90.0f;
	bool bConstrainAspectRatio = false;
	float AspectRatio = 1.777778f;
	bool bUsePawnControlRotation = false;
	float PostProcessBlendWeight = 1.0f;
	FPostProcessSettings PostProcessSettings;

	virtual void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
	void SetConstraintAspectRatio(bool bInConstrainAspectRatio) { bConstrainAspectRatio = bInConstrainAspectRatio; }
	void SetAspectRatio(float InAspectRatio) { AspectRatio = InAspectRatio; }

	// The view from the camera's world transform with its field of view and
	// post-process settings.
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
};
