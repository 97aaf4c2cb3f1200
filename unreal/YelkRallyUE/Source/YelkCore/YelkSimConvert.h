// Conversions between the core's records and the bridge records: the packed
// input byte, a car pose in engine space, and the unit factors. Internal to
// the bridge (and its tests).
#pragma once

#include "CoreMinimal.h"
#include "YelkSimTypes.h"

#include "rivlox/car_pose.hpp"
#include "rivlox/vec3.hpp"

// Classic speed word per mph, mph to km/h and m/s, classic angle to degrees,
// metres to engine units (1049.8687664041995 classic units per metre / 64 x 5).
inline constexpr double YelkSpeedWordPerMph = 256.0;
inline constexpr double YelkKmhPerMph = 1.609344;
inline constexpr double YelkMetresPerSecondPerMph = 0.44704;
inline constexpr double YelkDegreesPerClassicAngle = 0.3515625;
inline constexpr double YelkEngineUnitsPerMetre = 82.02099737532808;
// A classic position (classic units) to engine units: / 64 x 5.
inline constexpr double YelkEngineUnitsPerClassicUnit = 0.078125;

// The classic input byte of an input record (bit 7 always clear).
YELKCORE_API uint8 PackInput(const FYelkInput& Input);

// A game position (game units, Y up) in engine units and axes.
FVector YelkGameToUE(const rivlox::Vec3& P);
// A game direction in engine axes, not normalised.
FVector YelkGameDirToUE(const rivlox::Vec3& D);
// A classic position (classic units, Y up) in engine units and axes.
FVector YelkClassicToUE(const rivlox::Vec3& P);

// Safe normalisation: a squared length of exactly 1 keeps the vector, one of
// at least Tolerance divides it by its length, a smaller one gives Fallback.
FVector YelkSafeNormal(const FVector& V, double Tolerance, const FVector& Fallback);

// The unit quaternion of the frame with the given X, Y and Z axes; the
// identity when the result is degenerate (squared length below 1e-8).
FQuat YelkQuatFromAxes(const FVector& X, const FVector& Y, const FVector& Z);

// The engine pose of a core car pose. A negative ForwardSign turns the
// rotation half a turn about Up; the axes never carry the sign.
YELKCORE_API FYelkCarPose MakeCarPose(const rivlox::CarPose& Core, int32 ForwardSign);
