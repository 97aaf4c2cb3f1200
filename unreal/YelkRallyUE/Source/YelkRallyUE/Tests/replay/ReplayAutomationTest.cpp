// The replay automation: the opening speed nearest by ratio, the camera
// schedule and its cues, the demo on a replay too short for its seeks, the
// view-replay test, the bar's menu request, and the automation log's
// switch rule.
#include "ReplayFixture.h"

#include "Camera/YelkCameraRig.h"
#include "Flow/YelkFlowActor.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/YelkMenu.h"
#include "Replay/YelkReplayAutomation.h"

#include <filesystem>

TEST(ReplaySpeedSwitch, NearestEntryByRatio)
{
	struct FCase
	{
		float Value;
		int32 Expected;
	};
	const FCase Cases[] = {
		{ 3.0f, 5 }, { 0.3f, 1 }, { 8.0f, 6 }, { 100.0f, 6 }, { 0.01f, 0 }, { 1.0f, 3 }, { 2.0f, 4 },
		// Not above 0: the current speed stays.
		{ 0.0f, 3 }, { -2.0f, 3 },
		// Either side of the middle by ratio (1.414, 0.354), not by difference (1.5, 0.375).
		{ 1.40f, 3 }, { 1.43f, 4 }, { 0.36f, 2 }, { 0.35f, 1 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(NearestReplaySpeedIndex(Case.Value, 3), Case.Expected) << Case.Value;
	}
}

TEST(ReplayCameraSwitch, ScheduleInTheOrderGiven)
{
	const TArray<FYelkCameraCue> Cues = ParseCameraSchedule(TEXT("2:3,,4.5:8,junk,7:,1.25:2:9"));
	ASSERT_EQ(Cues.Num(), 4);
	EXPECT_FLOAT_EQ(Cues[0].Time, 2.0f);
	EXPECT_EQ(Cues[0].Mode, 3);
	EXPECT_FLOAT_EQ(Cues[1].Time, 4.5f);
	EXPECT_EQ(Cues[1].Mode, 8);
	// Split at the first ":".
	EXPECT_FLOAT_EQ(Cues[3].Time, 1.25f);
	EXPECT_EQ(Cues[3].Mode, 2);
	EXPECT_EQ(ParseCameraSchedule(TEXT("")).Num(), 0);
}

TEST_F(ReplayTest, CuesDueTogetherApplyLastListedFirst)
{
	Pawn = Boot(TEXT("YelkCamAt=0.5:8,5:2,5:3"));
	ASSERT_NE(Pawn, nullptr);
	SetAutoTestLogEnabled(true);
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);
	Loop.Run(330, Dt);
	EXPECT_EQ(Rig->GetMode(), 2);
	EXPECT_FALSE(Rig->bFollowOpponent);
	const std::string Log = AutoLog();
	// No opponent: the follow toggle leaves the player's car.
	const size_t Follow = Log.find("kamera v čase 0.5 s: ");
	const size_t Three = Log.find("kamera v čase 5.0 s: 3\r\n");
	const size_t Two = Log.find("kamera v čase 5.0 s: 2\r\n");
	ASSERT_NE(Follow, std::string::npos) << Log;
	EXPECT_EQ(Log.find("sleduje"), std::string::npos) << Log;
	ASSERT_NE(Three, std::string::npos) << Log;
	ASSERT_NE(Two, std::string::npos) << Log;
	EXPECT_LT(Three, Two);
	EXPECT_TRUE(Pawn->FindComponentByClass<UYelkReplayControl>()->CameraSchedule.IsEmpty());
}

TEST_F(ReplayTest, TheDemoRunsAllStepsOnAShortReplay)
{
	// A 12-frame race saved and loaded back in the same level.
	Pawn = Boot(TEXT("-YelkReplayDemo"));
	ASSERT_NE(Pawn, nullptr);
	SetAutoTestLogEnabled(true);
	while (Pawn->Sim->GetFrame() < 12)
	{
		Loop.Tick(Dt);
	}
	const FString Base = FString(Root) + TEXT("/SHORT");
	FString Error;
	ASSERT_TRUE(Pawn->Sim->SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error)) << Error.ToUtf8();
	ASSERT_TRUE(Pawn->Sim->LoadReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error)) << Error.ToUtf8();
	const int32 Length = Pawn->Sim->GetReplayLength();
	ASSERT_GE(Length, 12);
	ASSERT_LT(Length, 15);
	Control = Pawn->FindComponentByClass<UYelkReplayControl>();
	Loop.Run(7 * 60, Dt);
	EXPECT_EQ(Control->DemoStep, 6) << Control->bDemo << Control->bReplayMode << Control->PlayTime;
	const std::string Log = AutoLog();
	for (const char* Step : { "start", "pauza", "krok zpět ×5", "skok vpřed", "skok zpět před klíčové snímky (od začátku)", "2× přehrávání" })
	{
		EXPECT_NE(Log.find(std::string("replay demo: ") + Step + " – snímek "), std::string::npos) << Step << "\n" << Log;
	}
	// The jump forward to two thirds and the jump back to frame 10, clamped
	// to the short replay.
	EXPECT_NE(Log.find("skok vpřed – snímek " + std::to_string(2 * Length / 3) + " / " + std::to_string(Length)), std::string::npos) << Log;
	EXPECT_NE(Log.find("(od začátku) – snímek 10 / "), std::string::npos) << Log;
}

TEST_F(ReplayTest, NoLogWithoutItsSwitches)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		bool bWanted;
	};
	const FCase Cases[] = {
		{ TEXT(""), false }, { TEXT("-YelkReplayDemo YelkCamAt=1:2"), false }, { TEXT("-YelkReplay"), true },
		{ TEXT("YelkShots=1,2"), true }, { TEXT("YelkQuit=5"), true }, { TEXT("YelkScreen=replays"), true },
	};
	for (const FCase& Case : Cases)
	{
		FCommandLine::Set(Case.CommandLine);
		EXPECT_EQ(AutoTestLogRequested(), Case.bWanted) << FString(Case.CommandLine).ToUtf8();
	}
	ASSERT_NE(BootReplay(TEXT("YelkReplayFile=YKREF_OKRUH_ZUBR -YelkReplayDemo")), nullptr);
	Loop.Run(200, Dt);
	EXPECT_FALSE(std::filesystem::exists(GetAutoTestLogPath().ToUtf8())) << AutoLog();
}

TEST_F(ReplayTest, TheViewReplayTestWatchesTheRaceJustDriven)
{
	// The test waits 2.5 s of the platform clock: here the clock follows the
	// frames.
	double Now = 500.0;
	FPlatformTime::SetSecondsSource([&Now]() { return Now; });
	Loop.OnFrameStart = [&Now](FYelkStandinLoop&) { Now += 1.0 / 60.0; };
	Pawn = Boot(TEXT("-YelkReplayFlow"));
	ASSERT_NE(Pawn, nullptr);
	SetAutoTestLogEnabled(true);
	Control = Pawn->FindComponentByClass<UYelkReplayControl>();
	ASSERT_NE(FindFlowActor(Loop.GetWorld()), nullptr);
	Loop.Run(60 * 3 + 20, Dt);
	EXPECT_FALSE(Control->bFlowTest) << "it runs once";
	const std::string Log = AutoLog();
	const size_t Trigger = Log.find("replay: konec závodu -> View replay\r\n");
	const size_t Loaded = Log.find("replay: přehrání jízdy " + Root + "/Saved/Replays/LASTRACE.RPL (");
	ASSERT_NE(Trigger, std::string::npos) << Log;
	ASSERT_NE(Loaded, std::string::npos) << Log;
	EXPECT_LT(Trigger, Loaded);
	EXPECT_TRUE(Control->bReplayMode);
	Loop.OnFrameStart = nullptr;
}

TEST_F(ReplayTest, TheBarsMenuButtonOpensThePausePage)
{
	ASSERT_NE(BootReplay(TEXT("YelkReplayFile=YKREF_OKRUH_ZUBR")), nullptr);
	AYelkFlowActor* Flow = FindFlowActor(Loop.GetWorld());
	ASSERT_NE(Flow, nullptr);
	Control->bMenuRequested = true;
	Loop.Run(3, Dt);
	EXPECT_FALSE(Control->bMenuRequested);
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(Loop.GetWorld()));
	ASSERT_TRUE(Flow->Menu.IsValid());
	EXPECT_EQ(Flow->Menu->GetPage(), EYelkMenuPage::Pause);
	// The page offers to continue the replay, not the race.
	EXPECT_TRUE(HasLoadedReplay(Pawn));
}
