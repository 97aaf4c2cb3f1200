#include "Environment/YelkSunPosition.h"

#include <cmath>

namespace
{
	constexpr double DegToRad = 0.017453292519943295;
	constexpr double RadToDeg = 57.29577951308232;
	constexpr int64 TicksPerDay = 864000000000LL;
	constexpr int64 TicksPerHour = 36000000000LL;
	constexpr int64 TicksPerMinute = 600000000LL;
	constexpr int64 TicksPerSecond = 10000000LL;

	double SinDeg(double Degrees) { return std::sin(Degrees * DegToRad); }
	double CosDeg(double Degrees) { return std::cos(Degrees * DegToRad); }
	double TanDeg(double Degrees) { return std::tan(Degrees * DegToRad); }
	double ClampUnit(double Value) { return Value < -1.0 ? -1.0 : (Value > 1.0 ? 1.0 : Value); }

	// The minute of the UTC day; fractions of a second are dropped.
	double UtcMinuteOfDay(int64 Ticks)
	{
		const int64 Hours = Ticks / TicksPerHour;
		const int64 HourOfDay = Hours % 24;
		const int64 Minute = (Ticks / TicksPerMinute) - Hours * 60;
		const int64 Second = (Ticks / TicksPerSecond) - (Ticks / TicksPerMinute) * 60;
		return static_cast<double>(HourOfDay * 60 + Minute) + static_cast<double>(Second) / 60.0;
	}

	// Refraction lifts the sun a little; the formula holds between 5 and 85
	// degrees, and nothing is added outside that band.
	double WithRefraction(double Elevation)
	{
		if (!(Elevation > 5.0 && Elevation < 85.0))
		{
			return Elevation;
		}
		const double T = TanDeg(Elevation);
		const double T3 = T * T * T;
		const double T5 = T3 * T * T;
		// (58.1 / t - 0.07 / t^3 + 0.000086 / t^5) arc seconds.
		return Elevation + (0.01613888888888889 / T - 1.9444444444444445e-05 / T3 + 2.388888888888889e-08 / T5);
	}
}

double ComputeSunMoon(const FDateTime& Moment, double Latitude, double Longitude, double& OutAzimuth, double& OutElevation)
{
	const int64 Ticks = Moment.GetTicks();

	// Julian day and century.
	const double JulianDay = static_cast<double>(Ticks) / static_cast<double>(TicksPerDay) + 1721425.5;
	const double T = (JulianDay - 2451545.0) / 36525.0;

	// Mean longitude (the only angle reduced), mean anomaly, eccentricity.
	const double L0 = std::fmod(280.46646 + T * (36000.76983 + 0.0003032 * T), 360.0);
	const double M = 357.52911 + T * (35999.05029 - 0.0001537 * T);
	const double E = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);

	// Equation of centre and apparent longitude.
	const double Centre = SinDeg(M) * (1.914602 - T * (0.004817 + 0.000014 * T)) + SinDeg(2.0 * M) * (0.019993 - 0.000101 * T) +
		SinDeg(3.0 * M) * 0.000289;
	const double Omega = 125.04 - 1934.136 * T;
	const double Lambda = L0 + Centre - 0.00569 - 0.00478 * SinDeg(Omega);

	// Obliquity and declination.
	const double Epsilon0 = 23.0 + (26.0 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60.0) / 60.0;
	const double Epsilon = Epsilon0 + 0.00256 * CosDeg(Omega);
	const double Declination = std::asin(ClampUnit(SinDeg(Epsilon) * SinDeg(Lambda))) * RadToDeg;

	// Equation of time, in minutes.
	const double Y = TanDeg(Epsilon / 2.0) * TanDeg(Epsilon / 2.0);
	const double EquationOfTime = 4.0 *
		((Y * SinDeg(2.0 * L0) - 2.0 * E * SinDeg(M) + 4.0 * E * Y * SinDeg(M) * CosDeg(2.0 * L0) - 0.5 * Y * Y * SinDeg(4.0 * L0) -
			 1.25 * E * E * SinDeg(2.0 * M)) *
			RadToDeg);

	// True solar time and hour angle.
	const double TrueSolarTime = std::fmod(4.0 * Longitude + EquationOfTime + UtcMinuteOfDay(Ticks), 1440.0);
	const double HourAngle = TrueSolarTime / 4.0 >= 0.0 ? TrueSolarTime / 4.0 - 180.0 : TrueSolarTime / 4.0 + 180.0;

	// Zenith angle and elevation.
	const double CosZenith = ClampUnit(CosDeg(Declination) * CosDeg(Latitude) * CosDeg(HourAngle) + SinDeg(Declination) * SinDeg(Latitude));
	const double Zenith = std::acos(CosZenith) * RadToDeg;
	OutElevation = WithRefraction(90.0 - Zenith);

	// Azimuth from north; at the zenith or a pole the quotient has no value
	// and the sun is taken as due south of the formula's reference.
	double Quotient = (CosZenith * SinDeg(Latitude) - SinDeg(Declination)) / (SinDeg(Zenith) * CosDeg(Latitude));
	Quotient = std::isnan(Quotient) ? 1.0 : ClampUnit(Quotient);
	const double A = std::acos(Quotient) * RadToDeg;
	OutAzimuth = HourAngle > 0.0 ? std::fmod(A + 180.0, 360.0) : std::fmod(540.0 - A, 360.0);
	return OutAzimuth;
}
