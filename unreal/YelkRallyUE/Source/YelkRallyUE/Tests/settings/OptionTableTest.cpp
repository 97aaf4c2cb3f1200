/*
 * Pins the option table: which rows exist, in what order and scope, with which ranges and items,
 * and how a stored value becomes the text shown. Some rows take their items from the screen sizes,
 * monitors and languages present when the settings object is made, so a test sets those up before
 * it calls Make. A second table within one test needs the old instance destroyed first. Texts come
 * from the language tables, with built-in English where a table has no entry.
 */
#include "SettingsFixture.h"

#include "Settings/YelkOptionTable.h"

namespace
{
	// Joins the keys in table order, so one string comparison checks both which rows have the
	// scope and how they are ordered.
	FString KeysOf(const FYelkSettings& S, EYelkOptionScope Scope)
	{
		TArray<FString> Keys;
		for (const FYelkOptionDef& Row : S.Options)
		{
			if (Row.Scope == Scope)
			{
				Keys.Add(Row.Key.ToString());
			}
		}
		return FString::Join(Keys, TEXT(","));
	}
}

TEST_F(SettingsTest, TableHoldsTheRowsInDisplayOrderWithTheirScopes)
{
	FYelkSettings& S = Make();
	// Stops here on a wrong count, as the fixed indices below reach up to 93. The four scopes add
	// up to it: 31 core, 21 inert, 24 engine and 18 game.
	ASSERT_EQ(S.Options.Num(), 94);
	EXPECT_EQ(S.Options[0].Key.ToString().ToU16(), u"language");
	EXPECT_EQ(S.Options[47].Key.ToString().ToU16(), u"hz");
	EXPECT_EQ(S.Options[93].Key.ToString().ToU16(), u"snow");
	EXPECT_EQ(KeysOf(S, EYelkOptionScope::Core).ToU16(),
		u"hz,body,crash,lt,wg,df,eb,ab,ss,tm,sim,tc,ch6,tyres,drvKg,drvRight,gb,bb,arb,rh,arc,esp,lsd,dff,dfr,susp,cmb,toe,fd,abs,"
		u"steerSpd");
	EXPECT_EQ(KeysOf(S, EYelkOptionScope::Inert).ToU16(),
		u"music,sfx,gpuInfo,sndImpacts,sndScrape,musicDev,oppPathFix,humanOpp,float,nocol,simCC,rb,slip,roll,cd,ghostMulti,"
		u"physLoop,physCork,physBank,physSpiral,physOn");
	int32 Engine = 0, Game = 0;
	TArray<FString> Disabled;
	for (const FYelkOptionDef& Row : S.Options)
	{
		Engine += Row.Scope == EYelkOptionScope::Engine;
		Game += Row.Scope == EYelkOptionScope::Game;
		if (!Row.bEnabled)
		{
			Disabled.Add(Row.Key.ToString());
		}
		EXPECT_LT(Row.Tab, 4) << Row.Key.ToString().ToUtf8() << ": no row lies on the controls tab";
		if (Row.Kind == EYelkOptionKind::Choice)
		{
			// Max is the position of the last item even where ValueNumbers exists. Those numbers
			// are optional, but when present they pair with the names one to one.
			EXPECT_EQ(Row.Max, Row.ValueNames.Num() - 1.0) << Row.Key.ToString().ToUtf8();
			EXPECT_TRUE(Row.ValueNumbers.Num() == 0 || Row.ValueNumbers.Num() == Row.ValueNames.Num());
		}
		EXPECT_EQ(S.GetValue(Row.Key), Row.Default) << Row.Key.ToString().ToUtf8() << ": seeded with its default";
	}
	EXPECT_EQ(Engine, 24);
	EXPECT_EQ(Game, 18);
	// These are the inert rows except gpuInfo, which stays enabled though it sets nothing.
	EXPECT_EQ(FString::Join(Disabled, TEXT(",")).ToU16(),
		u"music,sfx,sndImpacts,sndScrape,musicDev,oppPathFix,humanOpp,float,nocol,simCC,rb,slip,roll,cd,ghostMulti,physLoop,"
		u"physCork,physBank,physSpiral,physOn");
}

TEST_F(SettingsTest, RowsCarryTheirRangesItemsAndTexts)
{
	FYelkSettings& S = Make();
	const FYelkOptionDef* Speed = S.FindOption(TEXT("SPEED"));
	ASSERT_NE(Speed, nullptr) << "keys ignore case";
	EXPECT_EQ(Speed->Min, 0.5);
	EXPECT_EQ(Speed->Max, 2.0);
	EXPECT_EQ(Speed->Step, 0.05);
	EXPECT_EQ(Speed->UnitNote.ToU16(), u"×");
	EXPECT_EQ(Speed->Label.ToU16(), u"Game speed");
	EXPECT_EQ(Speed->Hint.ToU16(), u"1× is the original");
	EXPECT_EQ(Speed->Section.ToU16(), u"Speed");

	const FYelkOptionDef* Hz = S.FindOption(TEXT("hz"));
	// The checked entries fit steps of 10 up to 500 and of 50 beyond: 20 + 48 × 10 = 500 at index
	// 48, and 500 + 13 × 50 = 1150 at index 61.
	ASSERT_EQ(Hz->ValueNames.Num(), 62);
	EXPECT_EQ(Hz->ValueNames[0].ToU16(), u"20 Hz");
	EXPECT_EQ(Hz->ValueNumbers[48], 500.0);
	EXPECT_EQ(Hz->ValueNumbers[49], 550.0);
	EXPECT_EQ(Hz->ValueNumbers[61], 1150.0);
	// The default is the number itself, not its position in the list.
	EXPECT_EQ(Hz->Default, 1000.0);

	const FYelkOptionDef* Preset = S.FindOption(TEXT("preset"));
	EXPECT_EQ(Preset->ValueNames[0].ToU16(), u"Web – low-end hardware");
	EXPECT_EQ(Preset->Max, 4.0);
	EXPECT_EQ(S.FindOption(TEXT("crash"))->ValueNumbers[0], 1.0);
	EXPECT_EQ(S.FindOption(TEXT("fpsLimit"))->ValueNumbers[4], 144.0);
	EXPECT_EQ(S.FindOption(TEXT("steerSpd"))->UnitNote.ToU16(), u" °/s");
	EXPECT_TRUE(S.FindOption(TEXT("language"))->Hint.IsEmpty());
	// An unknown key gives a null row and the value 0, so callers of FindOption must check the
	// pointer.
	EXPECT_EQ(S.FindOption(TEXT("nothing")), nullptr);
	EXPECT_EQ(S.GetValue(TEXT("nothing")), 0.0);
}

TEST_F(SettingsTest, ScreenSizesAreFilteredOncePerSizeAndSorted)
{
	// Must come before Make, which builds the list. The sizes probe the limits: 1023 is too narrow
	// and 719 too low, while 1024 × 768 passes. 1920 × 1080 comes twice with different refresh
	// rates and must appear once.
	YelkSetStandinResolutions({ { 2560, 1440, 144 }, { 1920, 1080, 60 }, { 800, 600, 60 }, { 1920, 1080, 144 },
		{ 1024, 768, 60 }, { 1920, 1200, 60 }, { 1023, 768, 60 }, { 1280, 719, 60 } });
	FYelkSettings& S = Make();
	const FYelkOptionDef* Row = S.FindOption(TEXT("resolution"));
	EXPECT_EQ(FString::Join(Row->ValueNames, TEXT("|")).ToU16(), u"Desktop|1024 × 768|1920 × 1080|1920 × 1200|2560 × 1440");
	// A size is stored as one number, width × 10000 + height: 1920 × 10000 + 1080 = 19201080.
	EXPECT_EQ(Row->ValueNumbers[2], 19201080.0);
}

TEST_F(SettingsTest, OnlySmallScreenSizesGiveTheFallbackList)
{
	// The second size is wide enough but too low, so nothing passes the filter and the fixed list
	// is used.
	YelkSetStandinResolutions({ { 800, 600, 60 }, { 1024, 600, 60 } });
	FYelkSettings& S = Make();
	EXPECT_EQ(FString::Join(S.FindOption(TEXT("resolution"))->ValueNames, TEXT("|")).ToU16(),
		u"Desktop|1280 × 720|1600 × 900|1920 × 1080|2560 × 1440|3840 × 2160");
}

TEST_F(SettingsTest, MonitorItemsNameThePrimaryOne)
{
	FDisplayMetrics Metrics;
	Metrics.PrimaryDisplayWidth = 2560;
	Metrics.PrimaryDisplayHeight = 1440;
	FMonitorInfo Left;
	Left.Name = TEXT("Left");
	FMonitorInfo Main;
	Main.Name = TEXT("Main");
	Main.bIsPrimary = true;
	// The primary monitor is put second, so the mark must follow the flag and not the position.
	// Numbering starts at 1 because item 0 is "Current".
	Metrics.MonitorInfo = { Left, Main };
	FDisplayMetrics::SetStandinDisplayMetrics(Metrics);
	FYelkSettings& S = Make();
	EXPECT_EQ(FString::Join(S.FindOption(TEXT("monitor"))->ValueNames, TEXT("|")).ToU16(), u"Current|1: Left|2: Main (primary)");
}

TEST_F(SettingsTest, LanguageItemsAreTheNativeNamesOfTheKnownLanguages)
{
	{
		// The inner block ends this reference before the instance behind it is destroyed.
		FYelkSettings& S = Make();
		EXPECT_EQ(FString::Join(S.FindOption(TEXT("language"))->ValueNames, TEXT("|")).ToU16(), u"EN")
			<< "without language files English is the only entry";
	}
	FYelkSettings::DestroyInstanceForTests();
	// The "options.language.1" entry is a lure: if language names went through the text lookup,
	// the second item would read "x".
	WriteLang(TEXT("en"), R"({"_name": "English", "options.language.1": "x"})");
	WriteLang(TEXT("cs"), R"({"_name": "Čeština"})");
	// The chosen language and the files have to be on disk before Init reads them.
	WriteText(Root / TEXT("proj/Saved/Config/YelkLang.ini"), "[YelkLoc]\r\nLanguage=cs\r\n");
	FYelkLoc::Get().Init();
	FYelkSettings& S = Make();
	const FYelkOptionDef* Row = S.FindOption(TEXT("language"));
	EXPECT_EQ(FString::Join(Row->ValueNames, TEXT("|")).ToU16(), u"English|Čeština");
	EXPECT_EQ(Row->Default, 1.0) << "the position of the current language";
	EXPECT_EQ(FYelkSettings::GetValueName(*Row, 1).ToU16(), u"Čeština") << "never localised";
}

TEST_F(SettingsTest, TextKeysFollowTabsRowKeysAndSections)
{
	FYelkSettings& S = Make();
	// The prefix depends on the row's tab, "gpu." for the graphics rows and "options." for the
	// others, and the row key is put in lower case.
	EXPECT_EQ(GetOptionLabelKey(*S.FindOption(TEXT("dmgMode"))).ToU16(), u"options.dmgmode");
	EXPECT_EQ(GetOptionLabelKey(*S.FindOption(TEXT("screenPct"))).ToU16(), u"gpu.screenpct");
	EXPECT_EQ(GetOptionLabelKey(*S.FindOption(TEXT("ch6"))).ToU16(), u"options.ch6");

	TMap<FString, FString> Keys;
	FYelkSettings::CollectOptionTextKeys(Keys);
	// Section keys drop spaces and capitals, so "In the game" becomes "inthegame". A ".sub" key
	// holds the row's hint, and a number at the end is the item's position.
	const std::pair<const char16_t*, const char16_t*> Expected[] = {
		{ u"options.tab.0", u"Game" },
		{ u"options.tab.3", u"Race & physics" },
		{ u"options.on", u"On" },
		{ u"gpu.benchmark_result", u"benchmark:" },
		{ u"options.sec.inthegame", u"In the game" },
		{ u"gpu.sec.graphicscard", u"Graphics card" },
		{ u"options.sec.smoothtracksurfaces", u"Smooth track surfaces" },
		{ u"options.timeofday.2", u"Afternoon" },
		{ u"options.timeofday.sub", u"sun, sky and lights in the race" },
		{ u"gpu.resolution.0", u"Desktop" },
		{ u"gpu.monitor.0", u"Current" },
		{ u"gpu.fpslimit.0", u"Unlimited" },
		{ u"gpu.preset.4", u"Custom" },
	};
	for (const auto& [Key, Text] : Expected)
	{
		const FString* Found = Keys.Find(FString(Key));
		ASSERT_NE(Found, nullptr) << FString(Key).ToUtf8();
		EXPECT_EQ(Found->ToU16(), Text);
	}
	// Items that are bare numbers, sizes or language names get no key, and a row without a hint
	// gets no ".sub". "Unlimited" has a key as fpslimit.0, but the 30 after it has none.
	for (const char16_t* Absent : { u"gpu.fpslimit.1", u"gpu.resolution.1", u"options.hz.0", u"options.language.0",
			 u"options.language.sub", u"gpu.gpuinfo.sub" })
	{
		EXPECT_EQ(Keys.Find(FString(Absent)), nullptr) << FString(Absent).ToUtf8();
	}
}

TEST_F(SettingsTest, TextsComeFromTheLanguageTablesWithTheEnglishDefaults)
{
	// The entries for hz and fpslimit.1 must be ignored, because those items are never translated.
	// Noon has no entry here and so shows the fallback.
	WriteLang(TEXT("en"), R"({"options.timeofday.2": "Late afternoon", "options.tab.1": "Picture", "gpu.hz.0": "no",
		"options.hz.0": "no", "gpu.fpslimit.1": "thirty"})");
	FYelkLoc::Get().Init();
	FYelkSettings& S = Make();
	EXPECT_EQ(FYelkSettings::GetValueName(*S.FindOption(TEXT("timeOfDay")), 2).ToU16(), u"Late afternoon");
	EXPECT_EQ(FYelkSettings::GetValueName(*S.FindOption(TEXT("timeOfDay")), 1).ToU16(), u"Noon");
	// A position past the last item gives an empty text instead of a neighbour's name.
	EXPECT_EQ(FYelkSettings::GetValueName(*S.FindOption(TEXT("timeOfDay")), 5).ToU16(), u"");
	EXPECT_EQ(FYelkSettings::GetValueName(*S.FindOption(TEXT("hz")), 0).ToU16(), u"20 Hz");
	EXPECT_EQ(FYelkSettings::GetValueName(*S.FindOption(TEXT("fpsLimit")), 1).ToU16(), u"30");
	EXPECT_EQ(GetOptionTabName(1).ToU16(), u"Picture");
	EXPECT_EQ(GetOptionTabName(4).ToU16(), u"Controls");
	// Tabs run from 0 to 4; a number on either side of that gives an empty name.
	EXPECT_EQ(GetOptionTabName(5).ToU16(), u"");
	EXPECT_EQ(GetOptionTabName(-1).ToU16(), u"");
	EXPECT_EQ(FYelkSettings::GetOptionHint(*S.FindOption(TEXT("windowMode"))).ToU16(), u"");
	EXPECT_EQ(FYelkSettings::GetSectionLabel(*S.FindOption(TEXT("rain"))).ToU16(), u"Weather");
}

TEST_F(SettingsTest, ValueTextsByKind)
{
	FYelkSettings& S = Make();
	struct FCase
	{
		const TCHAR* Key;
		double Value;
		const char16_t* Shown;
	};
	// Stored values may be out of range: timeOfDay 9 shows the last item, any non-zero vsync reads
	// "On", and an unlisted resolution falls back to "Desktop". gb has a plus sign when positive
	// but none at zero, and the defaults row has no value to show.
	const FCase Cases[] = {
		{ TEXT("speed"), 1.25, u"1.25×" },
		{ TEXT("gb"), 5, u"+5 %" },
		{ TEXT("gb"), 0, u"0 %" },
		{ TEXT("bb"), -3, u"-3" },
		{ TEXT("fov"), 100, u"100 %" },
		{ TEXT("steerSpd"), 14, u"14 °/s" },
		{ TEXT("vsync"), 0, u"Off" },
		{ TEXT("vsync"), 5, u"On" },
		{ TEXT("resolution"), 12345678, u"Desktop" },
		{ TEXT("crash"), 7, u"off" },
		{ TEXT("crash"), 5, u"hard" },
		{ TEXT("timeOfDay"), 9, u"Night" },
		{ TEXT("defaults"), 0, u"" },
	};
	for (const FCase& Case : Cases)
	{
		// Goes past SetValue so that odd values stay as given; adding the same key again replaces
		// the earlier value.
		S.Values.Add(Case.Key, Case.Value);
		EXPECT_EQ(S.GetOptionValueText(*S.FindOption(Case.Key)).ToU16(), Case.Shown) << FString(Case.Key).ToUtf8();
	}
	// Preset 4 is "Custom", and its text also names the quality level it started from. Level 2
	// gives High, and 9 is held to the last level, Ultra.
	S.Values.Add(TEXT("preset"), 4.0);
	S.Values.Add(TEXT("quality"), 2.0);
	EXPECT_EQ(S.GetOptionValueText(*S.FindOption(TEXT("preset"))).ToU16(), u"Custom (from High)");
	S.Values.Add(TEXT("quality"), 9.0);
	EXPECT_EQ(S.GetOptionValueText(*S.FindOption(TEXT("preset"))).ToU16(), u"Custom (from Ultra)");
}

TEST_F(SettingsTest, GpuLineShowsAdapterMemoryAndDetection)
{
	FYelkSettings& S = Make();
	const FYelkOptionDef& Row = *S.FindOption(TEXT("gpuInfo"));
	EXPECT_EQ(S.GetOptionValueText(Row).ToU16(), u"Stand-in adapter");
	// 8 << 30 bytes is 8 GB. The LL matters, as the result doesn't fit in 32 bits.
	YelkSetStandinVideoMemory(8LL << 30);
	S.GpuStatus = TEXT("benchmark: High");
	// The same row now gives a longer text, so the line is put together on each call, and parts
	// that are not known are left out with their separator.
	EXPECT_EQ(S.GetOptionValueText(Row).ToU16(), u"Stand-in adapter · 8 GB VRAM · benchmark: High");
}
