#include "Debug/YelkDebugState.h"
#include "Debug/Testing/YelkDebugStateForTests.h"

#include "Car/YelkCarPaints.h"
#include "Car/YelkTrailerComponent.h"
#include "Debug/YelkDebugActor.h"
#include "Debug/YelkDebugDragBar.h"
#include "Debug/YelkDebugKeys.h"
#include "Debug/Testing/YelkDebugKeysForTests.h"
#include "Dom/JsonObject.h"
#include "Misc/CString.h"
#include "Common/YelkRaceSwitches.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <cmath>

int32 GYelkPhysViewMode = 0;
bool GYelkShowCG = false;
bool GYelkPanelOpen = false;
double GYelkGravity = 0.0;
bool GYelkDebugSwitchesRead = false;
TWeakObjectPtr<AYelkDebugActor> GYelkCurrentDebugActor;

namespace
{
	// A switch's number; false when the switch is absent or its value is
	// no finite number.
	bool SwitchNumber(const TCHAR* Match, double& Out)
	{
		FString Value;
		if (!YelkSwitchValue(Match, Value))
		{
			return false;
		}
		const double Number = FCString::Atod(*Value);
		if (!std::isfinite(Number))
		{
			return false;
		}
		Out = Number;
		return true;
	}

	// The options object; text that is no JSON object gives an empty one.
	TSharedPtr<FJsonObject> ParseOptions(const FString& OptionsJson)
	{
		TSharedPtr<FJsonObject> Options;
		if (OptionsJson.IsEmpty() || !FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(OptionsJson), Options) ||
			!Options.IsValid())
		{
			Options = MakeShared<FJsonObject>();
		}
		return Options;
	}

	FString Condensed(const TSharedPtr<FJsonObject>& Options)
	{
		FString Text;
		FJsonSerializer::Serialize(Options.ToSharedRef(), TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text));
		return Text;
	}

	int32 ClampToInt(double Value, int32 Low, int32 High)
	{
		return Value < Low ? Low : (Value > High ? High : int32(Value));
	}
}

void ReadDebugSwitches()
{
	if (GYelkDebugSwitchesRead)
	{
		return;
	}
	GYelkDebugSwitchesRead = true;
	double Number = 0.0;
	if (SwitchNumber(TEXT("YelkPhysView="), Number))
	{
		GYelkPhysViewMode = ClampToInt(std::trunc(Number), 0, 3);
	}
	if (YelkSwitch(TEXT("YelkDebugCG")))
	{
		GYelkShowCG = true;
	}
	if (SwitchNumber(TEXT("YelkCarPaint="), Number))
	{
		// The paint store clamps the choice to the paints there are.
		SetCarPaintChoice(ClampToInt(std::trunc(Number), -1000, 1000));
	}
	if (SwitchNumber(TEXT("YelkGravity="), Number) && Number > 0.0)
	{
		GYelkGravity = Number;
	}
	if (YelkSwitch(TEXT("YelkDebugPanel")))
	{
		GYelkPanelOpen = true;
	}
}

double GetDebugTrailerLoadKg()
{
	return UYelkTrailerComponent::GetTrailerLoadKg();
}

bool NeedsOptionsOverride()
{
	return GYelkGravity > 0.0 || GetDebugTrailerLoadKg() > 0.0;
}

FString AddGravityToOptions(const FString& OptionsJson)
{
	TSharedPtr<FJsonObject> Options = ParseOptions(OptionsJson);
	if (GYelkGravity > 0.0)
	{
		Options->SetNumberField(TEXT("grav"), GYelkGravity);
	}
	else
	{
		Options->RemoveField(TEXT("grav"));
	}
	// The trailer's own writer sets or removes "trl", so the load has one
	// place that decides it; its layout spans lines, and the options stay on
	// one line for the automation log and the report that carry them.
	return Condensed(ParseOptions(UYelkTrailerComponent::AddTrailerToOptionsJson(Condensed(Options))));
}

void ResetDebugStateForTests()
{
	GYelkPhysViewMode = 0;
	GYelkShowCG = false;
	GYelkPanelOpen = false;
	GYelkGravity = 0.0;
	GYelkDebugSwitchesRead = false;
	GYelkCurrentDebugActor.Reset();
	ResetDebugKeysForTests();
	GYelkPanelPosition = FVector2D(36.0, 56.0);
	GYelkPanelAtStart = true;
}
