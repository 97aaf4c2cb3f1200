// FEngineShowFlags: what a view draws. The renderer honours Fog,
// Atmosphere and SkyLighting; the others are kept for tests.
#pragma once

#include "CoreTypes.h"

// A set of independent switches that all start true, so a caller turns off what it does not want.
// Each is read directly as a bool, and turning Fog off leaves VolumetricFog on.
struct FEngineShowFlags
{
// Pastes the name into a member and its setter: Fog gives the bool Fog and SetFog(bool).
#define YELK_SHOW_FLAG(Name, bDefault) \
	bool Name = bDefault;              \
	void Set##Name(bool bValue) { Name = bValue; }

	YELK_SHOW_FLAG(Fog, true)
	YELK_SHOW_FLAG(VolumetricFog, true)
	YELK_SHOW_FLAG(Atmosphere, true)
	YELK_SHOW_FLAG(Cloud, true)
	YELK_SHOW_FLAG(SkyLighting, true)
	YELK_SHOW_FLAG(Bloom, true)
	YELK_SHOW_FLAG(TemporalAA, true)
	YELK_SHOW_FLAG(AntiAliasing, true)
	YELK_SHOW_FLAG(EyeAdaptation, true)
	YELK_SHOW_FLAG(GlobalIllumination, true)
	YELK_SHOW_FLAG(Vignette, true)
	YELK_SHOW_FLAG(DepthOfField, true)
	YELK_SHOW_FLAG(MotionBlur, true)
	YELK_SHOW_FLAG(LumenReflections, true)
	YELK_SHOW_FLAG(LumenGlobalIllumination, true)
	YELK_SHOW_FLAG(AmbientOcclusion, true)
	YELK_SHOW_FLAG(DynamicShadows, true)
	YELK_SHOW_FLAG(ScreenSpaceReflections, true)
	YELK_SHOW_FLAG(ContactShadows, true)

#undef YELK_SHOW_FLAG
};
