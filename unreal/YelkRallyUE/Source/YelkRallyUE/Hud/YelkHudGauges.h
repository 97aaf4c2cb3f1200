// The dashboard's two gauges as specs: the speedometer's scale follows the
// car's top speed in the chosen unit, the tachometer's its red line and
// shift-up speed. The car values come from the catalogue; a car missing
// from it keeps 8000 / 7000 rpm and a speed scale built on 200 mph.
#pragma once

#include "CoreMinimal.h"
#include "Hud/YelkHudTriangles.h"

struct FYelkCarInfo;

struct FYelkHudCarValues
{
	double RpmRed = 8000.0;
	double RpmWarn = 7000.0;
	double RpmMax = 9000.0;
	double TopSpeedMph = 0.0;
};

inline constexpr double YelkMphToKmh = 1.609344;

// The car's values (Car may be null): red line from maxrpm above 1000, the
// warning zone from the shift-up speed when it lies between 1000 and the red
// line (else 0.9 of the red line), the scale to the next whole thousand at
// least half a thousand above the red line.
YELKRALLYUE_API FYelkHudCarValues HudCarValues(const FYelkCarInfo* Car);
// The speedometer for a speed in mph, shown in mph or km/h.
YELKRALLYUE_API FYelkGaugeSpec SpeedometerSpec(double TopSpeedMph, bool bMph, double SpeedMph);
// The tachometer, its value arc coloured by the engine speed's zone.
YELKRALLYUE_API FYelkGaugeSpec TachometerSpec(const FYelkHudCarValues& Car, double Rpm);
// The colour of the gear number: red near the red line, warn in the warning zone.
YELKRALLYUE_API FLinearColor GearColor(const FYelkHudCarValues& Car, double Rpm);
