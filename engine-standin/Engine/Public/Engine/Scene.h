// Post-process settings: each value counts only where its override flag is set.
#pragma once

#include "CoreMinimal.h"

struct FPostProcessSettings
{
	bool bOverride_MotionBlurAmount = false;
	bool bOverride_MotionBlurMax = false;
	float MotionBlurAmount = 0.5f;
	float MotionBlurMax = 5.0f;
};
