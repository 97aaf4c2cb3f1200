/*
 * Keeps the one store of option values and carries changes between the options window, the console
 * and the engine. The first Get() builds the rows, loads the values, pushes them to the yelk.*
 * console variables and then listens to three of these. Changes from the window come in through
 * StepValue, SetValue or RunAction, land in Values, and are mostly followed by ApplyGraphics and
 * Save. Changes made in the console return through the two OnChanged handlers. bPushingCVars keeps
 * the store's own pushes from being taken for such changes.
 */
#include "Settings/YelkSettings.h"

#include "Settings/YelkIniText.h"
#include "Loc/YelkLoc.h"
#include "Settings/YelkOptionTable.h"
#include "Settings/YelkPresets.h"
#include "Settings/YelkSettingsServices.h"

#include "HAL/IConsoleManager.h"

#include <cmath>

// Statics of the game module that must be linked wherever the store is.
void YelkEnsureModuleStatics();

namespace
{
	// Null before the first Get() and after DestroyInstanceForTests. It returns a reference so
	// that both can assign the pointer.
	FYelkSettings*& Instance()
	{
		static FYelkSettings* Settings = nullptr;
		return Settings;
	}

	const FName KeyLanguage(TEXT("language"));
	const FName KeyPreset(TEXT("preset"));
	const FName KeyQuality(TEXT("quality"));

	constexpr int32 PresetCustom = 4;

	// These are the four options ApplyDisplayMode reads. Changing another option must not resize
	// or move the window.
	bool IsDisplayKey(FName Key)
	{
		return Key == FName(TEXT("resolution")) || Key == FName(TEXT("windowMode")) || Key == FName(TEXT("monitor")) ||
			   Key == FName(TEXT("hdr"));
	}

	// Remainder with the sign of its left operand, as C++ % gives it.
	int32 WrapIndex(int32 Index, int32 Count)
	{
		// Adding Count makes negative steps wrap: with Count 4, index -1 gives 3 and index 4 gives
		// 0. Count must be above zero.
		return (Count + Index % Count) % Count;
	}

	void RegisterSink(const TCHAR* Name, void (FYelkSettings::*Sink)())
	{
		if (IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(Name))
		{
			// The callback looks up the store when it fires instead of capturing it, so it does
			// nothing once the store is gone.
			Var->SetOnChangedCallback(FConsoleVariableDelegate::CreateLambda([Sink](IConsoleVariable*) {
				if (FYelkSettings* Settings = Instance())
				{
					(Settings->*Sink)();
				}
			}));
		}
	}

	void UnregisterSink(const TCHAR* Name)
	{
		if (IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(Name))
		{
			Var->SetOnChangedCallback(FConsoleVariableDelegate());
		}
	}
}

FString YelkNumberText(double Value)
{
	return FString::SanitizeFloat(Value, 1);
}

FYelkSettings::FYelkSettings()
	: TrackName(TEXT("TEST")), CarId(YelkDefaultCarId()), OppCar(YelkDefaultOpponentCarId())
{
}

FYelkSettings& FYelkSettings::Get()
{
	if (FYelkSettings* Existing = Instance())
	{
		return *Existing;
	}
	YelkEnsureModuleStatics();
	FYelkSettings* Settings = new FYelkSettings();
	// Published before the table and the values are filled, so a nested Get() during loading finds
	// this store instead of creating a second one.
	Instance() = Settings;

	if (IConsoleVariable* RayTracing = IConsoleManager::Get().FindConsoleVariable(TEXT("r.RayTracing")))
	{
		RayTracingAtStart() = RayTracing->GetInt() != 0 ? EYelkRayTracingAtStart::On : EYelkRayTracingAtStart::Off;
	}
	BuildOptionTable(*Settings);
	Settings->Load();
	// The notice of the options page tells of a change made in this run: the
	// option as this run loaded it is what the exit writes for the engine, so
	// a fresh store whose preset turns ray tracing on shows no notice before
	// the player touches the option.
	if (RayTracingAtStart() != EYelkRayTracingAtStart::Undecided)
	{
		RayTracingAtStart() = Settings->GetValue(TEXT("rayTracing")) != 0.0 ? EYelkRayTracingAtStart::On : EYelkRayTracingAtStart::Off;
	}
	// Pushed before the sinks are registered. Only the game's own variables are set here; the
	// engine settings and the window wait for ApplyGraphics.
	Settings->ApplyGameCVars();
	RegisterSink(TEXT("yelk.Quality"), &FYelkSettings::OnQualityCVarChanged);
	RegisterSink(TEXT("yelk.Rain"), &FYelkSettings::OnWeatherCVarChanged);
	RegisterSink(TEXT("yelk.Snow"), &FYelkSettings::OnWeatherCVarChanged);
	return *Settings;
}

// Unhooks the callbacks before deleting the store. References obtained from Get() are invalid
// afterwards, and the next Get() decides the ray tracing state anew.
void FYelkSettings::DestroyInstanceForTests()
{
	UnregisterSink(TEXT("yelk.Quality"));
	UnregisterSink(TEXT("yelk.Rain"));
	UnregisterSink(TEXT("yelk.Snow"));
	delete Instance();
	Instance() = nullptr;
	RayTracingAtStart() = EYelkRayTracingAtStart::Undecided;
}

// An unknown key reads as 0, which callers cannot tell from a stored 0.
double FYelkSettings::GetValue(FName Key) const
{
	const double* Found = Values.Find(Key);
	return Found ? *Found : 0.0;
}

int32 FYelkSettings::IntValue(FName Key) const
{
	return YelkTruncToInt32(GetValue(Key));
}

// The pointer leads into Options and is valid only while that array is not changed.
const FYelkOptionDef* FYelkSettings::FindOption(FName Key) const
{
	for (const FYelkOptionDef& Row : Options)
	{
		if (Row.Key == Key)
		{
			return &Row;
		}
	}
	return nullptr;
}

void FYelkSettings::SetValue(FName Key, double Value, UWorld* World)
{
	const FYelkOptionDef* Row = FindOption(Key);
	// Action and Info rows hold no value; a value that is no finite number is no change.
	if (!Row || !Row->bEnabled || Row->Kind == EYelkOptionKind::Action || Row->Kind == EYelkOptionKind::Info ||
		!std::isfinite(Value))
	{
		return;
	}
	if (Row->Kind == EYelkOptionKind::Number)
	{
		// Steps are counted from zero, not from Min: with Step 5, 52 becomes 50 and 53 becomes 55.
		// Clamping comes last so that rounding cannot leave the range.
		Value = FMath::Clamp(std::floor(Value / Row->Step + 0.5) * Row->Step, Row->Min, Row->Max);
	}

	// The value is an index into the languages known now. With an empty list, 0 is stored and the
	// active language stays.
	if (Key == KeyLanguage)
	{
		const TArray<FString> Codes = FYelkLoc::AvailableLanguages();
		const int32 Index = FMath::Clamp(YelkTruncToInt32(Value), 0, Codes.Num() > 0 ? Codes.Num() - 1 : 0);
		Values.Add(KeyLanguage, static_cast<double>(Index));
		if (Codes.IsValidIndex(Index))
		{
			FYelkLoc::SetLanguage(Codes[Index]);
		}
		++ChangeCounter;
		return;
	}

	if (Key == KeyPreset)
	{
		// ApplyQualityPreset already applies and saves, hence the return. Custom has no column of
		// values, so it is only recorded.
		if (Value < 4.0)
		{
			ApplyQualityPreset(YelkTruncToInt32(Value), World);
			return;
		}
		Values.Add(KeyPreset, static_cast<double>(PresetCustom));
	}
	else
	{
		Values.Add(Row->Key, Value);
		if (IsQualityPresetKey(Key))
		{
			// `quality` is left alone: switching bloom off under High gives preset 4 with quality
			// still 2.
			Values.Add(KeyPreset, static_cast<double>(PresetCustom));
		}
	}

	ApplyGraphics(World, IsDisplayKey(Key));
	Save();
}

void FYelkSettings::StepValue(FName Key, int32 Delta, bool bWrap, UWorld* World)
{
	const FYelkOptionDef* Row = FindOption(Key);
	if (!Row || !Row->bEnabled)
	{
		return;
	}
	const double Current = GetValue(Key);
	switch (Row->Kind)
	{
	case EYelkOptionKind::Toggle:
		SetValue(Key, Current != 0.0 ? 0.0 : 1.0, World);
		break;
	case EYelkOptionKind::Choice:
	{
		// Stepping the preset cycles through its first four items, never to Custom.
		const int32 Count = Key == KeyPreset ? 4 : Row->NumItems();
		if (Count <= 0)
		{
			return;
		}
		// Computed in 64 bits because Delta may be any int32. From index 0 with four items, Delta
		// -1 gives 3 when wrapping and 0 otherwise.
		const int64 Wide = static_cast<int64>(Row->ValueIndex(Current)) + Delta;
		const int32 Stepped = static_cast<int32>(FMath::Clamp<int64>(Wide, MIN_int32 / 2, MAX_int32 / 2));
		const int32 NewIndex = bWrap ? WrapIndex(Stepped, Count) : FMath::Clamp(Stepped, 0, Count - 1);
		// Rows with ValueNumbers store the item's number; for the others the index itself is the
		// value.
		const double NewValue =
			Row->ValueNumbers.IsValidIndex(NewIndex) ? Row->ValueNumbers[NewIndex] : static_cast<double>(NewIndex);
		SetValue(Key, NewValue, World);
		break;
	}
	case EYelkOptionKind::Number:
		// SetValue rounds to the step and clamps, so stepping past either end stops at the limit.
		SetValue(Key, Current + static_cast<double>(Delta) * Row->Step, World);
		break;
	case EYelkOptionKind::Action:
		RunAction(Key, World);
		break;
	default:
		break;
	}
}

void FYelkSettings::RunAction(FName Key, UWorld* World)
{
	if (Key == FName(TEXT("defaults")))
	{
		for (const FYelkOptionDef& Row : Options)
		{
			if (Row.Key != KeyLanguage)
			{
				Values.Add(Row.Key, Row.Default);
			}
		}
		// The row defaults equal the Ultra column, so the quality level has to be 3 to match them.
		Values.Add(KeyQuality, 3.0);
		ApplyGraphics(World, true);
		Save();
	}
	else if (Key == FName(TEXT("autoDetect")))
	{
		RunAutoDetect(World);
	}
	else if (Key == FName(TEXT("ghostClear")))
	{
		DeleteAllGhosts();
	}
	else if (Key == FName(TEXT("loadReplay")))
	{
		ShowReplayList(World);
	}
}

// Setting a variable runs its callback at once. Without the flag, pushing rain would make
// OnWeatherCVarChanged read the old yelk.Snow and overwrite a new snow value before it is pushed.
void FYelkSettings::ApplyGameCVars()
{
	bPushingCVars = true;
	// Uses the console's priority, since a weaker write would be ignored after the player has
	// typed a value there.
	SetConsoleVariable(TEXT("yelk.Quality"), GetValue(KeyQuality), ECVF_SetByConsole);
	SetConsoleVariable(TEXT("yelk.Vegetation"), GetValue(TEXT("vegetation")), ECVF_SetByConsole);
	SetConsoleVariable(TEXT("yelk.Flowers"), GetValue(TEXT("flowers")), ECVF_SetByConsole);
	SetConsoleVariable(TEXT("yelk.Clouds"), GetValue(TEXT("clouds")), ECVF_SetByConsole);
	SetConsoleVariable(TEXT("yelk.Units"), GetValue(TEXT("units")), ECVF_SetByConsole);
	SetConsoleVariable(TEXT("yelk.FovScale"), GetValue(TEXT("fov")) * 0.01, ECVF_SetByConsole);
	SetConsoleVariable(TEXT("yelk.Rain"), GetValue(TEXT("rain")) * 0.01, ECVF_SetByConsole);
	SetConsoleVariable(TEXT("yelk.Snow"), GetValue(TEXT("snow")) * 0.01, ECVF_SetByConsole);
	bPushingCVars = false;
}

void FYelkSettings::OnQualityCVarChanged()
{
	if (bPushingCVars)
	{
		return;
	}
	const IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"));
	if (!Var)
	{
		return;
	}
	const int32 Quality = FMath::Clamp(Var->GetInt(), 0, 3);
	// Both must match: with a Custom preset at quality 2, setting yelk.Quality to 2 restores the
	// full High preset.
	if (Quality == IntValue(KeyQuality) && Quality == IntValue(KeyPreset))
	{
		return;
	}
	ApplyQualityPreset(Quality, nullptr);
}

void FYelkSettings::OnWeatherCVarChanged()
{
	if (bPushingCVars)
	{
		return;
	}
	// Turns a fraction into whole percent, 0.256 into 26. A missing variable returns the stored
	// value and so counts as unchanged.
	auto Percent = [](const TCHAR* Name, double Fallback) {
		const IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(Name);
		if (!Var)
		{
			return Fallback;
		}
		const double Fraction = static_cast<double>(Var->GetFloat());
		if (std::isnan(Fraction))
		{
			return 0.0;
		}
		return std::floor(FMath::Clamp(Fraction, 0.0, 1.0) * 100.0 + 0.5);
	};
	const double Rain = Percent(TEXT("yelk.Rain"), GetValue(TEXT("rain")));
	const double Snow = Percent(TEXT("yelk.Snow"), GetValue(TEXT("snow")));
	if (GetValue(TEXT("rain")) == Rain && GetValue(TEXT("snow")) == Snow)
	{
		return;
	}
	Values.Add(TEXT("rain"), Rain);
	Values.Add(TEXT("snow"), Snow);
	Save();
}
