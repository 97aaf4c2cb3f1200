// The kinds of time of day the environment shows, and the minute of the
// local day each kind stands for at a place and date.
#pragma once

#include "CoreMinimal.h"
#include "Misc/DateTime.h"

#include "YelkTimeOfDay.generated.h"

UENUM(BlueprintType)
enum class EYelkTimeOfDay : uint8
{
	Sunrise,    // the morning crossing of 5 degrees of sun elevation
	Noon,       // the highest sun
	Afternoon,  // halfway between noon and sunset
	Sunset,     // the evening crossing of 5 degrees
	Night,      // local midnight
	Clock,      // the environment's ClockMinutes
};

// The place and calendar day whose sun the environment shows.
struct FYelkSunPlace
{
	double Latitude = 48.954;
	double Longitude = 17.377;
	int32 Year = 2026;
	int32 Month = 6;
	int32 Day = 21;
	float TimeZoneHours = 2.0f;
};

// The UTC moment of local minute Minute of the place's day (minutes beyond
// the day run into the next one; no range limit within what ticks can hold).
YELKRALLYUE_API FDateTime YelkLocalMinuteToUtc(const FYelkSunPlace& Place, double Minute);

// The minute after local midnight that Kind stands for: Clock gives
// ClockMinutes, Night 0; the others scan the day's sun in 5-minute steps.
YELKRALLYUE_API float YelkClockMinutesFor(const FYelkSunPlace& Place, EYelkTimeOfDay Kind, float ClockMinutes);

// Afternoon between noon and sunset: (Noon + Sunset + 0.5) rounded half to
// even, halved by a right shift; the midpoint rounded up.
YELKRALLYUE_API int32 YelkAfternoonMinute(int32 Noon, int32 Sunset);
