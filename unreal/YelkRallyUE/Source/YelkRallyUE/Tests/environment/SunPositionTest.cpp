// The sun's place and the minute of each time-of-day kind, at the places and
// dates whose answers are known, and at the edges of the day scans.
#include "Environment/YelkLighting.h"
#include "Environment/YelkSunPosition.h"
#include "Environment/YelkTimeOfDay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
	FYelkSunPlace Place(double Latitude, double Longitude, float Zone, int32 Year, int32 Month, int32 Day)
	{
		FYelkSunPlace P;
		P.Latitude = Latitude;
		P.Longitude = Longitude;
		P.TimeZoneHours = Zone;
		P.Year = Year;
		P.Month = Month;
		P.Day = Day;
		return P;
	}

	double ElevationAt(const FYelkSunPlace& P, double Minute, double* OutAzimuth = nullptr)
	{
		double Azimuth = 0.0;
		double Elevation = 0.0;
		ComputeSunMoon(YelkLocalMinuteToUtc(P, Minute), P.Latitude, P.Longitude, Azimuth, Elevation);
		if (OutAzimuth != nullptr)
		{
			*OutAzimuth = Azimuth;
		}
		return Elevation;
	}
}

TEST(SunPosition, KindsAtKnownPlacesAndDates)
{
	struct FCase
	{
		const char* Name;
		FYelkSunPlace Place;
		float Noon, Sunrise, Sunset, Afternoon;
	};
	const FCase Cases[] = {
		// Sunrise and sunset where the sun is 5 degrees high.
		{ "default place, midsummer", FYelkSunPlace(), 770, 330, 1215, 993 },
		// Polar day: six hours either side of noon.
		{ "latitude 75 in June", Place(75.0, 17.0, 1.0f, 2026, 6, 21), 715, 355, 1075, 895 },
		// Polar night: both scans stop at noon, so sunrise comes after sunset.
		{ "latitude 75 in December", Place(75.0, 17.0, 1.0f, 2026, 12, 21), 710, 715, 705, 708 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(YelkClockMinutesFor(Case.Place, EYelkTimeOfDay::Noon, 0.0f), Case.Noon);
		EXPECT_EQ(YelkClockMinutesFor(Case.Place, EYelkTimeOfDay::Sunrise, 0.0f), Case.Sunrise);
		EXPECT_EQ(YelkClockMinutesFor(Case.Place, EYelkTimeOfDay::Sunset, 0.0f), Case.Sunset);
		EXPECT_EQ(YelkClockMinutesFor(Case.Place, EYelkTimeOfDay::Afternoon, 0.0f), Case.Afternoon);
	}
	// At 0, 0 on 2000-01-01 noon comes five minutes late (equation of time about -3.3 minutes).
	EXPECT_EQ(YelkClockMinutesFor(Place(0.0, 0.0, 0.0f, 2000, 1, 1), EYelkTimeOfDay::Noon, 0.0f), 725.0f);
}

TEST(SunPosition, ClockAndNightNeedNoScan)
{
	const FYelkSunPlace P;
	EXPECT_EQ(YelkClockMinutesFor(P, EYelkTimeOfDay::Night, 600.0f), 0.0f);
	EXPECT_EQ(YelkClockMinutesFor(P, EYelkTimeOfDay::Clock, 1500.0f), 1500.0f) << "not reduced to the day";
	EXPECT_EQ(YelkClockMinutesFor(P, EYelkTimeOfDay::Clock, -30.0f), -30.0f);
	// Minute 1500 is 01:00 of the next day.
	EXPECT_EQ(YelkLocalMinuteToUtc(P, 1500.0).GetTicks() - YelkLocalMinuteToUtc(P, 60.0).GetTicks(), 864000000000LL);
}

TEST(SunPosition, SunAtNoonAndAroundTheMorningCrossing)
{
	const FYelkSunPlace P;
	double Azimuth = 0.0;
	EXPECT_NEAR(ElevationAt(P, 770.0, &Azimuth), 64.49, 0.01);
	EXPECT_NEAR(Azimuth, 178.8, 0.1);
	EXPECT_NEAR(ElevationAt(P, 330.0), 5.23, 0.01);
	EXPECT_NEAR(ElevationAt(P, 325.0), 4.37, 0.01);
	// In the morning the sun stands east of south, in the evening west.
	ElevationAt(P, 500.0, &Azimuth);
	EXPECT_GT(Azimuth, 60.0);
	EXPECT_LT(Azimuth, 180.0);
	ElevationAt(P, 1100.0, &Azimuth);
	EXPECT_GT(Azimuth, 180.0);
	EXPECT_LT(Azimuth, 320.0);
	// Midnight at midsummer: below the horizon, north.
	EXPECT_LT(ElevationAt(P, 0.0, &Azimuth), -10.0);
	EXPECT_TRUE(Azimuth < 30.0 || Azimuth > 330.0) << Azimuth;
}

TEST(SunPosition, RefractionOnlyBetweenFiveAndEightyFiveDegrees)
{
	// On the band's edges the sun moves continuously from the unrefracted
	// side and jumps by the correction once inside: just above 5 degrees the
	// refraction adds about 0.16 degrees.
	const FYelkSunPlace P;
	const double Before = ElevationAt(P, 325.0);
	const double After = ElevationAt(P, 330.0);
	EXPECT_LT(Before, 5.0);
	EXPECT_GT(After - Before, 0.8) << "five minutes of climb plus the correction";
	EXPECT_LT(After - Before, 0.95);
}

TEST(SunPosition, NoNumberInGivesNoNumberOutAndTheScansStillEnd)
{
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	double Azimuth = 0.0;
	double Elevation = 0.0;
	ComputeSunMoon(FDateTime(2026, 6, 21, 12), NaN, 17.0, Azimuth, Elevation);
	EXPECT_TRUE(std::isnan(Elevation));
	// With no elevation every minute counts as below the crossing.
	const FYelkSunPlace Broken = Place(NaN, 17.0, 2.0f, 2026, 6, 21);
	EXPECT_EQ(YelkClockMinutesFor(Broken, EYelkTimeOfDay::Noon, 0.0f), 0.0f);
	EXPECT_EQ(YelkClockMinutesFor(Broken, EYelkTimeOfDay::Sunrise, 0.0f), 5.0f);
	// A pole: the azimuth quotient has no value and is taken as 1.
	ComputeSunMoon(FDateTime(2026, 6, 21, 12), 90.0, 0.0, Azimuth, Elevation);
	EXPECT_TRUE(std::isfinite(Azimuth));
	EXPECT_NEAR(Elevation, 23.4, 0.3);
}

TEST(SunPosition, AfternoonIsTheMidpointRoundedUp)
{
	const struct
	{
		int32 Noon, Sunset, Afternoon;
	} Cases[] = { { 720, 1075, 898 }, { 720, 1070, 895 }, { 770, 1215, 993 }, { 710, 705, 708 }, { 0, 0, 0 } };
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(YelkAfternoonMinute(Case.Noon, Case.Sunset), Case.Afternoon) << Case.Noon << " " << Case.Sunset;
	}
}

TEST(LightingFactors, NightLowSunExposureAndBrightness)
{
	const struct
	{
		double Elevation;
		float Night;
		double LowSun, Exposure;
		float SunIntensity;
		bool bCarLights;
	} Cases[] = {
		{ 60.0, 0.0f, 0.0, 0.1, 7.0f, false },  // noon: X 0.1, K 1
		{ 28.0, 0.0f, 0.0, 0.1, 7.0f, false },
		{ 4.0, 0.0f, 1.0, -0.85, 7.0f, false }, // the lowest sun before night: g 1
		{ 2.0, 0.0f, 1.0, -0.85, 7.0f, false },
		{ -1.0, 0.3f, 0.7, 0.1 - 0.95 * 0.7 - 3.3 * 0.3, 3.5f, false }, // exactly 0.3: still off
		{ -3.0, 0.5f, 0.5, 0.1 - 0.95 * 0.5 - 3.3 * 0.5, 0.0f, true },
		{ -8.0, 1.0f, 0.0, -3.2, 0.0f, true },  // full night
		{ -40.0, 1.0f, 0.0, -3.2, 0.0f, true },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Elevation);
		const FYelkLightingFactors F = YelkLightingFactors(Case.Elevation);
		EXPECT_EQ(F.Night, Case.Night);
		EXPECT_NEAR(F.LowSun, Case.LowSun, 1e-6);
		EXPECT_NEAR(F.Exposure, Case.Exposure, 1e-6);
		EXPECT_NEAR(F.Brightness, std::pow(2.0, Case.Exposure - 0.1), 1e-6);
		EXPECT_NEAR(YelkSunIntensity(Case.Elevation), Case.SunIntensity, 1e-6);
		EXPECT_EQ(YelkCarLightsOn(F.Night), Case.bCarLights);
	}
	EXPECT_TRUE(YelkCarLightsOn(YelkLightingFactors(-1.1).Night)) << "just below -1 degree the lights come on";
	EXPECT_NEAR(YelkLightingFactors(-8.0).Brightness, std::pow(2.0, -3.3), 1e-12);
	// Between 4 and 28 degrees the low sun falls smoothly.
	EXPECT_NEAR(YelkLightingFactors(16.0).LowSun, 0.5, 1e-12);
}

TEST(LightingFactors, SunLightDirectionPointsAwayFromTheSun)
{
	// Azimuth 180 (south), elevation 30: the light travels north (-Y) and down.
	const FVector South = YelkSunLightDirection(180.0, 30.0);
	EXPECT_NEAR(South.X, 0.0, 1e-12);
	EXPECT_NEAR(South.Y, -std::cos(FMath::DegreesToRadians(30.0)), 1e-12);
	EXPECT_NEAR(South.Z, -0.5, 1e-12);
	// Azimuth 90 (east): it travels west (-X).
	EXPECT_NEAR(YelkSunLightDirection(90.0, 0.0).X, -1.0, 1e-12);
}
