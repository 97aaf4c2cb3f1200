// APlayerCameraManager: where the player's view is. Each player controller
// spawns one; it looks through its view target: the first active camera
// component of that actor, or the actor's own place with a 90-degree view.
//
// Stand-in: the view is worked out when asked, from the view target as it
// stands then; view-target blends end at once and camera modifiers are not
// run.
#pragma once

#include "Camera/CameraTypes.h"
#include "GameFramework/Actor.h"

#include "PlayerCameraManager.generated.h"

class APlayerController;

enum EViewTargetBlendFunction : uint8
{
	VTBlend_Linear,
	VTBlend_Cubic,
	VTBlend_EaseIn,
	VTBlend_EaseOut,
	VTBlend_EaseInOut,
	VTBlend_PreBlended,
};

struct FViewTargetTransitionParams
{
	float BlendTime = 0.0f;
	EViewTargetBlendFunction BlendFunction = VTBlend_Cubic;
	float BlendExp = 2.0f;
	bool bLockOutgoing = false;
};

UCLASS()
class APlayerCameraManager : public AActor
{
	GENERATED_BODY()

public:
	APlayerController* PCOwner = nullptr;

	FVector GetCameraLocation() const;
	FRotator GetCameraRotation() const;
	float GetFOVAngle() const;
	// The whole view: place, rotation, field of view, aspect and post-process.
	FMinimalViewInfo GetCameraCacheView() const;

	AActor* GetViewTarget() const;
	void SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams = FViewTargetTransitionParams());

private:
	TWeakObjectPtr<AActor> ViewTarget;
};
