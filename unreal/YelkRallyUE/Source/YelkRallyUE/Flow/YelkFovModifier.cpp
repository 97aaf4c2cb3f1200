/*
 * Scales the camera's field of view by a console variable, found once but read on each call.
 */
#include "Flow/YelkFovModifier.h"

#include "HAL/IConsoleManager.h"

float UYelkFovModifier::ClampScale(float Value)
{
	return FMath::Clamp(Value, 0.5f, 1.5f);
}

float UYelkFovModifier::ScaleFieldOfView(float FieldOfView, float Scale)
{
	// A scale of 1 skips the clamp too: 170 stays 170, while 170 at 0.98 becomes 160.
	if (FMath::Abs(Scale - 1.0f) <= 1e-8f)
	{
		return FieldOfView;
	}
	return FMath::Clamp(FieldOfView * Scale, 10.0f, 160.0f);
}

bool UYelkFovModifier::ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	// A failed lookup is not repeated either; the scale then stays 1.
	if (!bLookedUp)
	{
		bLookedUp = true;
		FovScale = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.FovScale"));
	}
	const float Scale = FovScale != nullptr ? ClampScale(FovScale->GetFloat()) : 1.0f;
	InOutPOV.FOV = ScaleFieldOfView(InOutPOV.FOV, Scale);
	return false;
}
