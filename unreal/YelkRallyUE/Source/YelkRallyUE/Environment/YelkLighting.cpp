/*
 * Turns the sun's elevation into the factors, intensity and direction that the lights follow, and
 * reads the clouds mode. The lighting functions depend on their arguments alone. The clouds mode
 * goes through a console variable, and a flag in this file lets the command line write to it once,
 * until the test reset clears that flag.
 */
#include "Environment/YelkLighting.h"
#include "Environment/Testing/YelkLightingForTests.h"

#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

#include <cmath>

namespace
{
	bool bCloudsSwitchApplied = false;

	double Clamp01(double Value) { return Value < 0.0 ? 0.0 : (Value > 1.0 ? 1.0 : Value); }
}

FYelkLightingFactors YelkLightingFactors(double SunElevation)
{
	FYelkLightingFactors Factors;
	Factors.Night = static_cast<float>(Clamp01((2.0 - SunElevation) * 0.1));
	const double T = Factors.Night;
	const double S = Clamp01((SunElevation - 4.0) / 24.0);
	Factors.LowSun = (1.0 - S * S * (3.0 - 2.0 * S)) * (1.0 - T);
	// At 3 degrees LowSun is 1 and T is 0, giving -0.85; in full night LowSun is 0 and T is 1,
	// giving -3.2.
	Factors.Exposure = 0.1 - 0.95 * Factors.LowSun - 3.3 * T;
	Factors.Brightness = std::pow(2.0, Factors.Exposure - 0.1);
	return Factors;
}

float YelkSunIntensity(double SunElevation)
{
	const double U = Clamp01((SunElevation + 3.0) / 4.0);
	// A smoothstep, flat at both ends: at -1 degree U is 0.5 and the result 3.5.
	return static_cast<float>(7.0 * (3.0 * U * U - 2.0 * U * U * U));
}

FVector YelkSunLightDirection(double Azimuth, double Elevation)
{
	constexpr double DegToRad = 0.017453292519943295;
	const double A = Azimuth * DegToRad;
	const double E = Elevation * DegToRad;
	return FVector(-std::sin(A) * std::cos(E), std::cos(A) * std::cos(E), -std::sin(E));
}

bool YelkCarLightsOn(float NightFactor)
{
	return NightFactor > 0.3f;
}

int32 ReadClampedCVarInt(const TCHAR* Name, const TCHAR* Switch, int32 Default, int32 Max, const TCHAR* Help, bool& bSwitchApplied)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
	if (Variable == nullptr)
	{
		Variable = IConsoleManager::Get().RegisterConsoleVariable(Name, Default, Help);
	}
	int32 Value = Default;
	if (Variable != nullptr)
	{
		int32 Wanted = 0;
		if (!bSwitchApplied)
		{
			// Set even when the switch is absent, so the command line is searched once per flag.
			bSwitchApplied = true;
			if (FParse::Value(FCommandLine::Get(), Switch, Wanted))
			{
				// At the options' own priority: the switch wins over what they
				// set before it, and their later changes win over the switch.
				Variable->Set(*FString::Printf(TEXT("%d"), Wanted), ECVF_SetByConsole);
			}
		}
		Value = Variable->GetInt();
	}
	// Only the returned value is clamped; the variable itself keeps whatever was set.
	return Value < 1 ? 0 : (Value > Max ? Max : Value);
}

int32 GetCloudsMode()
{
	return ReadClampedCVarInt(TEXT("yelk.Clouds"), TEXT("YelkClouds="), 2, 2, TEXT("Yelk: mraky 0 = vypnuto, 1 = jako web, 2 = objemové"),
		bCloudsSwitchApplied);
}

void ResetCloudsSwitchForTests()
{
	bCloudsSwitchApplied = false;
}
