// Graphics presets, display and engine settings: how the graphics, display
// and sound options become engine settings.
#include "Settings/YelkPresets.h"

#include "Common/YelkSwitches.h"

#include "Settings/YelkIniText.h"
#include "Loc/YelkLoc.h"
#include "Settings/YelkModule.h"
#include "Settings/YelkSettings.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/GameUserSettings.h"
#include "GenericPlatform/GenericApplication.h"
#include "HAL/IConsoleManager.h"
#include "Math/IntPoint.h"
#include "Misc/App.h"
#include "Misc/Paths.h"
#include "Widgets/SWindow.h"

#include <cmath>

namespace
{
	// Shadow option 0..4 to the engine's shadow quality.
	constexpr int32 ShadowQualityOf[5] = { 0, 1, 2, 2, 3 };
	// Anti-aliasing option 0..3 (Off, FXAA, TAA, TSR) to r.AntiAliasingMethod.
	constexpr int32 AntiAliasingMethodOf[4] = { 0, 1, 2, 4 };
	// Reflection option 0..2 (Off, Screen space, Lumen) to r.ReflectionMethod.
	constexpr int32 ReflectionMethodOf[3] = { 0, 2, 1 };
}

// The table is built on the first call and then shared, so the reference stays valid for the whole
// run. ApplyPresetRows picks one column by quality, and IsQualityPresetKey uses the same rows to
// tell which options belong to a preset.
const TArray<FYelkQualityPresetRow>& GetQualityPresets()
{
	static const TArray<FYelkQualityPresetRow> Rows = {
		{ TEXT("screenPct"), { 100, 100, 100, 100 } },
		{ TEXT("aa"), { 1, 2, 3, 3 } },
		{ TEXT("shadows"), { 2, 2, 3, 4 } },
		{ TEXT("gi"), { 0, 0, 2, 2 } },
		{ TEXT("reflections"), { 0, 1, 2, 2 } },
		{ TEXT("rayTracing"), { 0, 0, 1, 1 } },
		{ TEXT("textures"), { 1, 2, 3, 3 } },
		{ TEXT("postProcess"), { 0, 1, 2, 3 } },
		{ TEXT("effects"), { 0, 1, 2, 3 } },
		{ TEXT("viewDist"), { 1, 2, 3, 3 } },
		{ TEXT("vegetation"), { 1, 2, 2, 2 } },
		{ TEXT("flowers"), { 0, 1, 1, 1 } },
		{ TEXT("clouds"), { 1, 1, 2, 2 } },
		{ TEXT("motionBlur"), { 0, 0, 0, 1 } },
		{ TEXT("bloom"), { 0, 1, 1, 1 } },
	};
	return Rows;
}

// `preset` and `quality` are not among the rows, so this returns false for them. SetValue relies
// on the answer to decide whether a change by hand turns the preset into Custom.
bool IsQualityPresetKey(FName Key)
{
	return GetQualityPresets().ContainsByPredicate([&Key](const FYelkQualityPresetRow& Row) { return Key == FName(Row.Key); });
}

// Returns a reference because FYelkSettings::Get writes the state through it and
// DestroyInstanceForTests resets it. NeedsRestartForRayTracing reads it.
EYelkRayTracingAtStart& RayTracingAtStart()
{
	static EYelkRayTracingAtStart State = EYelkRayTracingAtStart::Undecided;
	return State;
}

// A variable that is not registered, or a NaN value, changes nothing. The engine also ignores the
// write when the variable was last set with a higher priority than SetBy.
void SetConsoleVariable(const TCHAR* Name, double Value, EConsoleVariableFlags SetBy)
{
	IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(Name);
	if (!Var || std::isnan(Value))
	{
		return;
	}
	// The value travels as text, so whole numbers are printed without decimals: 3.0 goes out as
	// "3" and -1.0 as "-1", while 0.85 keeps its fraction through YelkNumberText.
	const double Nearest = std::floor(Value + 0.5);
	const FString Text = std::fabs(Value - Nearest) <= 1e-8 ? FString::Printf(TEXT("%.0f"), Nearest) : YelkNumberText(Value);
	Var->Set(*Text, SetBy);
}

// Writes into Values directly: going through SetValue would mark the preset as Custom, apply the
// graphics and save once per row.
void FYelkSettings::ApplyPresetRows(int32 Quality)
{
	// Q indexes the four columns of every row, so it must stay within 0..3.
	const int32 Q = FMath::Clamp(Quality, 0, 3);
	for (const FYelkQualityPresetRow& Row : GetQualityPresets())
	{
		Values.Add(FName(Row.Key), Row.Values[Q]);
	}
	Values.Add(TEXT("preset"), static_cast<double>(Q));
	Values.Add(TEXT("quality"), static_cast<double>(Q));
}

void FYelkSettings::ApplyQualityPreset(int32 Quality, UWorld* World)
{
	ApplyPresetRows(Quality);
	ApplyGraphics(World, false);
	Save();
}

// Pushes the whole store to the engine, whichever option changed. The direct variable writes come
// after ApplyNonResolutionSettings, because its quality groups set some of the same variables and
// the option's own value has to land last.
void FYelkSettings::ApplyGraphics(UWorld* World, bool bDisplayChanged)
{
	ApplyGameCVars();

	const int32 Quality = IntValue(TEXT("quality"));
	const int32 Aa = IntValue(TEXT("aa"));
	const int32 Shadows = IntValue(TEXT("shadows"));
	const int32 Gi = IntValue(TEXT("gi"));
	const int32 Reflections = IntValue(TEXT("reflections"));
	const int32 PostProcess = IntValue(TEXT("postProcess"));
	const int32 Effects = IntValue(TEXT("effects"));
	const bool bVSync = IntValue(TEXT("vsync")) != 0;
	const int32 FpsLimit = IntValue(TEXT("fpsLimit"));

	// Without user settings only this block is skipped; the console variables, the volume and the
	// game speed are still applied.
	if (UGameUserSettings* User = UGameUserSettings::GetGameUserSettings())
	{
		User->SetViewDistanceQuality(IntValue(TEXT("viewDist")));
		User->SetAntiAliasingQuality(Aa);
		// Options 2 and 3 both give engine quality 2. What separates them is
		// r.Shadow.Virtual.Enable further down, which is on from option 3.
		User->SetShadowQuality(ShadowQualityOf[FMath::Clamp(Shadows, 0, 4)]);
		// The option only says off or on here; the level comes from `quality`. Gi 1 at quality 1
		// gives 2, and at quality 3 gives 3. Gi 1 and 2 differ only in r.Lumen.HardwareRayTracing.
		User->SetGlobalIlluminationQuality(Gi == 0 ? 0 : (Quality >= 3 ? 3 : 2));
		// When reflections are on, qualities 0, 1, 2 and 3 give levels 1, 1, 2 and 3, so a low
		// preset level cannot switch them off.
		User->SetReflectionQuality(Reflections == 0 ? 0 : (Quality >= 3 ? 3 : FMath::Clamp(Quality, 1, 2)));
		User->SetPostProcessingQuality(PostProcess);
		User->SetTextureQuality(IntValue(TEXT("textures")));
		User->SetVisualEffectQuality(Effects);
		User->SetFoliageQuality(FMath::Clamp(IntValue(TEXT("vegetation")), 0, 3));
		User->SetShadingQuality(Effects);
		User->SetVSyncEnabled(bVSync);
		User->SetFrameRateLimit(static_cast<float>(FpsLimit));
		User->ApplyNonResolutionSettings();
		if (bDisplayChanged)
		{
			ApplyDisplayMode();
		}
	}

	const int32 DepthOfField = PostProcess >= 1 ? 2 : 0;
	SetConsoleVariable(TEXT("r.VSync"), bVSync ? 1 : 0);
	SetConsoleVariable(TEXT("t.MaxFPS"), FpsLimit);
	SetConsoleVariable(TEXT("r.ScreenPercentage"), GetValue(TEXT("screenPct")));
	SetConsoleVariable(TEXT("r.AntiAliasingMethod"), AntiAliasingMethodOf[FMath::Clamp(Aa, 0, 3)]);
	SetConsoleVariable(TEXT("r.Shadow.Virtual.Enable"), Shadows > 2 ? 1 : 0);
	SetConsoleVariable(TEXT("r.DynamicGlobalIlluminationMethod"), Gi > 0 ? 1 : 0);
	SetConsoleVariable(TEXT("r.Lumen.HardwareRayTracing"), Gi == 2 ? 1 : 0);
	SetConsoleVariable(TEXT("r.ReflectionMethod"), ReflectionMethodOf[FMath::Clamp(Reflections, 0, 2)]);
	SetConsoleVariable(TEXT("r.MotionBlurQuality"), IntValue(TEXT("motionBlur")) != 0 ? 4 : 0);
	SetConsoleVariable(TEXT("r.BloomQuality"), IntValue(TEXT("bloom")) == 0 ? 0 : (PostProcess >= 2 ? 5 : 4));
	// Needs both values. `quality` keeps the level of the last preset, so after the Web preset,
	// raising `effects` to 3 by hand still leaves the fog off.
	SetConsoleVariable(TEXT("r.VolumetricFog"), (Quality >= 1 && Effects >= 2) ? 1 : 0);
	SetConsoleVariable(TEXT("r.AmbientOcclusionLevels"), (Quality >= 1 && PostProcess >= 1) ? -1 : 0);
	SetConsoleVariable(TEXT("r.DepthOfFieldQuality"), DepthOfField);
	SetConsoleVariable(TEXT("r.LensFlareQuality"), DepthOfField);
	// Runs only for screen space reflections: qualities 0, 1, 2 and 3 give 2, 2, 3 and 4.
	SetConsoleVariable(TEXT("r.SSR.Quality"), Reflections == 1 ? FMath::Max(FMath::Min(Quality + 1, 4), 2) : 0);
	SetConsoleVariable(TEXT("r.RayTracing.Shadows"), 0);
	SetConsoleVariable(TEXT("r.EyeAdaptationQuality"), 2);

	FApp::SetVolumeMultiplier(static_cast<float>(GetValue(TEXT("sndMaster")) * 0.01));

	// World is null when the change comes from the yelk.Quality console variable; the game speed
	// then stays as it was.
	if (World)
	{
		SetWorldTimeDilation(World, static_cast<float>(FMath::Clamp(GetValue(TEXT("speed")), 0.1, 5.0)));
	}
}

// Chooses the monitor first, then the size, then hands both to the engine. The size depends on the
// monitor's dimensions, so this order matters.
void FYelkSettings::ApplyDisplayMode()
{
	UGameUserSettings* User = UGameUserSettings::GetGameUserSettings();
	if (!User)
	{
		return;
	}
	const double ModeValue = GetValue(TEXT("windowMode"));
	EWindowMode::Type Mode = EWindowMode::Windowed;
	if (ModeValue == 1.0)
	{
		Mode = EWindowMode::WindowedFullscreen;
	}
	else if (ModeValue == 2.0)
	{
		Mode = EWindowMode::Fullscreen;
	}

	FDisplayMetrics Metrics;
	FDisplayMetrics::RebuildDisplayMetrics(Metrics);
	FIntPoint Screen(Metrics.PrimaryDisplayWidth, Metrics.PrimaryDisplayHeight);
	const int32 Monitor = IntValue(TEXT("monitor"));
	// Monitor counts from 1, so 2 reads MonitorInfo[1]. The value 0 keeps the primary display's
	// size and does not move the window.
	if (Monitor >= 1 && Monitor <= Metrics.MonitorInfo.Num())
	{
		const FMonitorInfo& Info = Metrics.MonitorInfo[Monitor - 1];
		Screen = FIntPoint(Info.NativeWidth, Info.NativeHeight);
		// The mode change below happens on the monitor the window is on:
		// first onto that monitor, windowed, just inside its work area.
		const TSharedPtr<SWindow> Window = GEngine != nullptr && GEngine->GameViewport != nullptr ? GEngine->GameViewport->GetWindow() : nullptr;
		if (Window.IsValid())
		{
			if (Mode != EWindowMode::Windowed)
			{
				Window->SetWindowMode(EWindowMode::Windowed);
			}
			Window->MoveWindowTo(FVector2D(Info.WorkArea.Left + 40, Info.WorkArea.Top + 40));
		}
	}
	else if (Monitor > Metrics.MonitorInfo.Num())
	{
		UE_LOG(LogYelkSettings, Log, TEXT("display %d of %d is not there: the primary display, the window stays where it is"), Monitor,
			Metrics.MonitorInfo.Num());
	}

	const double Resolution = GetValue(TEXT("resolution"));
	FIntPoint Size = Screen;
	// The resolution is packed as width * 10000 + height: 19201080 splits into 1920 and 1080. A
	// value of 0 keeps the size of the screen.
	if (Resolution > 0.0)
	{
		const double Whole = std::trunc(Resolution);
		Size = FIntPoint(YelkTruncToInt32(Whole / 10000.0), YelkTruncToInt32(std::fmod(Whole, 10000.0)));
	}
	// A borderless window covers its screen, so a chosen resolution is ignored in this mode.
	if (Mode == EWindowMode::WindowedFullscreen)
	{
		Size = Screen;
	}
	else if (Mode == EWindowMode::Windowed && !(Resolution > 0.0))
	{
		// A window without a chosen resolution takes four fifths of the screen, each side capped
		// on its own: 1920x1080 gives 1536x864, 2560x1440 gives 1600x900. The multiplication is
		// done in 64 bits so it cannot overflow.
		const int64 Width = 4 * static_cast<int64>(Screen.X) / 5;
		const int64 Height = 4 * static_cast<int64>(Screen.Y) / 5;
		Size = FIntPoint(static_cast<int32>(Width < 1600 ? Width : 1600), static_cast<int32>(Height < 900 ? Height : 900));
	}

	User->SetScreenResolution(Size);
	User->SetFullscreenMode(Mode);
	// The two setters above only store the wanted size and mode; this call makes the change. The
	// false argument skips the check for command line overrides.
	User->ApplyResolutionSettings(false);
	if (User->SupportsHDRDisplayOutput())
	{
		User->EnableHDRDisplayOutput(IntValue(TEXT("hdr")) != 0, 1000);
	}
	if (!bSaveDisabled)
	{
		User->SaveSettings();
	}
}

void FYelkSettings::ApplyStartupDisplay(UWorld* World)
{
	int32 ResX = 0;
	const bool bEngineOverride = YelkSwitch(TEXT("windowed")) || YelkSwitch(TEXT("fullscreen")) || YelkSwitchValue(TEXT("ResX="), ResX);
	// The window is touched only on the first call, and not when the command line already chose a
	// mode or width or when saving is disabled.
	const bool bDisplay = !bDisplayApplied && !bEngineOverride && !bSaveDisabled;
	ApplyGraphics(World, bDisplay);
	// Set even when the display step was skipped, so later calls apply the graphics only.
	bDisplayApplied = true;
}

// Returns the quality applied, or -1 without user settings, in which case nothing changes.
int32 FYelkSettings::RunAutoDetect(UWorld* World)
{
	UGameUserSettings* User = UGameUserSettings::GetGameUserSettings();
	if (!User)
	{
		return -1;
	}
	User->RunHardwareBenchmark(10, 1.0f, 1.0f);
	// The benchmark leaves its levels in the user settings, and the weakest of these five groups
	// decides: levels 3, 3, 2, 3 and 1 select preset 1. ApplyQualityPreset then replaces the
	// separate levels with that preset's.
	const int32 Lowest = FMath::Min(FMath::Min(FMath::Min(User->GetVisualEffectQuality(), User->GetPostProcessingQuality()),
										FMath::Min(User->GetReflectionQuality(), User->GetGlobalIlluminationQuality())),
		User->GetShadowQuality());
	const int32 Quality = FMath::Clamp(Lowest, 0, 3);
	if (const FYelkOptionDef* Preset = FindOption(TEXT("preset")))
	{
		GpuStatus = FYelkLoc::Text(TEXT("gpu.benchmark_result"), TEXT("benchmark:")) + TEXT(" ") + GetValueName(*Preset, Quality);
	}
	ApplyQualityPreset(Quality, World);
	return Quality;
}

// The order is quality, vegetation, flowers, clouds; a fresh Ultra preset gives "3/2/1/2".
FString FYelkSettings::GetQualitySummary() const
{
	return FString::Printf(TEXT("%d/%d/%d/%d"), IntValue(TEXT("quality")), IntValue(TEXT("vegetation")),
		IntValue(TEXT("flowers")), IntValue(TEXT("clouds")));
}

// Compares with the state at the start, so switching the option on and back off needs no restart.
bool FYelkSettings::NeedsRestartForRayTracing() const
{
	const EYelkRayTracingAtStart AtStart = RayTracingAtStart();
	if (AtStart == EYelkRayTracingAtStart::Undecided)
	{
		return false;
	}
	return (GetValue(TEXT("rayTracing")) != 0.0) != (AtStart == EYelkRayTracingAtStart::On);
}

// Only fills the buffer. Off always fills it; on does so when forced or when the buffer already
// has a path, so that switching off and on again replaces the earlier r.RayTracing=0 text.
void FYelkSettings::SyncRayTracingToEngineIni(bool bOn, bool bForced)
{
	FYelkEngineIniBuffer& Buffer = GetEngineIniBuffer();
	if (bOn && !bForced && Buffer.Path.IsEmpty())
	{
		return;
	}
	Buffer.Path = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::GeneratedConfigDir(), TEXT("Windows"), TEXT("Engine.ini")));
	Buffer.Text = bOn ? FString(TEXT("[SystemSettings]\r\nr.RayTracing=1\r\n")) : FString(TEXT("[SystemSettings]\r\nr.RayTracing=0\r\n"));
}
