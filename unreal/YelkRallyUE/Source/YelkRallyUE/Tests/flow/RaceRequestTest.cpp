// The race request from each of its sources: the menu's selection, the race
// switches and a replay file name the same race the same way, and each
// source leaves the fields it cannot give as a request has them unset.
#include "Flow/YelkRaceRequestSources.h"
#include "Flow/YelkRaceStart.h"
#include "Replay/YelkReplaySelection.h"
#include "../Common/YelkLevelTest.h"
#include "Misc/CommandLine.h"
#include "Settings/YelkSettings.h"
#include "YelkCarIds.h"

#include <gtest/gtest.h>

namespace
{
	class RaceRequestTest : public FYelkLevelTest
	{
	protected:
		void SetUp() override { SetUpLevel("racerequest"); }
		void TearDown() override
		{
			FCommandLine::Set(TEXT(""));
			TearDownLevel();
		}

		static FString SuppliedReplay(const TCHAR* Stem)
		{
			return FString(TEXT(YELK_SOURCE_DIR)) + TEXT("/data/replays/") + Stem + TEXT(".RPL");
		}
	};

	// FString compares ignoring case; the ids' case is what is checked here.
	std::string Text(const FString& Value)
	{
		return Value.ToUtf8();
	}

	// The fields that name the race, as text for a readable failure.
	std::string RaceOf(const FYelkRaceRequest& Request)
	{
		return FString::Printf(TEXT("%s / %s, %s, opponent %d in %s"), *Request.TrackName, *Request.StartCar,
			Request.bManualGear ? TEXT("manual") : TEXT("automatic"), Request.Opponent, *Request.OppCar)
			.ToUtf8();
	}
}

TEST_F(RaceRequestTest, EachSourceNamesTheSameRace)
{
	const FString Replay = SuppliedReplay(TEXT("YKREF_VELKA_SRNA"));
	const FString ReplayOptions = TEXT("{\"hz\":1000}");
	FYelkRaceRequest FromReplay;
	ASSERT_TRUE(RaceRequestFromReplayFile(Replay, ReplayOptions, FromReplay));
	ASSERT_TRUE(FromReplay.bReplayCoreStart) << "the replay starts from its own file and names its car";
	EXPECT_EQ(RaceOf(FromReplay), "VELKA / SRNA, manual, opponent 0 in " + YelkDefaultOpponentCarId().ToUtf8());

	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.TrackName = TEXT("VELKA");
	Settings.CarId = TEXT("SRNA");
	Settings.bManualGear = true;
	Settings.Opponent = 0;
	Settings.OppCar = YelkDefaultOpponentCarId();
	const FYelkRaceRequest FromSelection = RaceRequestFromSelection(Settings, false);

	// Ids in any case: the switches read them upper-cased.
	FCommandLine::Set(TEXT("YelkTrack=velka YelkCar=srna YelkGear=Manual YelkOpp=0"));
	const FYelkRaceRequest FromSwitches = RaceRequestFromSwitches(FYelkRaceRequest());

	EXPECT_EQ(RaceOf(FromSelection), RaceOf(FromReplay));
	EXPECT_EQ(RaceOf(FromSwitches), RaceOf(FromReplay));

	// What only one source gives: the replay to load, the menu's level track
	// and core options, the options the caller hands the replay.
	const FYelkRaceRequest Unset;
	EXPECT_EQ(FromReplay.ReplayFile, Replay);
	EXPECT_EQ(FromReplay.OptionsJson, ReplayOptions);
	EXPECT_EQ(Text(FromReplay.LevelTrack), "VELKA");
	EXPECT_TRUE(FromSelection.ReplayFile.IsEmpty());
	EXPECT_EQ(FromSelection.OptionsJson, Settings.BuildCoreOptionsJson());
	EXPECT_EQ(Text(FromSelection.LevelTrack), "VELKA");
	EXPECT_TRUE(FromSwitches.ReplayFile.IsEmpty());
	EXPECT_EQ(FromSwitches.OptionsJson, Unset.OptionsJson) << "no YelkOpts=: the base's options";
	EXPECT_EQ(FromSwitches.LevelTrack, Unset.LevelTrack) << "the level's track is the race start's to choose";
}

TEST_F(RaceRequestTest, AnUnreadableReplayNamesNoRace)
{
	FYelkRaceRequest Request;
	Request.TrackName = TEXT("KEPT");
	EXPECT_FALSE(RaceRequestFromReplayFile(SuppliedReplay(TEXT("NO_SUCH_REPLAY")), TEXT("{}"), Request));
	EXPECT_EQ(Request.TrackName, TEXT("KEPT"));
	EXPECT_FALSE(Request.HasReplay());
}

// The settings store and the race read the race switches once, by one rule:
// the menu shows the race that is driven.
TEST_F(RaceRequestTest, TheSettingsAndTheRaceReadTheSwitchesAlike)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		const TCHAR* Car;
		int32 Opponent;
		const TCHAR* OppCar; // null: the default opponent car
	};
	const FCase Cases[] = {
		{ TEXT("YelkTrack=okruh YelkCar=zubr YelkOpp=9 YelkOppCar=srna"), TEXT("ZUBR"), 6, TEXT("SRNA") },
		{ TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpp=-2 YelkOppCar=SRNAX"), TEXT("ZUBR"), 0, nullptr },
		{ TEXT("YelkTrack=OKRUH YelkOpp=three"), nullptr, 0, nullptr },
		{ TEXT("YelkTrack=OKRUH YelkOpp=2"), nullptr, 2, nullptr },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		YelkResetProcessForTests();
		FCommandLine::Set(Case.CommandLine);
		ParseRaceOptions();
		const FYelkSettings& Settings = FYelkSettings::Get();
		const FYelkRaceRequest Race = RaceRequestFromSwitches(FYelkRaceRequest());
		const FString OppCar = Case.OppCar ? FString(Case.OppCar) : YelkDefaultOpponentCarId();

		EXPECT_EQ(Text(Settings.TrackName), "OKRUH");
		EXPECT_EQ(Settings.Opponent, Case.Opponent);
		EXPECT_EQ(Race.Opponent, Case.Opponent);
		EXPECT_EQ(Text(Race.OppCar), Text(OppCar));
		if (Case.Car != nullptr)
		{
			EXPECT_EQ(Text(Settings.CarId), Text(Case.Car));
			EXPECT_EQ(Text(Race.StartCar), Text(Case.Car));
			EXPECT_EQ(Text(Race.TrackName), "OKRUH");
		}
		else if (Case.Opponent > 0)
		{
			EXPECT_EQ(Race.StartCar, YelkDefaultCarId()) << "an opponent alone races the default car";
		}
		else
		{
			EXPECT_TRUE(Race.StartCar.IsEmpty());
		}
	}
}
