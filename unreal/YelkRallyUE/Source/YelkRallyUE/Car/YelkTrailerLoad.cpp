// UYelkTrailerComponent: the trailer load in kilograms, kept once for the
// process, and its place in an options JSON.
#include "Car/YelkTrailerComponent.h"

#include "Dom/JsonObject.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Loc/YelkLoc.h"
#include "Common/YelkRaceSwitches.h"

namespace
{
	constexpr double MaxLoadKg = 50000.0;
	const TCHAR* const LoadSection = TEXT("Yelk.Trailer");
	const TCHAR* const LoadKey = TEXT("LoadKg");

	// -1 until the first read.
	double GCachedLoadKg = -1.0;

	// A load kept in range; a value that is no number counts as no load.
	double ClampLoad(double Kg)
	{
		return FMath::IsNaN(Kg) ? 0.0 : FMath::Clamp(Kg, 0.0, MaxLoadKg);
	}
}

void UYelkTrailerComponent::ResetTrailerLoadForTests()
{
	GCachedLoadKg = -1.0;
}

bool UYelkTrailerComponent::IsTrailerAutomationRun()
{
	FString Ignored;
	return YelkSwitch(TEXT("YelkReplay")) || YelkSwitch(TEXT("YelkTrailerReplay")) ||
		YelkSwitchValue(TEXT("YelkShots="), Ignored, true) || YelkSwitchValue(TEXT("YelkQuit="), Ignored);
}

double UYelkTrailerComponent::GetTrailerLoadKg()
{
	if (GCachedLoadKg >= 0.0)
	{
		return GCachedLoadKg;
	}
	GCachedLoadKg = 0.0;
	double Saved = 0.0;
	if (!IsTrailerAutomationRun() && GConfig != nullptr && GConfig->GetDouble(LoadSection, LoadKey, Saved, GGameUserSettingsIni))
	{
		GCachedLoadKg = Saved;
	}
	double Given = 0.0;
	if (FParse::Value(FCommandLine::Get(), TEXT("YelkTrailer="), Given))
	{
		GCachedLoadKg = Given;
	}
	GCachedLoadKg = ClampLoad(GCachedLoadKg);
	return GCachedLoadKg;
}

void UYelkTrailerComponent::SetTrailerLoadKg(double Kg)
{
	GCachedLoadKg = ClampLoad(FMath::FloorToDouble(Kg + 0.5));
	if (!IsTrailerAutomationRun() && GConfig != nullptr)
	{
		GConfig->SetDouble(LoadSection, LoadKey, GCachedLoadKg, GGameUserSettingsIni);
		GConfig->Flush(false, GGameUserSettingsIni);
	}
}

double UYelkTrailerComponent::StepTrailerLoad(double Kg, int32 Direction)
{
	static constexpr double Loads[] = { 0.0, 150.0, 300.0, 800.0, 1500.0, 3000.0, 10000.0, 30000.0 };
	constexpr int32 Count = UE_ARRAY_COUNT(Loads);
	constexpr double Near = 0.000001;
	// The last entry not above the load (the first for a load below them all).
	int32 K = 0;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Loads[Index] <= Kg + Near)
		{
			K = Index;
		}
	}
	if (Direction > 0)
	{
		return Loads[(K + 1) % Count];
	}
	// On an entry: the one before it; between two: the lower one.
	return FMath::Abs(Kg - Loads[K]) <= Near ? Loads[(K + Count - 1) % Count] : Loads[K];
}

FString UYelkTrailerComponent::FormatTrailerLoad(double Kg)
{
	return Kg > 0.0 ? FString::Printf(TEXT("%.0f kg"), Kg) : FYelkLoc::Text(TEXT("debug.off"));
}

FString UYelkTrailerComponent::AddTrailerToOptionsJson(const FString& OptionsJson)
{
	TSharedPtr<FJsonObject> Options;
	if (OptionsJson.IsEmpty() || !FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(OptionsJson), Options) ||
		!Options.IsValid())
	{
		Options = MakeShared<FJsonObject>();
	}
	const double Load = GetTrailerLoadKg();
	if (Load > 0.0)
	{
		Options->SetNumberField(TEXT("trl"), Load);
	}
	else
	{
		Options->RemoveField(TEXT("trl"));
	}
	FString Out;
	FJsonSerializer::Serialize(Options.ToSharedRef(), TJsonWriterFactory<>::Create(&Out));
	return Out;
}
