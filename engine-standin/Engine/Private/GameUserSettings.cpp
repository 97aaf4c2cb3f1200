/*
 * Keeps user settings in memory: the setters store their value and append a line to a call log,
 * from which the calls and their order can be read back. The log, the availability, the HDR
 * support and the benchmark levels live in one process-wide state, which ResetStandin returns to
 * its defaults. Applying and saving only write to the log, so no display or disk is touched.
 */
#include "GameFramework/GameUserSettings.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	struct FStandinState
	{
		TArray<FString> Calls;
		bool bAvailable = true;
		bool bHDRSupported = false;
		// One level for each quality group, in the order in which RunHardwareBenchmark reads them.
		TArray<int32> Benchmark = { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3 };
		UGameUserSettings* Object = nullptr;
	};

	FStandinState& State()
	{
		// Built on first use, so callers in other static initialisers do not depend on
		// initialisation order.
		static FStandinState Instance;
		return Instance;
	}

	void Record(const FString& Line)
	{
		State().Calls.Add(Line);
	}

	const TCHAR* ModeName(EWindowMode::Type Mode)
	{
		switch (Mode)
		{
		case EWindowMode::Fullscreen: return TEXT("Fullscreen");
		case EWindowMode::WindowedFullscreen: return TEXT("WindowedFullscreen");
		case EWindowMode::Windowed: return TEXT("Windowed");
		default: return TEXT("Unknown");
		}
	}
}

// Returns one shared object, made on the first call and kept until ResetStandin. While
// availability is off the result is null even if the object exists; switching it on again brings
// back the same object with its values.
UGameUserSettings* UGameUserSettings::GetGameUserSettings()
{
	FStandinState& S = State();
	if (!S.bAvailable)
	{
		return nullptr;
	}
	if (!S.Object)
	{
		S.Object = NewObject<UGameUserSettings>();
		// The static state is invisible to the collector, so the root set is what keeps the object
		// alive.
		S.Object->AddToRoot();
	}
	return S.Object;
}

// Generates the setter for one quality group. SetShadowQuality(2) stores 2 in ShadowQuality and
// logs "SetShadowQuality 2"; the value is not clamped.
#define YELK_QUALITY_SETTER(Group)                                      \
	void UGameUserSettings::Set##Group##Quality(int32 Value)            \
	{                                                                   \
		Group##Quality = Value;                                         \
		Record(FString::Printf(TEXT("Set%sQuality %d"), TEXT(#Group), Value)); \
	}
YELK_QUALITY_SETTER(ViewDistance)
YELK_QUALITY_SETTER(AntiAliasing)
YELK_QUALITY_SETTER(Shadow)
YELK_QUALITY_SETTER(GlobalIllumination)
YELK_QUALITY_SETTER(Reflection)
YELK_QUALITY_SETTER(PostProcessing)
YELK_QUALITY_SETTER(Texture)
YELK_QUALITY_SETTER(VisualEffect)
YELK_QUALITY_SETTER(Foliage)
YELK_QUALITY_SETTER(Shading)
#undef YELK_QUALITY_SETTER

void UGameUserSettings::SetVSyncEnabled(bool bEnable)
{
	bUseVSync = bEnable;
	Record(FString::Printf(TEXT("SetVSyncEnabled %d"), bEnable ? 1 : 0));
}

void UGameUserSettings::SetFrameRateLimit(float NewLimit)
{
	FrameRateLimit = NewLimit;
	// No minimum of decimals is asked for, so a limit of 60 is logged as "SetFrameRateLimit 60".
	Record(TEXT("SetFrameRateLimit ") + FString::SanitizeFloat(NewLimit, 0));
}

void UGameUserSettings::SetFullscreenMode(EWindowMode::Type InFullscreenMode)
{
	FullscreenMode = InFullscreenMode;
	Record(FString(TEXT("SetFullscreenMode ")) + ModeName(InFullscreenMode));
}

void UGameUserSettings::SetScreenResolution(FIntPoint InResolution)
{
	Resolution = InResolution;
	Record(FString::Printf(TEXT("SetScreenResolution %dx%d"), InResolution.X, InResolution.Y));
}

void UGameUserSettings::ApplyNonResolutionSettings()
{
	Record(TEXT("ApplyNonResolutionSettings"));
}

void UGameUserSettings::ApplyResolutionSettings(bool bCheckForCommandLineOverrides)
{
	Record(FString::Printf(TEXT("ApplyResolutionSettings %d"), bCheckForCommandLineOverrides ? 1 : 0));
}

bool UGameUserSettings::SupportsHDRDisplayOutput() const
{
	return State().bHDRSupported;
}

void UGameUserSettings::EnableHDRDisplayOutput(bool bEnable, int32 DisplayNits)
{
	bHDREnabled = bEnable;
	Record(FString::Printf(TEXT("EnableHDRDisplayOutput %d %d"), bEnable ? 1 : 0, DisplayNits));
}

void UGameUserSettings::SaveSettings()
{
	Record(TEXT("SaveSettings"));
}

void UGameUserSettings::RunHardwareBenchmark(int32 WorkScale, float CPUMultiplier, float GPUMultiplier)
{
	Record(FString::Printf(TEXT("RunHardwareBenchmark %d %s %s"), WorkScale, *FString::SanitizeFloat(CPUMultiplier),
		*FString::SanitizeFloat(GPUMultiplier)));
	const TArray<int32>& L = State().Benchmark;
	// A list that is too short is filled up with 3: levels { 1, 2 } give view distance 1,
	// anti-aliasing 2 and the other eight groups 3. The fields are written directly, so the whole
	// run logs one line and no setter lines.
	auto Level = [&L](int32 Index) { return Index < L.Num() ? L[Index] : 3; };
	ViewDistanceQuality = Level(0);
	AntiAliasingQuality = Level(1);
	ShadowQuality = Level(2);
	GlobalIlluminationQuality = Level(3);
	ReflectionQuality = Level(4);
	PostProcessingQuality = Level(5);
	TextureQuality = Level(6);
	VisualEffectQuality = Level(7);
	FoliageQuality = Level(8);
	ShadingQuality = Level(9);
}

// Hands out the live log, not a copy: later calls add to it and ClearStandinCalls empties it under
// the reader.
const TArray<FString>& UGameUserSettings::GetStandinCalls()
{
	return State().Calls;
}

void UGameUserSettings::ClearStandinCalls()
{
	State().Calls.Empty();
}

void UGameUserSettings::SetStandinAvailable(bool bAvailable)
{
	State().bAvailable = bAvailable;
}

void UGameUserSettings::SetStandinHDRSupported(bool bSupported)
{
	State().bHDRSupported = bSupported;
}

void UGameUserSettings::SetStandinBenchmarkResult(const TArray<int32>& Levels)
{
	State().Benchmark = Levels;
}

void UGameUserSettings::ResetStandin()
{
	FStandinState& S = State();
	if (S.Object)
	{
		// Unrooted before it is marked, so the collector can take it. Pointers fetched earlier
		// must not be used after this; the next GetGameUserSettings makes a fresh object.
		S.Object->RemoveFromRoot();
		S.Object->MarkAsGarbage();
		S.Object = nullptr;
	}
	S.Calls.Empty();
	S.bAvailable = true;
	S.bHDRSupported = false;
	S.Benchmark = { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3 };
}
