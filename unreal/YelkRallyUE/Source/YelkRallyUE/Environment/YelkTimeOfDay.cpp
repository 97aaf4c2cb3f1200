#include "Environment/YelkTimeOfDay.h"

#include "Environment/YelkSunPosition.h"

#include <cmath>

namespace
{
	constexpr double TicksPerMinute = 600000000.0;
	constexpr double TicksPerHour = 36000000000.0;
	// Sunrise and sunset are where the sun stands this high, not where it
	// touches the horizon: the light of a low sun is what the kinds show.
	constexpr double CrossingElevation = 5.0;
	constexpr int32 Step = 5;
	constexpr int32 MinutesPerDay = 1440;
	// Ticks hold some 29000 years; a minute further out than a million
	// years is kept there, so converting it to ticks stays defined.
	constexpr double MinuteLimit = 5.0e11;

	int64 TicksOf(double Value)
	{
		if (!(Value == Value))
		{
			return 0;
		}
		const double Rounded = std::floor(Value + 0.5);
		const double Limit = MinuteLimit * TicksPerMinute;
		return static_cast<int64>(Rounded < -Limit ? -Limit : (Rounded > Limit ? Limit : Rounded));
	}

	double ElevationAt(const FYelkSunPlace& Place, int32 Minute)
	{
		double Azimuth = 0.0;
		double Elevation = 0.0;
		ComputeSunMoon(YelkLocalMinuteToUtc(Place, Minute), Place.Latitude, Place.Longitude, Azimuth, Elevation);
		return Elevation;
	}

	// The highest sun of the day; on equal heights the earlier minute.
	int32 ScanNoon(const FYelkSunPlace& Place)
	{
		int32 Best = 0;
		double BestElevation = -99.0;
		for (int32 Minute = 0; Minute < MinutesPerDay; Minute += Step)
		{
			const double Elevation = ElevationAt(Place, Minute);
			if (Elevation > BestElevation)
			{
				Best = Minute;
				BestElevation = Elevation;
			}
		}
		return Best;
	}

	bool IsBelowCrossing(double Elevation)
	{
		// A value that is not a number counts as below.
		return !(Elevation >= CrossingElevation);
	}

	int32 ScanSunrise(const FYelkSunPlace& Place, int32 Noon)
	{
		for (int32 Minute = Noon; Minute >= 0; Minute -= Step)
		{
			if (IsBelowCrossing(ElevationAt(Place, Minute)))
			{
				return Minute + Step;
			}
		}
		// Polar day: six hours before noon.
		return FMath::Max(Noon - 360, 0);
	}

	int32 ScanSunset(const FYelkSunPlace& Place, int32 Noon)
	{
		for (int32 Minute = Noon; Minute < MinutesPerDay; Minute += Step)
		{
			if (IsBelowCrossing(ElevationAt(Place, Minute)))
			{
				return Minute - Step;
			}
		}
		return FMath::Min(Noon + 360, MinutesPerDay - Step);
	}

}

int32 YelkAfternoonMinute(int32 Noon, int32 Sunset)
{
	// A whole sum plus a half lies halfway: an odd sum rounds up to the even
	// neighbour, an even one stays.
	const int32 Sum = Noon + Sunset;
	const int32 Rounded = (Sum % 2 == 0) ? Sum : Sum + 1;
	return Rounded >> 1;
}

FDateTime YelkLocalMinuteToUtc(const FYelkSunPlace& Place, double Minute)
{
	const FDateTime DayStart(Place.Year, Place.Month, Place.Day);
	const int64 Offset = TicksOf(static_cast<double>(Place.TimeZoneHours) * TicksPerHour);
	return FDateTime(DayStart.GetTicks() + TicksOf(Minute * TicksPerMinute) - Offset);
}

float YelkClockMinutesFor(const FYelkSunPlace& Place, EYelkTimeOfDay Kind, float ClockMinutes)
{
	switch (Kind)
	{
	case EYelkTimeOfDay::Clock:
		return ClockMinutes;
	case EYelkTimeOfDay::Night:
		return 0.0f;
	default:
		break;
	}
	const int32 Noon = ScanNoon(Place);
	switch (Kind)
	{
	case EYelkTimeOfDay::Sunrise:
		return static_cast<float>(ScanSunrise(Place, Noon));
	case EYelkTimeOfDay::Sunset:
		return static_cast<float>(ScanSunset(Place, Noon));
	case EYelkTimeOfDay::Afternoon:
		return static_cast<float>(YelkAfternoonMinute(Noon, ScanSunset(Place, Noon)));
	default:
		return static_cast<float>(Noon);
	}
}
