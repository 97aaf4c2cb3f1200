// The three numbers every light of the environment follows, all functions
// of the sun's elevation E in degrees, so that the look changes smoothly
// with the sun:
//   night factor  t = clamp((2 - E) / 10, 0, 1)   0 from 2 degrees up, 1 from -8 down
//   low sun       g = (1 - s^2 (3 - 2s)) (1 - t), s = clamp((E - 4) / 24, 0, 1)
//                 1 between 2 and 4 degrees, 0 from 28 degrees up and at night
//   exposure      X = 0.1 - 0.95 g - 3.3 t (the camera's exposure value)
//   brightness    K = 2^(X - 0.1), which scales the emissive fog and sky
//                 colours so that they keep their look under the exposure
// t is kept as a float (the stored NightFactor) and the others use that float.
#pragma once

#include "CoreMinimal.h"

class UPointLightComponent;
class USpotLightComponent;

struct FYelkLightingFactors
{
	float Night = 0.0f;
	double LowSun = 0.0;
	double Exposure = 0.1;
	double Brightness = 1.0;
};

YELKRALLYUE_API FYelkLightingFactors YelkLightingFactors(double SunElevation);

// The sun light's intensity: 0 at -3 degrees and below, rising smoothly to 7
// at 1 degree.
YELKRALLYUE_API float YelkSunIntensity(double SunElevation);

// The direction the sun's light travels, in engine axes (X east, Y south,
// Z up); its opposite points at the sun.
YELKRALLYUE_API FVector YelkSunLightDirection(double Azimuth, double Elevation);

// The car lights burn when the night factor is above 0.3 (single precision:
// the stored factor at -1 degree is exactly 0.3f and leaves them off).
YELKRALLYUE_API bool YelkCarLightsOn(float NightFactor);

// An integer console variable kept to 0..Max (0 below 1), registered with
// Default and Help when missing. The command line's Switch is written into
// the variable on the first call of the run only (bSwitchApplied is that
// run's flag), so later changes by the options are not undone at every
// lighting update.
YELKRALLYUE_API int32 ReadClampedCVarInt(const TCHAR* Name, const TCHAR* Switch, int32 Default, int32 Max, const TCHAR* Help, bool& bSwitchApplied);

// The clouds mode 0..2 from yelk.Clouds with YelkClouds= applied once per run.
YELKRALLYUE_API int32 GetCloudsMode();
