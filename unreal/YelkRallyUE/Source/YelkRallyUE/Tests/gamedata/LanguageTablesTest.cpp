// The repository's language tables as the game's text service loads them:
// every key the game shows without a built-in English text is in English and
// Czech, and the Czech table translates every English entry with the same
// placeholders.
#include "GameDataSet.h"
#include "Loc/YelkLoc.h"

#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace GameData;

namespace
{
	// Points the process-wide text service at the repository's tables for one test. The project
	// directory, the YELK_REPO variable and the command line are global state, so each test sets
	// them itself and TearDown() clears the directory and the variable again.
	class FRepositoryTables : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			char Pattern[] = "/tmp/yelk_gamedata_lang_XXXXXX";
			ASSERT_NE(mkdtemp(Pattern), nullptr);
			Project = Pattern;
			FPaths::SetProjectDir(FString::FromUtf8(Project));
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *FString::FromUtf8(SourceDir()));
			FCommandLine::Set(TEXT(""));
			// Init() comes last so that it runs with the paths and the empty command line set
			// above.
			FYelkLoc::Get().Init();
		}
		void TearDown() override
		{
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
			FPaths::SetProjectDir(FString());
			// A second Init() after the settings are cleared keeps the service from carrying this
			// fixture's setup into later tests. It runs before the temporary folder is deleted.
			FYelkLoc::Get().Init();
			std::filesystem::remove_all(Project);
		}
		std::string Project;
	};

	// Placeholders "{d}" of a text.
	std::multiset<std::string> Placeholders(const std::string& Text)
	{
		// A multiset ignores order but keeps repeats: "{0} of {1}" matches "{1} z {0}", while a
		// text that uses "{0}" twice does not match one that uses it once. Translations may
		// therefore reorder their placeholders but not drop or double one.
		std::multiset<std::string> Out;
		// Written as I + 2 < size() because size() - 2 would wrap around for texts shorter than
		// two characters. Only a single digit between the braces counts, so "{10}" is not seen as
		// a placeholder.
		for (size_t I = 0; I + 2 < Text.size(); ++I)
		{
			if (Text[I] == '{' && Text[I + 1] >= '0' && Text[I + 1] <= '9' && Text[I + 2] == '}')
			{
				Out.insert(Text.substr(I, 3));
			}
		}
		return Out;
	}

	// Keys the game passes without a default text: missing from the tables,
	// they would show as the key itself.
	const char* const KeysWithoutDefault[] = {
		"common.sep", "common.cancel", "common.ok", "common.current", "common.preview_only", "num.decimal",
		"carsel.title", "carsel.hint", "carsel.hint_gear", "carsel.gears", "carsel.gear_auto", "carsel.gear_manual",
		"carsel.colour", "carsel.wheels", "carsel.performance", "carsel.power", "carsel.power_value", "carsel.top_speed",
		"carsel.top_speed_value", "carsel.weight", "carsel.weight_value", "carsel.weight_dist", "carsel.weight_dist_value",
		"carsel.max_rpm", "carsel.rpm_value", "carsel.shift_up", "carsel.mass_game", "carsel.braking_game",
		"carsel.grip_game", "carsel.accel", "carsel.accel_value", "carsel.status_ready_all", "carsel.status_ok",
		"carsel.status_no_data", "carsel.status_no_start", "carsel.no_model", "carsel.no_preview", "carsel.cannot_drive",
		"carsel.gears_value.one", "carsel.gears_value.other",
		"tracksel.title", "tracksel.hint", "tracksel.scenery", "tracksel.original", "tracksel.current",
		"tracksel.status_no_data", "tracksel.status_no_start", "tracksel.status_ready", "tracksel.status_ok",
		"tracksel.best_times", "tracksel.no_times_yet", "tracksel.no_time", "tracksel.no_preview", "tracksel.select",
		"tracksel.group_original", "tracksel.group_more", "tracksel.group_all", "tracksel.cannot_drive",
		"tracksel.reason_no_data", "tracksel.reason_no_start",
		"scenery.desert", "scenery.tropical", "scenery.alpine", "scenery.city", "scenery.country",
		"env.time_of_day", "env.time_sunrise", "env.time_noon", "env.time_afternoon", "env.time_sunset", "env.time_night",
		"env.time_clock",
		"camera.mode1", "camera.mode2", "camera.mode3", "camera.mode4", "camera.mode5", "camera.mode6", "camera.mode7",
		"hud.dash_on", "hud.dash_off", "hud.neutral", "hud.rpm_scale", "unit.mph", "unit.kmh", "race.rewind",
		"ghost.finish", "ghost.new_best", "lang.title", "lang.note", "lang.hint",
		"replay.load_fail", "replay.none", "replay.saved", "replay.save_fail", "replay.bar.title", "replay.bar.keys",
		"replay.bar.hidden", "replay.bar.free", "replay.bar.follow", "replay.bar.save", "replay.bar.menu",
		"debug.off", "debug.on", "debug.title", "debug.hint", "debug.status1", "debug.status2", "debug.status_replay",
		"debug.crash", "debug.status_phys", "debug.status_cg", "debug.status_noforces", "debug.status_idle",
		"debug.phys_now",
	};
}

TEST_F(FRepositoryTables, EnglishAndCzechHoldEveryKeyShownWithoutADefault)
{
	for (const char* Code : {"en", "cs"})
	{
		for (const char* Key : KeysWithoutDefault)
		{
			// TextIn() is given the language by name, so the check does not depend on which
			// language is active. The message names both the language and the key, and the loop
			// goes on, so one run lists every gap.
			EXPECT_FALSE(FYelkLoc::TextIn(FString::FromUtf8(Code), FString::FromUtf8(Key)).IsEmpty()) << Code << ": " << Key;
		}
	}
}

TEST_F(FRepositoryTables, WheelLooksOfTheCatalogueHaveTheirNames)
{
	const FJsonObject& Wheels = Generated("wheels.json");
	// Pairs each list in wheels.json with the prefix of its text keys: a design with the id "x"
	// needs the text "carsel.wheel_x", and a finish with the same id needs "carsel.finish_x". A
	// look added to the catalogue thus needs a name in both languages before this passes.
	for (const auto& [List, Prefix] : {std::pair{TEXT("designs"), "carsel.wheel_"}, std::pair{TEXT("finishes"), "carsel.finish_"}})
	{
		for (const TSharedPtr<FJsonObject>& Look : Objects(Wheels, List))
		{
			const FString Key = FString::FromUtf8(Prefix + Utf8(Look->GetStringField(TEXT("id"))));
			EXPECT_FALSE(FYelkLoc::TextIn(TEXT("en"), Key).IsEmpty()) << Utf8(Key);
			EXPECT_FALSE(FYelkLoc::TextIn(TEXT("cs"), Key).IsEmpty()) << Utf8(Key);
		}
	}
}

TEST_F(FRepositoryTables, CzechTranslatesEveryEnglishEntryWithItsPlaceholders)
{
	// Compares the two files directly instead of asking the text service. The walk follows the
	// English table, so a key that exists only in Czech is not looked at.
	const TSharedPtr<FJsonObject> En = ParseJsonFile(SourceDir() + "/lang/en.json");
	const TSharedPtr<FJsonObject> Cs = ParseJsonFile(SourceDir() + "/lang/cs.json");
	ASSERT_TRUE(En && Cs);
	for (const auto& Pair : En->Values)
	{
		const std::string Key = Utf8(Pair.Key);
		// Keys with a leading underscore, such as "_flag", describe the table and are not texts to
		// translate.
		if (Key[0] == '_')
		{
			continue;
		}
		FString Czech;
		// A missing key ends the test at once, since there would be no Czech text to compare. A
		// placeholder mismatch is only recorded, and the loop continues.
		ASSERT_TRUE(Cs->TryGetStringField(Pair.Key, Czech)) << Key;
		EXPECT_EQ(Placeholders(Utf8(Czech)), Placeholders(Utf8(Pair.Value->AsString()))) << Key;
	}
}

// English and Czech show flags that differ from their language codes, so "gb" and "cz" cannot come
// from the code alone. German and Polish expect the code itself.
TEST_F(FRepositoryTables, FlagsComeFromTheTableOrFromTheLanguageCode)
{
	EXPECT_EQ(Utf8(FYelkLoc::FlagOf(TEXT("en"))), "gb");
	EXPECT_EQ(Utf8(FYelkLoc::FlagOf(TEXT("cs"))), "cz");
	EXPECT_EQ(Utf8(FYelkLoc::FlagOf(TEXT("de"))), "de") << "a table without \"_flag\"";
	EXPECT_EQ(Utf8(FYelkLoc::FlagOf(TEXT("pl"))), "pl");
}
