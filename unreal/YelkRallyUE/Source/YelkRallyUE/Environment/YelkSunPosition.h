// The sun's place in the sky for a moment in UTC at a latitude and a
// longitude, by the usual low-precision solar equations (mean longitude and
// anomaly, equation of centre, apparent longitude, obliquity, declination
// and the equation of time). Good to a fraction of a degree this century.
#pragma once

#include "CoreMinimal.h"
#include "Misc/DateTime.h"

// Azimuth in degrees from north, clockwise, in 0..360; elevation in degrees
// above the horizon, with atmospheric refraction added between 5 and 85
// degrees only. Returns the azimuth. Always succeeds (non-finite inputs give
// non-finite outputs, never a fault).
YELKRALLYUE_API double ComputeSunMoon(const FDateTime& Moment, double Latitude, double Longitude, double& OutAzimuth, double& OutElevation);
