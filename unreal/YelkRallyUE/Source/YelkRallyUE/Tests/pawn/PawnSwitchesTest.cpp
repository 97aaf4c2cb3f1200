// The pawn's race switches, screenshots, rewind arithmetic and autopilot,
// and the readers behind them.
#include "PawnFixture.h"

#include "UnrealClient.h"
#include "YelkCarIds.h"
#include "Replay/YelkGhost.h"
#include "Car/YelkOpponentCar.h"
#include "Common/YelkRaceSwitches.h"
#include "Common/YelkReplayNames.h"
#include "Common/YelkSavedFiles.h"

// Checks the pawn's static helpers and the free switch readers against tables of cases, then boots
// whole races from a command line and ticks Loop for a set number of frames. The booted tests read
// the outcome back from the pawn's fields, its simulation, the list of screenshot requests, the
// automation log and the requested exit code. Loop, the log and the exit request outlive a single
// Boot, so a test that boots several races in a row shuts Loop down after each one.
TEST(PawnRewindSteps, FiveSecondsAre100StepsAndTheLeastIsOne)
{
	struct FCase
	{
		float Seconds;
		int32 Steps;
	};
	// 40 s + 0.5 rounded half to even, then halved: 0.05 s gives 2.5 -> 2 -> 1.
	const FCase Cases[] = { { 5.0f, 100 }, { 0.01f, 1 }, { 0.0f, 1 }, { 0.05f, 1 }, { 0.1f, 2 }, { 1.0f, 20 }, { 40.0f, 800 } };
	for (const FCase& Case : Cases)
	{
		// 0 s gives 0.5, which rounds to 0 and halves to 0, so its 1 comes from the lower limit;
		// 0.1 s gives 4.5 -> 4 -> 2.
		EXPECT_EQ(AYelkCarPawn::RewindStepsFor(Case.Seconds), Case.Steps) << Case.Seconds;
	}
}

TEST(PawnAutopilot, BrakesAtTheEndOfEvery160AndSteersTwicePer100)
{
	struct FCase
	{
		int32 Frame;
		const char* Flags; // T throttle, B brake, L left, R right
	};
	// Two cycles run side by side: the brake replaces the throttle when Frame % 160 is 140 or
	// more, and the steering follows Frame % 100, left for 30..33 and right for 70..73. Frame 230
	// is 70 in the first and 30 in the second, so "TL"; frame 300 is 140 and 0, so "B".
	const FCase Cases[] = { { 0, "T" }, { 29, "T" }, { 30, "TL" }, { 33, "TL" }, { 34, "T" }, { 69, "T" }, { 70, "TR" },
		{ 73, "TR" }, { 74, "T" }, { 139, "T" }, { 140, "B" }, { 159, "B" }, { 160, "T" }, { 230, "TL" }, { 270, "TR" }, { 300, "B" },
		{ 1530, "TL" } };
	for (const FCase& Case : Cases)
	{
		const FYelkInput Input = AYelkCarPawn::AutopilotInput(Case.Frame);
		std::string Flags;
		// The letters are joined in the fixed order T, B, L, R, so the table's strings must keep
		// that order too.
		Flags += Input.bThrottle ? "T" : "";
		Flags += Input.bBrake ? "B" : "";
		Flags += Input.bLeft ? "L" : "";
		Flags += Input.bRight ? "R" : "";
		EXPECT_EQ(Flags, Case.Flags) << "frame " << Case.Frame;
		EXPECT_FALSE(Input.bShiftUp || Input.bShiftDown || Input.bHandbrake);
	}
}

TEST(PawnSwitchReaders, SecondsListsKeepTheirLeadingNumbers)
{
	// An empty item between commas is dropped, while an item with no leading number, such as "x"
	// below, stays in the list as 0.
	EXPECT_EQ(YelkReadSecondsList(TEXT("12,4,,8")), (TArray<float>{ 12.0f, 4.0f, 8.0f }));
	EXPECT_EQ(YelkReadSecondsList(TEXT("2.5s,x")), (TArray<float>{ 2.5f, 0.0f }));
	EXPECT_EQ(YelkReadSecondsList(TEXT("")).Num(), 0);
	// Times without a whole-second name (YelkShots=nan once wrote
	// yelk_-2147483648.png) are left out, the rest kept.
	EXPECT_EQ(YelkReadSecondsList(TEXT("nan,3,inf,-inf,1e30,-1e7,1e6")), (TArray<float>{ 3.0f, 1.0e6f }));
}

TEST(PawnSwitchReaders, CoreOptionItemsAreSetIntoTheParsedOptions)
{
	struct FCase
	{
		const TCHAR* Options;
		const TCHAR* Items;
		const TCHAR* Result;
		// How many items are refused; the refused ones do not stop the others from being set.
		int32 Rejected;
	};
	const FCase Cases[] = {
		// An empty object takes the item (spliced text would give "{,").
		{ TEXT("{}"), TEXT("sim:true"), TEXT("{\"sim\":true}"), 0 },
		{ TEXT("{\"hz\":1000}"), TEXT("hz:500,tyres:\"soft\""), TEXT("{\"hz\":500,\"tyres\":\"soft\"}"), 0 },
		// No ":" or an empty key, and values that are no JSON value.
		{ TEXT("{\"hz\":1000}"), TEXT("abs,:1,a:1},b:\"x"), TEXT("{\"hz\":1000}"), 4 },
		// A value cannot smuggle in a member of its own.
		{ TEXT("{\"hz\":1000}"), TEXT("tm:false,\"sim\":true"), TEXT("{\"hz\":1000,\"tm\":false}"), 1 },
		{ TEXT("not json"), TEXT("hz:5"), TEXT("not json"), 1 },
	};
	for (const FCase& Case : Cases)
	{
		TArray<FString> Rejected;
		// Items are split at commas before they are judged, so tm:false,"sim":true is two items:
		// the first is set and the second, with its quoted key, is refused. Options that do not
		// parse come back unchanged, and the item counts as refused.
		EXPECT_EQ(YelkSetCoreOptions(Case.Options, Case.Items, Rejected), Case.Result) << FString(Case.Items).ToUtf8();
		EXPECT_EQ(Rejected.Num(), Case.Rejected) << FString(Case.Items).ToUtf8();
	}
}

TEST_F(PawnTest, SavedReplayNamesCarryTheDateAndNeverReplaceAnother)
{
	const FString Folder = FString(Root) / TEXT("Replays");
	const FDateTime Time(2026, 3, 7, 9, 5, 2);
	const FString First = MakeReplaySavePath(Folder, Time);
	EXPECT_EQ(First, Folder / TEXT("YK20260307_090502"));
	// The same time goes into each call, so only the files on disk make the names differ; the
	// suffixes start at _2.
	FFileHelper::SaveStringToFile(TEXT("x"), *(First + TEXT(".RPL")));
	const FString Second = MakeReplaySavePath(Folder, Time);
	EXPECT_EQ(Second, First + TEXT("_2"));
	// A lone .RPX takes the name as well.
	FFileHelper::SaveStringToFile(TEXT("x"), *(Second + TEXT(".RPX")));
	EXPECT_EQ(MakeReplaySavePath(Folder, Time), First + TEXT("_3"));
}

TEST_F(PawnTest, AShotAt25SecondsIsYelk3AtTheFirstFrameThatReachesIt)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkShots=2.5"));
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(Pawn->Sim->IsRunning());
	// Frame times of a quarter second add up exactly: 2.25 s, then 2.5 s.
	EXPECT_EQ(Loop.Run(9, 0.25f), 9);
	EXPECT_EQ(FScreenshotRequest::GetStandinScreenshots().Num(), 0);
	Loop.Run(1, 0.25f);
	ASSERT_EQ(FScreenshotRequest::GetStandinScreenshots().Num(), 1);
	// The half rounds up here, 2.5 to 3, unlike the half to even of the rewind steps. The log line
	// keeps the exact time.
	EXPECT_EQ(FScreenshotRequest::GetStandinScreenshots()[0].Filename, FPaths::ScreenShotDir() / TEXT("yelk_3.png"));
	EXPECT_FALSE(FScreenshotRequest::GetStandinScreenshots()[0].bShowUI);
	EXPECT_NE(AutoLog().find("snímek yelk_3.png v čase 2.5 s (replay 0 / 0)\r\n"), std::string::npos) << AutoLog();
	// A time leaves the list once its shot is taken, so it is not taken again on later frames.
	EXPECT_EQ(Pawn->ShotTimes.Num(), 0);
}

TEST_F(PawnTest, OddShotTimesStillNameScreenshotsInsideTheirFolder)
{
	// "../x" and "/etc/y" have no leading number and read as 0 s, so their text does not reach a
	// file name; nan and -1e30 are dropped.
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkShots=-3,nan,-1e30,../x,0.25,/etc/y"));
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(Pawn->Sim->IsRunning());
	Loop.Run(4, 0.25f);
	const TArray<FYelkScreenshot>& Shots = FScreenshotRequest::GetStandinScreenshots();
	// Without this the loop below would pass with no shots at all.
	ASSERT_FALSE(Shots.IsEmpty());
	for (const FYelkScreenshot& Shot : Shots)
	{
		const FString Name = FPaths::GetCleanFilename(Shot.Filename);
		// GetCleanFilename strips any folders, so the two are equal only if the shot lies directly
		// in the screenshot folder.
		EXPECT_EQ(Shot.Filename, FPaths::ScreenShotDir() / Name);
		EXPECT_TRUE(YelkIsSavedFileName(Name, TEXT(".png"))) << Name.ToUtf8();
		EXPECT_TRUE(Name.StartsWith(TEXT("yelk_"))) << Name.ToUtf8();
	}
}

TEST_F(PawnTest, OpponentSwitchesClampTheNumberAndKeepOnlyFourCharacterCars)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		// The number after clamping: 9 becomes 6.
		int32 SimOpponent;
		const TCHAR* SimOppCar; // null: the default opponent car
		const TCHAR* StartCar;
	};
	const FCase Cases[] = {
		{ TEXT("YelkCar=ZUBR YelkTrack=OKRUH YelkOpp=9 YelkOppCar=SRNAX"), 6, nullptr, TEXT("ZUBR") },
		{ TEXT("YelkCar=ZUBR YelkTrack=OKRUH YelkOpp=1 YelkOppCar=SRNA"), 1, TEXT("SRNA"), TEXT("ZUBR") },
		// An opponent alone races the default car.
		{ TEXT("YelkTrack=OKRUH YelkOpp=3"), 3, nullptr, nullptr },
	};
	for (const FCase& Case : Cases)
	{
		AYelkCarPawn* Pawn = Boot(Case.CommandLine);
		ASSERT_NE(Pawn, nullptr);
		EXPECT_EQ(Pawn->Sim->Opponent, Case.SimOpponent) << FString(Case.CommandLine).ToUtf8();
		EXPECT_EQ(Pawn->Sim->OppCar, Case.SimOppCar ? FString(Case.SimOppCar) : YelkDefaultOpponentCarId());
		EXPECT_EQ(Pawn->StartCar, Case.StartCar ? FString(Case.StartCar) : YelkDefaultCarId());
		EXPECT_EQ(Pawn->TrackName, TEXT("OKRUH"));
		// The level must be closed before the next case boots its own.
		Loop.Shutdown();
	}
}

TEST_F(PawnTest, ARaceWithAnOpponentSpawnsItsCarAndLogsIt)
{
	// The quit time lies well past the 2 s driven below, so it does not cut the run short.
	AYelkCarPawn* Pawn = Boot(TEXT("YelkCar=ZUBR YelkTrack=OKRUH YelkOpp=1 YelkOppCar=SRNA YelkQuit=60"));
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(Pawn->Sim->IsRunning()) << AutoLog();
	ASSERT_NE(Pawn->OppActor, nullptr);
	EXPECT_NE(AutoLog().find("soupeř: "), std::string::npos);
	EXPECT_NE(AutoLog().find("(OPP1) v SRNA – model auta načten\r\n"), std::string::npos) << AutoLog();
	Loop.Run(40, 0.05f);
	// At whole steps (a step fraction of about 0) it stands at the pose before the step.
	EXPECT_LT(FVector::Distance(Pawn->OppActor->GetActorLocation(), Pawn->Sim->PreviousOpponentPose.Location), 1e-3);
	// A car that never moved would pass the check above as well, so the two poses must also
	// differ.
	EXPECT_GT(FVector::Distance(Pawn->Sim->PreviousOpponentPose.Location, Pawn->Sim->GetOpponentPose().Location), 1.0)
		<< "the opponent drives";
}

TEST_F(PawnTest, AFailedStartLeavesAPawnThatOnlyWaitsToQuit)
{
	TArray<FString> Errors;
	// The sink has to be in place before Boot, because the error is logged while the race starts.
	// It holds Errors by reference, so it is removed before that array goes away.
	const int32 Sink = FYelkLog::AddSink([&Errors](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
		// Lower verbosity values are more severe, so this keeps errors and fatal messages.
		if (Verbosity <= ELogVerbosity::Error)
		{
			Errors.Add(Message);
		}
	});
	AYelkCarPawn* Pawn = Boot(TEXT("YelkCar=ZU YelkTrack=OKRUH YelkQuit=1"));
	FYelkLog::RemoveSink(Sink);
	ASSERT_NE(Pawn, nullptr);
	EXPECT_FALSE(Pawn->Sim->IsRunning());
	EXPECT_NE(AutoLog().find("CHYBA start: chybné auto (4 znaky): ZU\r\n"), std::string::npos) << AutoLog();
	// An error, so it reaches standard error as well as the automation log.
	EXPECT_EQ(Errors, (TArray<FString>{ TEXT("the race did not start: chybné auto (4 znaky): ZU") }));
	// With no running simulation there is nothing to rewind, and the call reports that by
	// returning false.
	EXPECT_FALSE(Pawn->RewindSeconds(5.0f));
	// The quit time counts engine seconds from the level start: 1 s is the
	// 20th frame of 0.05 s (give or take the float sum's last bit).
	const int32 Frames = Loop.Run(40, 0.05f);
	EXPECT_GE(Frames, 20);
	EXPECT_LE(Frames, 21);
	EXPECT_TRUE(IsEngineExitRequested());
	EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), AYelkCarPawn::FailedStartExitCode);
	EXPECT_NE(AutoLog().find("konec v čase 1.0 s po chybném startu (stav 2)\r\n"), std::string::npos) << AutoLog();
	EXPECT_EQ(Pawn->Ghost, nullptr);
}

TEST_F(PawnTest, AFailedStartWithoutAQuitTimeRunsUntilTheQuitCommandAndStillEndsWithItsStatus)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		// The exit status expected after shutdown; 0 also marks the case whose race starts.
		uint8 Status;
	};
	const FCase Cases[] = {
		{ TEXT("YelkCar=ZUBR YelkTrack=NOPE"), AYelkCarPawn::FailedStartExitCode },
		{ TEXT("YelkCar=ZUBR YelkTrack=OKRUH"), 0 },
	};
	for (const FCase& Case : Cases)
	{
		AYelkCarPawn* Pawn = Boot(Case.CommandLine);
		ASSERT_NE(Pawn, nullptr);
		EXPECT_EQ(Pawn->Sim->IsRunning(), Case.Status == 0);
		EXPECT_EQ(Loop.Run(100, 0.05f), 100) << "the player reads the error and quits";
		// A failed start alone does not set the status; it is still 0 while the level runs and is
		// checked again after Shutdown.
		EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), 0);
		Loop.GetWorld()->GetFirstPlayerController()->ConsoleCommand(TEXT("quit"));
		EXPECT_FALSE(Loop.Tick(0.05f));
		Loop.Shutdown();
		EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), Case.Status) << FString(Case.CommandLine).ToUtf8();
		// The exit request belongs to the whole process and would otherwise carry over into the
		// next case.
		ResetEngineExitRequest();
	}
}

TEST_F(PawnTest, AReplayNameThatIsNoPlainNameLoadsNothing)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkCar=ZUBR YelkTrack=OKRUH -YelkReplay YelkReplayName=../../x"));
	ASSERT_NE(Pawn, nullptr);
	Loop.Run(45, 0.05f);
	// The refused name is shown to the player as it was typed, and the race itself goes on without
	// a replay.
	EXPECT_EQ(Pawn->StatusText.ToUtf8(), "replay: chybné jméno replaye: ../../x");
	EXPECT_FALSE(Pawn->bRefCheckPending);
	EXPECT_EQ(Pawn->Sim->GetReplayLength(), 0);
}
