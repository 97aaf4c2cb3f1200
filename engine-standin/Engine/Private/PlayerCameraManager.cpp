/*
 * Works out what the player sees: it picks a view target, takes the view from that actor's camera
 * or from the actor itself, and passes it through the camera modifiers. Nothing is cached, so each
 * location, rotation or field of view query builds the view and runs the modifiers again. A caller
 * that needs several values should read them from one GetCameraCacheView result.
 */
#include "Camera/PlayerCameraManager.h"

#include "Camera/CameraComponent.h"
#include "Camera/CameraModifier.h"
#include "Misc/App.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

AActor* APlayerCameraManager::GetViewTarget() const
{
	// A target that is gone or being destroyed is passed over, then the pawn, the controller and
	// finally this manager are tried, so the result is never null.
	if (AActor* Target = ViewTarget.Get())
	{
		if (IsValid(Target) && !Target->IsActorBeingDestroyed())
		{
			return Target;
		}
	}
	if (PCOwner != nullptr)
	{
		if (APawn* Pawn = PCOwner->GetPawn())
		{
			return Pawn;
		}
		return PCOwner;
	}
	return const_cast<APlayerCameraManager*>(this);
}

void APlayerCameraManager::SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams)
{
	(void)TransitionParams;
	// The switch is immediate, with no blend. A null target brings back the fallback order of
	// GetViewTarget.
	ViewTarget = NewViewTarget;
}

UCameraModifier* APlayerCameraManager::AddNewCameraModifier(TSubclassOf<UCameraModifier> ModifierClass)
{
	if (!ModifierClass)
	{
		return nullptr;
	}
	UCameraModifier* Modifier = NewObject<UCameraModifier>(this, ModifierClass.Get());
	if (Modifier != nullptr)
	{
		Modifier->CameraOwner = this;
		// List order is the order in which GetCameraCacheView runs the modifiers.
		ModifierList.Add(Modifier);
	}
	return Modifier;
}

namespace
{
	FMinimalViewInfo ViewOfTarget(AActor* Target)
	{
		FMinimalViewInfo View;
		if (Target == nullptr)
		{
			return View;
		}
		// Straight over the owned components: reading the view allocates
		// nothing, as the engine's cached view does not.
		for (UActorComponent* Component : Target->GetComponents())
		{
			UCameraComponent* Camera = dynamic_cast<UCameraComponent*>(Component);
			// The first active camera in component order wins; inactive ones are skipped.
			if (Camera != nullptr && Camera->IsActive())
			{
				Camera->GetCameraView(0.0f, View);
				return View;
			}
		}
		// Without an active camera only location and rotation are filled in, and the field of view
		// keeps its default.
		View.Location = Target->GetActorLocation();
		View.Rotation = Target->GetActorRotation();
		return View;
	}
}

FMinimalViewInfo APlayerCameraManager::GetCameraCacheView() const
{
	FMinimalViewInfo View = ViewOfTarget(GetViewTarget());
	for (UCameraModifier* Modifier : ModifierList)
	{
		// A modifier that returns true ends the chain, so those after it have no effect on this
		// view.
		if (IsValid(Modifier) && Modifier->ModifyCamera(static_cast<float>(FApp::GetDeltaTime()), View))
		{
			break;
		}
	}
	return View;
}

FVector APlayerCameraManager::GetCameraLocation() const
{
	return GetCameraCacheView().Location;
}

FRotator APlayerCameraManager::GetCameraRotation() const
{
	return GetCameraCacheView().Rotation;
}

float APlayerCameraManager::GetFOVAngle() const
{
	return GetCameraCacheView().FOV;
}
