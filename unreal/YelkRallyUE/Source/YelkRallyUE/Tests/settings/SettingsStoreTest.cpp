/*
 * Drives the options store through SetValue, StepValue and writes to console variables, then
 * checks the stored values, the settings file and the mirrored yelk. variables. A test writes its
 * language or settings files first and calls Make() afterwards, because the store takes up what it
 * finds when it is created. Changes flow both ways: the store pushes values out to console
 * variables, and values typed in the console come back in, clamped. Where a start value has to
 * skip the rules of SetValue, a test puts it straight into S.Values.
 */
#include "SettingsFixture.h"

#include "Settings/YelkSettingsServices.h"

TEST_F(SettingsTest, NumbersSnapToTheirStepThenClamp)
{
	FYelkSettings& S = Make();
	struct FCase
	{
		const TCHAR* Key;
		double Set;
		double Stored;
	};
	// The rows cover both steps and limits: 87 snaps to 85, while 20 and 1e300 end at the bounds
	// 50 and 100.
	const FCase Cases[] = {
		{ TEXT("screenPct"), 87, 85 },
		{ TEXT("screenPct"), 20, 50 },
		{ TEXT("screenPct"), 1e300, 100 },
		{ TEXT("speed"), 1.26, 1.25 },
		{ TEXT("gb"), -99, -15 },
		{ TEXT("drvKg"), 90.4, 90 },
	};
	for (const FCase& Case : Cases)
	{
		S.SetValue(Case.Key, Case.Set, nullptr);
		EXPECT_DOUBLE_EQ(S.GetValue(Case.Key), Case.Stored) << FString(Case.Key).ToUtf8() << " " << Case.Set;
	}
	// This relies on the table above having left speed at 1.25.
	S.SetValue(TEXT("speed"), std::nan(""), nullptr);
	EXPECT_DOUBLE_EQ(S.GetValue(TEXT("speed")), 1.25) << "a value that is no number changes nothing";
}

TEST_F(SettingsTest, PresetRowsAndThePresetChoice)
{
	FYelkSettings& S = Make();
	// Quality 3 belongs to the preset a fresh store starts with, and a single changed row does not
	// move it.
	S.SetValue(TEXT("shadows"), 1, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("shadows")), 1.0);
	EXPECT_EQ(S.GetValue(TEXT("preset")), 4.0) << "a hand-set preset row makes the preset Custom";
	EXPECT_EQ(S.GetValue(TEXT("quality")), 3.0) << "the quality stays that of the last preset";

	S.SetValue(TEXT("preset"), 2, nullptr);
	// The preset number is also the column in Row.Values, so preset 2 must have copied Values[2]
	// into each row.
	for (const FYelkQualityPresetRow& Row : GetQualityPresets())
	{
		EXPECT_EQ(S.GetValue(Row.Key), Row.Values[2]) << FString(Row.Key).ToUtf8();
	}
	EXPECT_EQ(S.GetValue(TEXT("preset")), 2.0);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 2.0);

	// 7 is clamped to 4, which is Custom. Custom has no column of its own, so shadows keeps the 3
	// that preset 2 wrote.
	S.SetValue(TEXT("preset"), 7, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("preset")), 4.0);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 2.0);
	EXPECT_EQ(S.GetValue(TEXT("shadows")), 3.0) << "Custom writes no rows";

	S.SetValue(TEXT("fov"), 110, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("preset")), 4.0);
	// While the preset is Custom, a write that turned it Custom would not show. Choosing preset 1
	// first makes the second fov write a real check.
	S.SetValue(TEXT("preset"), 1, nullptr);
	S.SetValue(TEXT("fov"), 90, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("preset")), 1.0) << "fov is no preset row";
}

TEST_F(SettingsTest, StepsOfChoicesNumbersAndToggles)
{
	FYelkSettings& S = Make();
	struct FCase
	{
		const TCHAR* Key;
		double From;
		int32 Delta;
		bool bWrap;
		double To;
	};
	// Wrapping runs over the number of choices: timeOfDay has the five values 0 to 4, so 0 - 7 =
	// -7 lands on 3. Without wrapping, a step past the end stays at the end, as 4 + 3 stays 4. The
	// hz steps are uneven: 50 up from 1000, but 10 down from 500.
	const FCase Cases[] = {
		{ TEXT("preset"), 4, +1, true, 1 },   // from Custom to Medium
		{ TEXT("preset"), 3, +1, true, 0 },   // Ultra wraps to Web, never to Custom
		{ TEXT("preset"), 0, -1, false, 0 },  // Web stays
		{ TEXT("preset"), 0, -1, true, 3 },
		{ TEXT("hz"), 1000, +1, false, 1050 },
		{ TEXT("hz"), 1150, +1, false, 1150 },
		{ TEXT("hz"), 500, -1, false, 490 },
		{ TEXT("crash"), 1, -1, true, 6 },    // item 0 wraps to the last item's number
		{ TEXT("crash"), 6, +1, true, 1 },
		{ TEXT("timeOfDay"), 0, -7, true, 3 },
		{ TEXT("timeOfDay"), 4, +3, false, 4 },
		{ TEXT("speed"), 1.0, +1, false, 1.05 },
		{ TEXT("speed"), 2.0, +1, false, 2.0 },
		{ TEXT("rain"), 0, -1, false, 0 },
		{ TEXT("vsync"), 0, +1, false, 1 },
		{ TEXT("vsync"), 5, -1, false, 0 },
	};
	for (const FCase& Case : Cases)
	{
		// Written directly, since SetValue would snap or clamp the start value and could change
		// other rows. The vsync start of 5 depends on this.
		S.Values.Add(Case.Key, Case.From);
		S.StepValue(Case.Key, Case.Delta, Case.bWrap, nullptr);
		EXPECT_DOUBLE_EQ(S.GetValue(Case.Key), Case.To)
			<< FString(Case.Key).ToUtf8() << " from " << Case.From << " by " << Case.Delta << (Case.bWrap ? " wrapping" : "");
	}
}

TEST_F(SettingsTest, InfoAndDisabledRowsDoNotChange)
{
	FYelkSettings& S = Make();
	// The last key names no row at all. Reading, stepping and setting it must be as harmless as
	// for the rows that cannot be changed.
	for (const TCHAR* Key : { TEXT("gpuInfo"), TEXT("music"), TEXT("sndImpacts"), TEXT("nowhere") })
	{
		const double Before = S.GetValue(Key);
		S.StepValue(Key, 1, true, nullptr);
		S.SetValue(Key, 1, nullptr);
		EXPECT_EQ(S.GetValue(Key), Before) << FString(Key).ToUtf8();
	}
	EXPECT_FALSE(Exists(SettingsFile())) << "nothing was changed, so nothing was saved";
	S.StepValue(TEXT("fpsOn"), 1, false, nullptr);
	EXPECT_TRUE(Exists(SettingsFile())) << "every change is saved at once";
}

TEST_F(SettingsTest, RestoreDefaultsResetsEveryRowButTheLanguage)
{
	// The language file must exist and Init must have run before language 1 can be chosen,
	// otherwise there is only English.
	WriteLang(TEXT("de"), R"({"_name": "Deutsch"})");
	FYelkLoc::Get().Init();
	FYelkSettings& S = Make();
	S.SetValue(TEXT("language"), 1, nullptr);
	S.SetValue(TEXT("preset"), 0, nullptr);
	S.SetValue(TEXT("gb"), -4, nullptr);
	// SetValue refuses this disabled row, so the value is planted directly to show that the reset
	// reaches disabled rows too.
	S.Values.Add(TEXT("music"), 1.0);
	// The defaults row is an action: stepping it runs the reset.
	S.StepValue(TEXT("defaults"), 1, false, nullptr);
	for (const FYelkOptionDef& Row : S.Options)
	{
		if (Row.Key != FName(TEXT("language")))
		{
			EXPECT_EQ(S.GetValue(Row.Key), Row.Default) << Row.Key.ToString().ToUtf8();
		}
	}
	EXPECT_EQ(S.GetValue(TEXT("language")), 1.0);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 3.0);
	EXPECT_TRUE(Exists(SettingsFile()));
	// The current language is held by FYelkLoc and outlives the store, so the test puts it back.
	FYelkLoc::SetLanguage(TEXT("en"));
}

TEST_F(SettingsTest, LanguageChoiceSwitchesTheInterfaceWithoutSaving)
{
	WriteLang(TEXT("de"), R"({"_name": "Deutsch"})");
	WriteLang(TEXT("fr"), R"({"_name": "Français"})");
	FYelkLoc::Get().Init();
	FYelkSettings& S = Make();
	// English plus the two files written above. The checks below index this list, so a wrong count
	// ends the test here.
	ASSERT_EQ(FYelkLoc::AvailableLanguages().Num(), 3);
	const int32 Counter = S.ChangeCounter;
	// The choice is cut to a whole number, not rounded: 1.7 gives 1. Numbers outside the list go
	// to its nearest end, so 99 gives 2 and -5 gives 0.
	S.SetValue(TEXT("language"), 1.7, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("language")), 1.0);
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), FYelkLoc::AvailableLanguages()[1].ToU16());
	EXPECT_EQ(S.ChangeCounter, Counter + 1);
	S.SetValue(TEXT("language"), 99, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("language")), 2.0);
	S.SetValue(TEXT("language"), -5, nullptr);
	EXPECT_EQ(S.GetValue(TEXT("language")), 0.0);
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"en");
	EXPECT_EQ(S.ChangeCounter, Counter + 3);
	EXPECT_FALSE(Exists(SettingsFile())) << "the language has its own file";
}

TEST_F(SettingsTest, ClearingBestRunsDeletesGhostFilesOnly)
{
	const FString Ghosts = Root / TEXT("proj/Saved/Ghosts");
	WriteText(Ghosts / TEXT("TEST.GHO"), "x");
	WriteText(Ghosts / TEXT("LOOP.GHO"), "x");
	WriteText(Ghosts / TEXT("notes.txt"), "x");
	// A read-only ghost must be deleted as well.
	std::filesystem::permissions((Ghosts / TEXT("LOOP.GHO")).ToUtf8(), std::filesystem::perms::owner_read);
	FYelkSettings& S = Make();
	// The generation is a global that the fixture does not reset, so only its growth is compared.
	// It rises by one per clearing, even when no ghost is left.
	const int32 Generation = GYelkGhostGeneration;
	S.StepValue(TEXT("ghostClear"), 1, false, nullptr);
	EXPECT_FALSE(Exists(Ghosts / TEXT("TEST.GHO")));
	EXPECT_FALSE(Exists(Ghosts / TEXT("LOOP.GHO")));
	EXPECT_TRUE(Exists(Ghosts / TEXT("notes.txt")));
	EXPECT_EQ(GYelkGhostGeneration, Generation + 1);
	S.StepValue(TEXT("ghostClear"), 1, false, nullptr);
	EXPECT_EQ(GYelkGhostGeneration, Generation + 2) << "no files is no error";
	S.StepValue(TEXT("loadReplay"), 1, false, nullptr); // no game viewport: nothing to open
}

TEST_F(SettingsTest, StoreMirrorsEightOptionsIntoConsoleVariables)
{
	FYelkSettings& S = Make();
	// Creating the store already writes console variables. Clearing the log here leaves just the
	// writes of ApplyGameCVars.
	YelkConsoleLog::Clear();
	// SetValue would mirror the values by itself, so they are planted directly and the single
	// ApplyGameCVars call does all the writing.
	S.Values.Add(TEXT("fov"), 110.0);
	S.Values.Add(TEXT("rain"), 35.0);
	S.Values.Add(TEXT("quality"), 1.0);
	S.ApplyGameCVars();
	// The joined text fixes the order of the writes as well as the scaling: fov 110 becomes 1.1
	// and rain 35 becomes 0.35.
	EXPECT_EQ(Joined(Writes(TEXT("yelk."))),
		"yelk.Quality=1 yelk.Vegetation=2 yelk.Flowers=1 yelk.Clouds=2 yelk.Units=0 yelk.FovScale=1.1 yelk.Rain=0.35 "
		"yelk.Snow=0");
	EXPECT_FLOAT_EQ(Var(TEXT("yelk.FovScale"))->GetFloat(), 1.1f);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 1.0) << "its own writes do not come back through the sinks";
}

TEST_F(SettingsTest, QualityTypedInTheConsoleAppliesItsPreset)
{
	FYelkSettings& S = Make();
	S.SetValue(TEXT("preset"), 1, nullptr);
	ASSERT_EQ(S.GetValue(TEXT("quality")), 1.0);

	SetVar(TEXT("yelk.Quality"), TEXT("7"), ECVF_SetByConsole);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 3.0) << "clamped to 0..3";
	EXPECT_EQ(S.GetValue(TEXT("preset")), 3.0);
	EXPECT_EQ(S.GetValue(TEXT("shadows")), 4.0);

	// This leaves quality at 3 but turns the preset Custom, so typing 3 again repeats the quality
	// and still has work to do.
	S.SetValue(TEXT("shadows"), 0, nullptr);
	ASSERT_EQ(S.GetValue(TEXT("preset")), 4.0);
	SetVar(TEXT("yelk.Quality"), TEXT("3"), ECVF_SetByConsole);
	EXPECT_EQ(S.GetValue(TEXT("shadows")), 4.0) << "the current quality while Custom re-applies the preset";
	EXPECT_EQ(S.GetValue(TEXT("preset")), 3.0);

	// With the old file gone, any save would show as a new one.
	std::filesystem::remove(SettingsFile().ToUtf8());
	SetVar(TEXT("yelk.Quality"), TEXT("3"), ECVF_SetByConsole);
	EXPECT_FALSE(Exists(SettingsFile())) << "quality and preset already agree: nothing happens";

	// The engine ignores a write of lower priority than the last one, and code ranks below the
	// console. The store's own write must get through all the same.
	S.SetValue(TEXT("preset"), 0, nullptr);
	EXPECT_EQ(Var(TEXT("yelk.Quality"))->GetInt(), 0) << "a console change does not freeze the mirror";
}

TEST_F(SettingsTest, WeatherTypedInTheConsoleIsStoredAndSaved)
{
	FYelkSettings& S = Make();
	// The variable holds a fraction and the store a whole percentage: 0.333 is 33.3 percent,
	// stored as 33. The later 0.3333 rounds to the same 33 and so must not save.
	SetVar(TEXT("yelk.Rain"), TEXT("0.333"), ECVF_SetByConsole);
	EXPECT_EQ(S.GetValue(TEXT("rain")), 33.0);
	EXPECT_TRUE(ReadBytes(SettingsFile()).find("\r\nrain=33.0\r\n") != std::string::npos);

	std::filesystem::remove(SettingsFile().ToUtf8());
	SetVar(TEXT("yelk.Rain"), TEXT("0.3333"), ECVF_SetByConsole);
	EXPECT_EQ(S.GetValue(TEXT("rain")), 33.0);
	EXPECT_FALSE(Exists(SettingsFile())) << "the same percentage changes nothing";

	// 7 would be 700 percent and is held at 100, and -1 is held at 0.
	SetVar(TEXT("yelk.Snow"), TEXT("7"), ECVF_SetByConsole);
	EXPECT_EQ(S.GetValue(TEXT("snow")), 100.0);
	SetVar(TEXT("yelk.Snow"), TEXT("-1"), ECVF_SetByConsole);
	EXPECT_EQ(S.GetValue(TEXT("snow")), 0.0);
	SetVar(TEXT("yelk.Snow"), TEXT("nan"), ECVF_SetByConsole);
	EXPECT_EQ(S.GetValue(TEXT("snow")), 0.0);
}

TEST_F(SettingsTest, TheStoreOverwritesAConsoleQualitySetBeforeItExists)
{
	WriteSettingsFile("[Yelk]\r\nquality=2\r\nphysVer=1\r\n");
	// No store exists yet, so nothing reacts to this write. Make() then loads quality 2 from the
	// file and writes it over the 1, despite the console's higher priority.
	SetVar(TEXT("yelk.Quality"), TEXT("1"), ECVF_SetByConsole);
	EXPECT_EQ(Var(TEXT("yelk.Quality"))->GetInt(), 1) << "only the variable changes";
	FYelkSettings& S = Make();
	EXPECT_EQ(S.GetValue(TEXT("quality")), 2.0);
	EXPECT_EQ(Var(TEXT("yelk.Quality"))->GetInt(), 2);
}
