// The core options JSON: the race and physics options (scope Core) as the
// compact race-mode settings text handed to the simulation core, one member
// per Core row in table order. Keys and values never need escaping.
#include "Settings/YelkSettings.h"

#include "Settings/YelkIniText.h"

#include <cmath>

namespace
{
	const TCHAR* const TyreCompounds[4] = { TEXT("slicks"), TEXT("soft"), TEXT("medium"), TEXT("hard") };

	// The keyboard steering speed relative to the classic 14 °/s, on a grid of 1/64.
	double SteerFactor(double DegreesPerSecond)
	{
		if (std::fabs(DegreesPerSecond - 14.0) <= 1e-8)
		{
			return 1.0;
		}
		return std::floor(DegreesPerSecond * 4.571428571428571 + 0.5) / 64.0;
	}
}

FString FYelkSettings::BuildCoreOptionsJson() const
{
	FString Json(TEXT("{"));
	for (const FYelkOptionDef& Row : Options)
	{
		if (Row.Scope != EYelkOptionScope::Core)
		{
			continue;
		}
		const double X = GetValue(Row.Key);
		FString Name = Row.Key.ToString();
		FString Text;
		if (Row.Key == FName(TEXT("tyres")))
		{
			Text = FString::Printf(TEXT("\"%s\""), TyreCompounds[FMath::Clamp(YelkTruncToInt32(X), 0, 3)]);
		}
		else if (Row.Key == FName(TEXT("steerSpd")))
		{
			Name = TEXT("steerK");
			Text = YelkNumberText(SteerFactor(X));
		}
		else if (Row.Key == FName(TEXT("abs")))
		{
			// The core reads ABS as a number.
			Text = X != 0.0 ? TEXT("1") : TEXT("0");
		}
		else if (Row.Kind == EYelkOptionKind::Toggle || Row.Key == FName(TEXT("sim")) || Row.Key == FName(TEXT("ch6")) ||
				 Row.Key == FName(TEXT("drvRight")))
		{
			Text = X != 0.0 ? TEXT("true") : TEXT("false");
		}
		else
		{
			Text = YelkNumberText(X);
		}
		if (Json.Len() > 1)
		{
			Json += TEXT(",");
		}
		Json += FString::Printf(TEXT("\"%s\":%s"), *Name, *Text);
	}
	Json += TEXT("}");
	return Json;
}
