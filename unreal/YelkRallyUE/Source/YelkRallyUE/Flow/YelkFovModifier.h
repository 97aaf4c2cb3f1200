// UYelkFovModifier: applies the player's field-of-view scale (yelk.FovScale,
// 0.5 to 1.5) to every camera of the game, the menu camera included. The
// flow adds it to the player's camera manager at every level start.
#pragma once

#include "Camera/CameraModifier.h"
#include "CoreMinimal.h"
#include "YelkFovModifier.generated.h"

class IConsoleVariable;

UCLASS()
class YELKRALLYUE_API UYelkFovModifier : public UCameraModifier
{
	GENERATED_BODY()

public:
	// The view's field of view times the scale, held to 10 .. 160 degrees;
	// false, so the other modifiers still run.
	virtual bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) override;

	// The scale a console value gives: clamped to 0.5 .. 1.5.
	static float ClampScale(float Value);
	// The field of view after the scale.
	static float ScaleFieldOfView(float FieldOfView, float Scale);

private:
	bool bLookedUp = false;
	IConsoleVariable* FovScale = nullptr;
};
