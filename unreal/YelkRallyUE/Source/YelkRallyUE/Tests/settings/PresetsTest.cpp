/*
 * Checks that what the settings store holds reaches the engine. The tests take a store from
 * Make(), change it through a preset, a single option or its value map, and then read the traces:
 * logged console variable writes, recorded game user settings calls, the world's time dilation,
 * the volume multiplier and the Engine.ini text kept for exit. The two logs go on growing, so a
 * test clears the one it reads right before the step it measures. A second store within one test
 * needs DestroyInstanceForTests() first.
 */
#include "SettingsFixture.h"

namespace
{
	// The 17 engine variables the store writes, in the order of writing. Sixteen start with "r."
	// and one with "t.", which is where the counts of 16 and 15 further down come from.
	const TCHAR* const EngineVars[] = { TEXT("r.VSync"), TEXT("t.MaxFPS"), TEXT("r.ScreenPercentage"),
		TEXT("r.AntiAliasingMethod"), TEXT("r.Shadow.Virtual.Enable"), TEXT("r.DynamicGlobalIlluminationMethod"),
		TEXT("r.Lumen.HardwareRayTracing"), TEXT("r.ReflectionMethod"), TEXT("r.MotionBlurQuality"), TEXT("r.BloomQuality"),
		TEXT("r.VolumetricFog"), TEXT("r.AmbientOcclusionLevels"), TEXT("r.DepthOfFieldQuality"), TEXT("r.LensFlareQuality"),
		TEXT("r.SSR.Quality"), TEXT("r.RayTracing.Shadows"), TEXT("r.EyeAdaptationQuality") };

	// Makes a pointer that serves only as an identity under which a time dilation is stored and
	// read back. No world lies behind the address, so nothing may dereference it.
	UWorld* FakeWorld(uintptr_t Address)
	{
		return reinterpret_cast<UWorld*>(Address);
	}
}

TEST_F(SettingsTest, PresetsWriteTheirConsoleVariablesInOrder)
{
	FYelkSettings& S = Make();
	// Creating the store already pushes the variables, so without this clear the writes of Make()
	// would stand before those of the preset.
	YelkConsoleLog::Clear();
	S.ApplyQualityPreset(0, nullptr);
	// An empty prefix selects the whole log. One joined string checks names, values, order and the
	// absence of double writes together, so a newly written variable must be added here at its
	// place in the order.
	EXPECT_EQ(Joined(Writes(TEXT(""))),
		"yelk.Quality=0 yelk.Vegetation=1 yelk.Flowers=0 yelk.Clouds=1 yelk.Units=0 yelk.FovScale=1 yelk.Rain=0 yelk.Snow=0 "
		"r.VSync=1 t.MaxFPS=0 r.ScreenPercentage=100 r.AntiAliasingMethod=1 r.Shadow.Virtual.Enable=0 "
		"r.DynamicGlobalIlluminationMethod=0 r.Lumen.HardwareRayTracing=0 r.ReflectionMethod=0 r.MotionBlurQuality=0 "
		"r.BloomQuality=0 r.VolumetricFog=0 r.AmbientOcclusionLevels=0 r.DepthOfFieldQuality=0 r.LensFlareQuality=0 "
		"r.SSR.Quality=0 r.RayTracing.Shadows=0 r.EyeAdaptationQuality=2");

	YelkConsoleLog::Clear();
	S.ApplyQualityPreset(3, nullptr);
	// The "r." prefix leaves out the yelk.* variables and t.MaxFPS; what remains are the 16 engine
	// variables in the same order as for preset 0.
	EXPECT_EQ(Joined(Writes(TEXT("r."))),
		"r.VSync=1 r.ScreenPercentage=100 r.AntiAliasingMethod=4 r.Shadow.Virtual.Enable=1 "
		"r.DynamicGlobalIlluminationMethod=1 r.Lumen.HardwareRayTracing=1 r.ReflectionMethod=1 r.MotionBlurQuality=4 "
		"r.BloomQuality=5 r.VolumetricFog=1 r.AmbientOcclusionLevels=-1 r.DepthOfFieldQuality=2 r.LensFlareQuality=2 "
		"r.SSR.Quality=0 r.RayTracing.Shadows=0 r.EyeAdaptationQuality=2");
	// Reads the variable itself and not the log, to see that the minus sign survives up to the
	// integer the engine reads.
	EXPECT_EQ(Var(TEXT("r.AmbientOcclusionLevels"))->GetInt(), -1);

	YelkConsoleLog::Clear();
	S.ApplyQualityPreset(1, nullptr);
	// No other name in EngineVars begins with "r.B", so this short prefix picks out bloom alone.
	// The value lies between the 0 of preset 0 and the 5 of preset 3.
	EXPECT_EQ(Joined(Writes(TEXT("r.B"))), "r.BloomQuality=4") << "bloom on with post-processing Medium";
	EXPECT_EQ(Joined(Writes(TEXT("r.SSR"))), "r.SSR.Quality=2") << "screen-space reflections at quality 1";
	// The line ends on both sides make this match a whole line, so a longer key or number cannot
	// pass for it.
	EXPECT_TRUE(ReadBytes(SettingsFile()).find("\r\npreset=1.0\r\n") != std::string::npos) << "a preset saves";
}

TEST_F(SettingsTest, EngineValuesFollowTheOptions)
{
	FYelkSettings& S = Make();
	struct FCase
	{
		double Reflections, Quality, ScreenPct, FpsLimit;
		const char* Expected;
	};
	// With reflections at 1 the screen-space quality rises with the quality option: 0 gives 2, 2
	// gives 3 and 3 gives 4. The remaining rows check that 72.5 percent keeps its fraction and
	// that a frame limit is passed on as it is.
	const FCase Cases[] = {
		{ 1, 0, 100, 0, "r.SSR.Quality=2" },
		{ 1, 3, 100, 0, "r.SSR.Quality=4" },
		{ 1, 2, 100, 0, "r.SSR.Quality=3" },
		{ 2, 2, 85, 0, "r.ScreenPercentage=85" },
		{ 2, 2, 72.5, 0, "r.ScreenPercentage=72.5" },
		{ 2, 2, 100, 144, "t.MaxFPS=144" },
	};
	for (const FCase& Case : Cases)
	{
		// Writing into the map goes round SetValue, so nothing is applied until ApplyGraphics
		// runs. Each row sets the same four keys and thus inherits nothing from the row before.
		S.Values.Add(TEXT("reflections"), Case.Reflections);
		S.Values.Add(TEXT("quality"), Case.Quality);
		S.Values.Add(TEXT("screenPct"), Case.ScreenPct);
		S.Values.Add(TEXT("fpsLimit"), Case.FpsLimit);
		YelkConsoleLog::Clear();
		S.ApplyGraphics(nullptr, false);
		EXPECT_NE(Joined(Writes(TEXT(""))).find(Case.Expected), std::string::npos) << Case.Expected;
	}
	// The last row set the limit to 144, and the variable must still hold it after the loop.
	EXPECT_FLOAT_EQ(Var(TEXT("t.MaxFPS"))->GetFloat(), 144.0f);
}

TEST_F(SettingsTest, MissingEngineVariablesAreSkipped)
{
	FYelkSettings& S = Make();
	IConsoleManager::Get().UnregisterConsoleObject(TEXT("r.VSync"), true);
	YelkConsoleLog::Clear();
	S.ApplyGraphics(nullptr, false);
	EXPECT_EQ(Writes(TEXT("r.VSync")).Num(), 0);
	// Sixteen "r." names less the unregistered r.VSync make 15, so one missing variable does not
	// end the pass early.
	EXPECT_EQ(Writes(TEXT("r.")).Num(), 15) << "the other variables are still written";
	// The console manager is shared by the whole process, so the variable is registered again for
	// later tests. The loop below then confirms that the full set of names is back.
	IConsoleManager::Get().RegisterConsoleVariable(TEXT("r.VSync"), 0, TEXT(""));
	for (const TCHAR* Name : EngineVars)
	{
		EXPECT_NE(Var(Name), nullptr) << FString(Name).ToUtf8();
	}
}

TEST_F(SettingsTest, GameUserSettingsGetTheScalabilityLevels)
{
	FYelkSettings& S = Make();
	UGameUserSettings::ClearStandinCalls();
	S.ApplyQualityPreset(1, nullptr);
	// A copy, because the recorded calls are cleared again further down while this list stands for
	// the first preset only.
	const TArray<FString> Calls = UGameUserSettings::GetStandinCalls();
	// ApplyNonResolutionSettings has to come last: the setters before it only store levels, and
	// this call is what puts them into effect.
	EXPECT_EQ(FString::Join(Calls, TEXT("|")).ToU16(),
		u"SetViewDistanceQuality 2|SetAntiAliasingQuality 2|SetShadowQuality 2|SetGlobalIlluminationQuality 0|"
		u"SetReflectionQuality 1|SetPostProcessingQuality 1|SetTextureQuality 2|SetVisualEffectQuality 1|"
		u"SetFoliageQuality 2|SetShadingQuality 1|SetVSyncEnabled 1|SetFrameRateLimit 0|ApplyNonResolutionSettings");

	UGameUserSettings::ClearStandinCalls();
	S.ApplyQualityPreset(3, nullptr);
	EXPECT_TRUE(UGameUserSettings::GetStandinCalls().Contains(TEXT("SetShadowQuality 3")));
	EXPECT_TRUE(UGameUserSettings::GetStandinCalls().Contains(TEXT("SetGlobalIlluminationQuality 3")));
	EXPECT_TRUE(UGameUserSettings::GetStandinCalls().Contains(TEXT("SetReflectionQuality 3")));

	// From here on the store finds no game user settings. It must still write its console
	// variables, and a benchmark, which needs that object, reports -1 in place of a level.
	UGameUserSettings::SetStandinAvailable(false);
	YelkConsoleLog::Clear();
	S.ApplyGraphics(nullptr, true);
	EXPECT_EQ(Writes(TEXT("r.")).Num(), 16) << "without game user settings the variables are still written";
	EXPECT_EQ(S.RunAutoDetect(nullptr), -1);
}

TEST_F(SettingsTest, GameSpeedAndVolumeReachTheEngine)
{
	FYelkSettings& S = Make();
	UWorld* World = FakeWorld(0x1000);
	S.SetValue(TEXT("speed"), 1.05, World);
	EXPECT_FLOAT_EQ(GetWorldTimeDilation(World), 1.05f);
	// The dilation belongs to a world, so a call without one has nothing to write to and the 1.05
	// from before stays.
	S.SetValue(TEXT("speed"), 0.5, nullptr);
	EXPECT_FLOAT_EQ(GetWorldTimeDilation(World), 1.05f) << "without a world the speed changes nothing";
	// Placed in the map directly, 9.0 reaches ApplyGraphics as it is. The expected 5.0 shows that
	// the speed is limited when it is applied too, not only when an option is set.
	S.Values.Add(TEXT("speed"), 9.0);
	S.ApplyGraphics(World, false);
	EXPECT_FLOAT_EQ(GetWorldTimeDilation(World), 5.0f);
	// The option is a percentage and the engine wants a factor: 35 becomes 0.35.
	S.SetValue(TEXT("sndMaster"), 35, nullptr);
	EXPECT_FLOAT_EQ(FApp::GetVolumeMultiplier(), 0.35f);
	// The volume multiplier is global to the process, so full volume is restored for the tests
	// that follow.
	S.SetValue(TEXT("sndMaster"), 100, nullptr);
}

TEST_F(SettingsTest, DisplayModeSizes)
{
	// Sets up two monitors: a primary one of the given size, which is also the desktop size, and a
	// second one fixed at 1280x1024 so that the two can be told apart in the results.
	auto Desktop = [](int32 Width, int32 Height) {
		FDisplayMetrics Metrics;
		Metrics.PrimaryDisplayWidth = Width;
		Metrics.PrimaryDisplayHeight = Height;
		FMonitorInfo Primary;
		Primary.Name = TEXT("Main");
		Primary.NativeWidth = Width;
		Primary.NativeHeight = Height;
		Primary.bIsPrimary = true;
		FMonitorInfo Side;
		Side.Name = TEXT("Side");
		Side.NativeWidth = 1280;
		Side.NativeHeight = 1024;
		Metrics.MonitorInfo = { Primary, Side };
		FDisplayMetrics::SetStandinDisplayMetrics(Metrics);
	};
	struct FCase
	{
		int32 Width, Height;
		double WindowMode, Resolution, Monitor;
		const char16_t* Expected;
	};
	// A resolution is one number, width times 10000 plus height: 19201080 is 1920x1080, and 0
	// leaves the choice to the store. Windowed then takes a size below the desktop, 1600x900 on
	// 2560x1440 but 1280x720 on 1600x900. WindowedFullscreen ignores the chosen resolution and
	// takes the desktop's. Monitor counts from 1, with 0 for the primary; 3 is past the list of
	// two and falls back to the primary. The unknown window mode 7 acts as windowed.
	const FCase Cases[] = {
		{ 2560, 1440, 2, 19201080, 0, u"SetScreenResolution 1920x1080|SetFullscreenMode Fullscreen" },
		{ 2560, 1440, 0, 0, 0, u"SetScreenResolution 1600x900|SetFullscreenMode Windowed" },
		{ 1600, 900, 0, 0, 0, u"SetScreenResolution 1280x720|SetFullscreenMode Windowed" },
		{ 2560, 1440, 0, 19201080, 0, u"SetScreenResolution 1920x1080|SetFullscreenMode Windowed" },
		{ 2560, 1440, 1, 19201080, 0, u"SetScreenResolution 2560x1440|SetFullscreenMode WindowedFullscreen" },
		{ 2560, 1440, 2, 0, 2, u"SetScreenResolution 1280x1024|SetFullscreenMode Fullscreen" },
		{ 2560, 1440, 2, 0, 3, u"SetScreenResolution 2560x1440|SetFullscreenMode Fullscreen" },
		{ 2560, 1440, 7, 0, 0, u"SetScreenResolution 1600x900|SetFullscreenMode Windowed" },
	};
	FYelkSettings& S = Make();
	for (const FCase& Case : Cases)
	{
		Desktop(Case.Width, Case.Height);
		S.Values.Add(TEXT("windowMode"), Case.WindowMode);
		S.Values.Add(TEXT("resolution"), Case.Resolution);
		S.Values.Add(TEXT("monitor"), Case.Monitor);
		UGameUserSettings::ClearStandinCalls();
		S.ApplyDisplayMode();
		const TArray<FString>& Calls = UGameUserSettings::GetStandinCalls();
		// Ends the test if calls are missing, since the lines below index the list. Four is the
		// least at which the last call is a different one from Calls[2].
		ASSERT_GE(Calls.Num(), 4);
		EXPECT_EQ((Calls[0] + TEXT("|") + Calls[1]).ToU16(), Case.Expected);
		// Size and mode must be set before this call, as it applies what they stored.
		EXPECT_EQ(Calls[2].ToU16(), u"ApplyResolutionSettings 0");
		EXPECT_EQ(Calls.Last().ToU16(), u"SaveSettings");
	}

	UGameUserSettings::SetStandinHDRSupported(true);
	S.Values.Add(TEXT("hdr"), 1.0);
	UGameUserSettings::ClearStandinCalls();
	// Turning saving off must hold back the engine's own settings file as well, while the display,
	// HDR included, is still applied.
	S.bSaveDisabled = true;
	S.ApplyDisplayMode();
	EXPECT_TRUE(UGameUserSettings::GetStandinCalls().Contains(TEXT("EnableHDRDisplayOutput 1 1000")));
	EXPECT_FALSE(UGameUserSettings::GetStandinCalls().Contains(TEXT("SaveSettings"))) << "no engine save while saving is off";
}

TEST_F(SettingsTest, OnlyDisplayOptionsChangeTheDisplay)
{
	FYelkSettings& S = Make();
	for (const TCHAR* Key : { TEXT("windowMode"), TEXT("resolution"), TEXT("monitor"), TEXT("hdr"), TEXT("vsync") })
	{
		UGameUserSettings::ClearStandinCalls();
		S.StepValue(Key, 1, true, nullptr);
		// SetFullscreenMode serves as the mark of a display change, since ApplyDisplayMode issues
		// it for each window mode. Only the start is compared because the mode's name follows.
		const bool bDisplay = UGameUserSettings::GetStandinCalls().ContainsByPredicate(
			[](const FString& Call) { return Call.StartsWith(TEXT("SetFullscreenMode")); });
		// VSync is the counterexample: it must take effect without the display mode being set
		// again.
		EXPECT_EQ(bDisplay, FString(Key) != TEXT("vsync")) << FString(Key).ToUtf8();
	}
}

TEST_F(SettingsTest, StartupDisplayRunsOnceAndYieldsToEngineSwitches)
{
	auto DisplayApplied = [] {
		return UGameUserSettings::GetStandinCalls().ContainsByPredicate(
			[](const FString& Call) { return Call.StartsWith(TEXT("SetFullscreenMode")); });
	};
	{
		FYelkSettings& S = Make();
		UGameUserSettings::ClearStandinCalls();
		S.ApplyStartupDisplay(nullptr);
		EXPECT_TRUE(DisplayApplied());
		// Cleared so that the second call is judged alone. It must leave the display as it is but
		// still apply the graphics settings.
		UGameUserSettings::ClearStandinCalls();
		S.ApplyStartupDisplay(nullptr);
		EXPECT_FALSE(DisplayApplied()) << "once per process";
		EXPECT_TRUE(UGameUserSettings::GetStandinCalls().Contains(TEXT("ApplyNonResolutionSettings")));
	}
	for (const TCHAR* Line : { TEXT("-windowed"), TEXT("-fullscreen"), TEXT("ResX=800"), TEXT("YelkScreen=menu") })
	{
		// The once-only flag lives in the store, so each command line needs a new store to start
		// from.
		FYelkSettings::DestroyInstanceForTests();
		FCommandLine::Set(Line);
		FYelkSettings& S = Make();
		UGameUserSettings::ClearStandinCalls();
		S.ApplyStartupDisplay(nullptr);
		EXPECT_FALSE(DisplayApplied()) << FString(Line).ToUtf8();
		// The flag is set although nothing was applied: a switch on the command line uses up the
		// startup step and does not merely put it off.
		EXPECT_TRUE(S.bDisplayApplied);
		if (FString(Line) == TEXT("-windowed"))
		{
			S.SetValue(TEXT("windowMode"), 2, nullptr);
			EXPECT_TRUE(DisplayApplied()) << "a later menu change does apply the display";
		}
	}
}

TEST_F(SettingsTest, AutoDetectPicksTheLowestBenchmarkLevel)
{
	FYelkSettings& S = Make();
	// The ten levels stand in the order of the setter calls listed above, from view distance to
	// shading. All 4 is above the highest preset, so the result is held at 3.
	UGameUserSettings::SetStandinBenchmarkResult({ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4 });
	EXPECT_EQ(S.RunAutoDetect(nullptr), 3);
	EXPECT_EQ(S.GetValue(TEXT("preset")), 3.0);
	EXPECT_EQ(S.GpuStatus.ToU16(), u"benchmark: Ultra");
	EXPECT_TRUE(UGameUserSettings::GetStandinCalls().Contains(TEXT("RunHardwareBenchmark 10 1.0 1.0")));

	// View distance, anti-aliasing, textures, foliage and shading do not count.
	UGameUserSettings::SetStandinBenchmarkResult({ 0, 0, 3, 2, 3, 3, 0, 3, 0, 0 });
	// Stepping the autoDetect row runs the benchmark as a direct call does. Of the levels that
	// count, shadows 3, global illumination 2, reflections 3, post-processing 3 and effects 3, the
	// lowest is 2.
	S.StepValue(TEXT("autoDetect"), 1, false, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 2.0);

	// Only shadows are at 0 here, and that alone pulls the result down to preset 0.
	UGameUserSettings::SetStandinBenchmarkResult({ 3, 3, 0, 3, 3, 3, 3, 3, 3, 3 });
	EXPECT_EQ(S.RunAutoDetect(nullptr), 0);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 0.0);
	// The benchmark level picks a preset and is not copied into the options: shadows become 2, the
	// preset's own value, although their measured level was 0.
	EXPECT_EQ(S.GetValue(TEXT("shadows")), 2.0);
	EXPECT_TRUE(S.GetOptionValueText(*S.FindOption(TEXT("gpuInfo"))).EndsWith(TEXT("benchmark: Web – low-end hardware")));
}

TEST_F(SettingsTest, QualitySummary)
{
	FYelkSettings& S = Make();
	// The four parts are quality, vegetation, flowers and clouds. Preset 0 turns them into 0, 1, 0
	// and 1, the same values it writes to the yelk.* variables.
	EXPECT_EQ(S.GetQualitySummary().ToU16(), u"3/2/1/2");
	S.SetValue(TEXT("preset"), 0, nullptr);
	EXPECT_EQ(S.GetQualitySummary().ToU16(), u"0/1/0/1");
}

TEST_F(SettingsTest, RayTracingNeedsARestartAndIsWrittenAtExit)
{
	// Set before Make(), so that the store finds an engine already running with ray tracing.
	SetVar(TEXT("r.RayTracing"), TEXT("1"));
	FYelkSettings& S = Make();
	EXPECT_FALSE(S.NeedsRestartForRayTracing());
	EXPECT_TRUE(GetEngineIniBuffer().Path.IsEmpty()) << "ray tracing on and nothing saved yet: nothing prepared";
	S.SetValue(TEXT("rayTracing"), 0, nullptr);
	EXPECT_TRUE(S.NeedsRestartForRayTracing());
	EXPECT_EQ(GetEngineIniBuffer().Path.ToU16(), EngineIni().ToU16());

	// The exit write does not create this folder, so the test has to.
	std::filesystem::create_directories((Root / TEXT("proj/Saved/Config/Windows")).ToUtf8());
	WriteEngineIniAtExit();
	EXPECT_EQ(ReadBytes(EngineIni()), "[SystemSettings]\r\nr.RayTracing=0\r\n");
	EXPECT_TRUE(GetEngineIniBuffer().Path.IsEmpty()) << "written once";
	// With the path emptied by the first write, this second call finds nothing to do.
	WriteEngineIniAtExit();

	S.SetValue(TEXT("rayTracing"), 1, nullptr);
	EXPECT_FALSE(S.NeedsRestartForRayTracing());

	FYelkSettings::DestroyInstanceForTests();
	IConsoleManager::Get().UnregisterConsoleObject(TEXT("r.RayTracing"), true);
	// The notice needs the engine variable; without it even a changed option gives none.
	FYelkSettings& Without = Make();
	Without.SetValue(TEXT("rayTracing"), 0, nullptr);
	EXPECT_FALSE(Without.NeedsRestartForRayTracing()) << "undecided without the engine variable";
	IConsoleManager::Get().RegisterConsoleVariable(TEXT("r.RayTracing"), 0, TEXT(""));
}

// The notice tells of a change made in this run: a fresh store whose preset
// turns the option on, in an engine that started without ray tracing, shows
// none until the player changes the option, and none once it is back.
TEST_F(SettingsTest, TheRayTracingNoticeFollowsChangesOfThisRunOnly)
{
	SetVar(TEXT("r.RayTracing"), TEXT("0"));
	// Option and engine disagree from the start here, on against 0, yet no notice is due. What
	// counts is whether the option differs from the value it had when the store was made.
	FYelkSettings& S = Make();
	ASSERT_NE(S.GetValue(TEXT("rayTracing")), 0.0) << "the default preset turns it on";
	EXPECT_FALSE(S.NeedsRestartForRayTracing());
	S.SetValue(TEXT("rayTracing"), 0, nullptr);
	EXPECT_TRUE(S.NeedsRestartForRayTracing());
	S.SetValue(TEXT("rayTracing"), 1, nullptr);
	EXPECT_FALSE(S.NeedsRestartForRayTracing());
}

TEST_F(SettingsTest, RayTracingOffIsPreparedAtLoadEvenWithoutChanges)
{
	WriteSettingsFile("[Yelk]\r\nphysVer=1\r\nrayTracing=0.0\r\n");
	std::filesystem::create_directories((Root / TEXT("proj/Saved/Config/Windows")).ToUtf8());
	// The store itself is not needed. Loading a file with ray tracing off must already prepare the
	// text, because no change may follow in this run.
	Make();
	WriteEngineIniAtExit();
	EXPECT_EQ(ReadBytes(EngineIni()), "[SystemSettings]\r\nr.RayTracing=0\r\n");
}

TEST_F(SettingsTest, ExitWriteWithoutTheStoreOrTheFolderWritesNothing)
{
	std::filesystem::create_directories((Root / TEXT("proj/Saved/Config/Windows")).ToUtf8());
	// No store has filled the buffer yet, so its path is empty and the write has no target even
	// though the folder exists.
	WriteEngineIniAtExit();
	EXPECT_FALSE(Exists(EngineIni())) << "a run that never made the store";

	std::filesystem::remove_all((Root / TEXT("proj/Saved/Config/Windows")).ToUtf8());
	FYelkSettings& S = Make();
	S.SetValue(TEXT("rayTracing"), 0, nullptr);
	WriteEngineIniAtExit();
	EXPECT_FALSE(Exists(EngineIni())) << "a folder that does not exist is not made at exit";
}

TEST_F(SettingsTest, ExitWriteChangesOnlyTheRayTracingLine)
{
	const std::filesystem::path Folder = (Root / TEXT("proj/Saved/Config/Windows")).ToUtf8();
	std::filesystem::create_directories(Folder);
	struct FCase
	{
		std::string Before;
		std::string After;
	};
	// The rows fix the merge rules: the section name matches in any case, and spaces around the
	// key do not hide it. A missing line goes after the section's last filled line, with the
	// file's own line ends. A missing section is added at the end, after closing an unfinished
	// last line. The same key in another section is left alone, and a last line without a line end
	// stays so.
	const FCase Cases[] = {
		{ "[Core.Log]\r\nLogTemp=Log\r\n\r\n[SystemSettings]\r\nr.VSync=1\r\n r.RayTracing = 1\r\nr.Foo=2\r\n\r\n[Other]\r\nx=1\r\n",
			"[Core.Log]\r\nLogTemp=Log\r\n\r\n[SystemSettings]\r\nr.VSync=1\r\nr.RayTracing=0\r\nr.Foo=2\r\n\r\n[Other]\r\nx=1\r\n" },
		{ "[systemsettings]\nr.VSync=1\n\n[Other]\nx=1",
			"[systemsettings]\nr.VSync=1\nr.RayTracing=0\n\n[Other]\nx=1" },
		{ "[Other]\r\nx=1", "[Other]\r\nx=1\r\n[SystemSettings]\r\nr.RayTracing=0\r\n" },
		{ "[SystemSettings]\r\nr.VSync=1", "[SystemSettings]\r\nr.VSync=1\r\nr.RayTracing=0" },
		{ "", "[SystemSettings]\r\nr.RayTracing=0\r\n" },
		{ "[A]\r\nr.RayTracing=1\r\n[SystemSettings]\r\nr.RayTracing=0\r\n", "[A]\r\nr.RayTracing=1\r\n[SystemSettings]\r\nr.RayTracing=0\r\n" },
	};
	FYelkSettings& S = Make();
	for (const FCase& Case : Cases)
	{
		WriteText(EngineIni(), Case.Before);
		// Needed in every round, although the value is 0 after the first: each exit write empties
		// the buffer, and only a new save fills it again.
		S.SetValue(TEXT("rayTracing"), 0, nullptr);
		WriteEngineIniAtExit();
		EXPECT_EQ(ReadBytes(EngineIni()), Case.After) << Case.Before;
	}
	for (const auto& Entry : std::filesystem::directory_iterator(Folder))
	{
		EXPECT_EQ(Entry.path().filename().string(), "Engine.ini") << "no temporary file is left";
	}
	// The first argument is the existing text and the second the section to merge in, whose value
	// wins.
	EXPECT_EQ(MergeIniSection("[SystemSettings]\r\nr.RayTracing=0\r\n", "[SystemSettings]\r\nr.RayTracing=1\r\n"),
		"[SystemSettings]\r\nr.RayTracing=1\r\n");
}
