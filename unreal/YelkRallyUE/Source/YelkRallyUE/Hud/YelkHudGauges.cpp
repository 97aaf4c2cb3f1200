/*
 * Turns a car's catalogue figures and the current speed or engine speed into gauge scales, zones
 * and colours, holding no state. HudCarValues settles the limits first; the other functions build
 * on them.
 */
#include "Hud/YelkHudGauges.h"

#include "GameData/YelkCatalogTypes.h"

#include <cmath>

FYelkHudCarValues HudCarValues(const FYelkCarInfo* Car)
{
	FYelkHudCarValues V;
	if (Car != nullptr)
	{
		if (Car->MaxRpm > 1000)
		{
			V.RpmRed = Car->MaxRpm;
		}
		V.RpmWarn = Car->ShiftUpRpm > 1000 && Car->ShiftUpRpm < V.RpmRed ? Car->ShiftUpRpm : 0.9 * V.RpmRed;
		V.TopSpeedMph = Car->TopMph;
	}
	// Red lines of 7500 and 7600 give ceil(8.0) and ceil(8.1), so scales to 8000 and 9000.
	V.RpmMax = std::ceil(V.RpmRed / 1000.0 + 0.5) * 1000.0;
	return V;
}

FYelkGaugeSpec SpeedometerSpec(double TopSpeedMph, bool bMph, double SpeedMph)
{
	const double Factor = bMph ? 1.0 : YelkMphToKmh;
	const double S = (TopSpeedMph > 20.0 ? TopSpeedMph : 200.0) * Factor * 1.08;
	FYelkGaugeSpec Spec;
	Spec.LabelStep = 200.0;
	// Takes the smallest step with at most ten intervals: 120 mph shown in km/h makes S 208.6,
	// where 20 needs 11 and 40 needs 6, so the scale ends at 240.
	for (const double Step : { 10.0, 20.0, 40.0, 50.0, 100.0 })
	{
		if (std::ceil(S / Step) <= 10.0)
		{
			Spec.LabelStep = Step;
			break;
		}
	}
	Spec.Max = std::ceil(S / Spec.LabelStep) * Spec.LabelStep;
	Spec.TickStep = Spec.LabelStep * (Spec.LabelStep == 20.0 || Spec.LabelStep == 40.0 ? 0.25 : 0.5);
	// Starts beyond the scale leave the speedometer without zones.
	Spec.WarnFrom = 1e30;
	Spec.RedFrom = 1e30;
	Spec.ValueColor = YelkHudColors::Amber;
	Spec.Value = FMath::Clamp(SpeedMph * Factor, 0.0, Spec.Max);
	return Spec;
}

FLinearColor GearColor(const FYelkHudCarValues& Car, double Rpm)
{
	if (Rpm >= Car.RpmRed - 60.0)
	{
		return YelkHudColors::Red;
	}
	return Rpm >= Car.RpmWarn ? YelkHudColors::Warn : YelkHudColors::Text;
}

FYelkGaugeSpec TachometerSpec(const FYelkHudCarValues& Car, double Rpm)
{
	FYelkGaugeSpec Spec;
	Spec.Max = Car.RpmMax;
	Spec.LabelStep = 1000.0;
	Spec.TickStep = Car.RpmMax > 9000.0 ? 500.0 : 250.0;
	Spec.WarnFrom = Car.RpmWarn;
	Spec.RedFrom = Car.RpmRed;
	Spec.Value = FMath::Clamp(Rpm, 0.0, Car.RpmMax);
	Spec.ValueColor = Rpm >= Car.RpmRed - 60.0 ? YelkHudColors::Red
		: (Rpm >= Car.RpmWarn ? YelkHudColors::Warn : YelkHudColors::Amber);
	return Spec;
}
