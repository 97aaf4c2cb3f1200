// APlayerCameraManager: where the player's view is. Each player controller
// spawns one; it looks through its view target: the first active camera
// component of that actor, or the actor's own place with a 90-degree view.
//
// Stand-in: the view is worked out when asked, from the view target as it
// stands then, and the camera modifiers are run over it with the last
// frame's time; view-target blends end at once.
#pragma once

#include "Camera/CameraTypes.h"
#include "Templates/SubclassOf.h"
#include "GameFramework/Actor.h"

#include "PlayerCameraManager.generated.h"

class APlayerController;
class UCameraModifier;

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

	// Makes a modifier of the class, owned by this manager, run after those
	// added before; null for no class.
	UCameraModifier* AddNewCameraModifier(TSubclassOf<UCameraModifier> ModifierClass);
	const TArray<UCameraModifier*>& GetModifiers() const { return ModifierList; }

private:
	TWeakObjectPtr<AActor> ViewTarget;
	TArray<UCameraModifier*> ModifierList;
};
