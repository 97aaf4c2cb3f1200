// The replay player on a committed reference replay: the frame time it gives
// the race at each speed, pause and seek; seeks relative to the shown frame,
// the key rules, restarting a finished replay, the seek's time budget per
// tick, and the toast's age.
#include "ReplayFixture.h"

#include "Replay/YelkReplayToast.h"

namespace
{
	const TCHAR* const ZubrLap = TEXT("YelkReplayFile=YKREF_OKRUH_ZUBR");
}

TEST_F(ReplayTest, WithoutAReplayTheFrameTimeIsUnchanged)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Control = Pawn->FindComponentByClass<UYelkReplayControl>();
	ASSERT_NE(Control, nullptr);
	Control->bPaused = true;
	Control->SpeedIndex = 0;
	Control->SeekTarget = 5;
	EXPECT_FLOAT_EQ(ScaleReplayDeltaTime(Pawn, 0.1f), 0.1f);
	EXPECT_FLOAT_EQ(ScaleReplayDeltaTime(nullptr, 0.1f), 0.1f);
	EXPECT_FALSE(HasLoadedReplay(Pawn));
}

TEST_F(ReplayTest, FrameTimeFollowsSpeedPauseAndSeek)
{
	ASSERT_NE(BootReplay(ZubrLap), nullptr);
	EXPECT_TRUE(HasLoadedReplay(Pawn));
	struct FCase
	{
		int32 SpeedIndex;
		bool bPaused;
		int32 SeekTarget;
		float Expected; // for 0.1 s of frame time
	};
	const FCase Cases[] = {
		{ 0, false, -1, 0.0125f }, { 1, false, -1, 0.025f }, { 3, false, -1, 0.1f }, { 4, false, -1, 0.2f },
		{ 6, false, -1, 0.8f },
		// Indices outside the table read its nearest end.
		{ -4, false, -1, 0.0125f }, { 11, false, -1, 0.8f },
		// Paused or seeking, the race stands.
		{ 6, true, -1, 0.0f }, { 3, false, 0, 0.0f }, { 3, false, 40, 0.0f },
	};
	for (const FCase& Case : Cases)
	{
		Control->SpeedIndex = Case.SpeedIndex;
		Control->bPaused = Case.bPaused;
		Control->SeekTarget = Case.SeekTarget;
		EXPECT_FLOAT_EQ(ScaleReplayDeltaTime(Pawn, 0.1f), Case.Expected)
			<< "index " << Case.SpeedIndex << " paused " << Case.bPaused << " seek " << Case.SeekTarget;
	}
}

TEST_F(ReplayTest, SpeedStepsStopAtBothEnds)
{
	ASSERT_NE(BootReplay(ZubrLap), nullptr);
	Control->SpeedIndex = 0;
	Control->SlowDown();
	EXPECT_EQ(Control->SpeedIndex, 0);
	Control->SpeedIndex = 6;
	Control->SpeedUp();
	EXPECT_EQ(Control->SpeedIndex, 6);
	// The keys: Up faster, Down slower, on the keyboard or the pad.
	FYelkStandinInput::SetGamepadAttached(true);
	Control->SpeedIndex = 3;
	TapThenTick(EKeys::Up);
	EXPECT_EQ(Control->SpeedIndex, 4);
	TapThenTick(EKeys::Down);
	TapThenTick(EKeys::Gamepad_DPad_Down);
	EXPECT_EQ(Control->SpeedIndex, 2);
}

TEST_F(ReplayTest, RelativeSeeksClampToTheReplay)
{
	ASSERT_NE(BootReplay(ZubrLap), nullptr);
	const int32 Length = Control->GetLength();
	ASSERT_EQ(Length, 1077);
	Control->bPaused = true;
	Control->SeekTo(30);
	FinishSeek();
	ASSERT_EQ(Frame(), 30);
	// Back 5 s from frame 30 stops at the start ...
	Control->SeekTo(Control->GetShownFrame() - ReplayJumpFrames);
	EXPECT_EQ(Control->SeekTarget, 0);
	FinishSeek();
	EXPECT_EQ(Frame(), 0);
	// ... forward 5 s near the end at the length.
	Control->SeekTo(Length - 20);
	FinishSeek();
	Control->SeekTo(Control->GetShownFrame() + ReplayJumpFrames);
	EXPECT_EQ(Control->SeekTarget, Length);
	FinishSeek();
	EXPECT_EQ(Frame(), Length);
	EXPECT_TRUE(Control->bPaused);
}

TEST_F(ReplayTest, PressesDuringASeekAddUpOnItsTarget)
{
	ASSERT_NE(BootReplay(ZubrLap), nullptr);
	Control->bPaused = true;
	Control->SeekTo(0);
	FinishSeek();
	// One batch of replay steps per tick: the seek to 200 outlasts the presses.
	StepClockPerReading(1.0);
	Control->SeekTo(200);
	for (int32 Press = 0; Press < 3; ++Press)
	{
		TapThenTick(EKeys::Right);
		EXPECT_GT(Control->SeekTarget, 0);
		EXPECT_LT(Frame(), 200);
	}
	EXPECT_EQ(Control->SeekTarget, 203);
	FinishSeek();
	EXPECT_EQ(Frame(), 203);
	EXPECT_TRUE(Control->bPaused);
}

TEST_F(ReplayTest, ArrowKeyRules)
{
	ASSERT_NE(BootReplay(ZubrLap), nullptr);
	Control->SeekTo(300);
	FinishSeek();
	ASSERT_FALSE(Control->bPaused);
	const FKey LeftControl = EKeys::LeftControl;
	const FKey RightShift = EKeys::RightShift;
	// Control with Left jumps to the start and keeps playing.
	TapThenTick(EKeys::Left, &LeftControl);
	EXPECT_EQ(Control->SeekTarget < 0 ? Frame() : Control->SeekTarget, 0);
	EXPECT_FALSE(Control->bPaused);
	FinishSeek();
	Loop.Run(30, Dt);
	// Shift moves five seconds, still playing.
	const int32 Before = Control->GetShownFrame();
	TapThenTick(EKeys::Right, &RightShift);
	EXPECT_FALSE(Control->bPaused);
	EXPECT_NEAR(Control->GetShownFrame(), Before + ReplayJumpFrames, 2);
	FinishSeek();
	// A bare Left pauses and steps back one frame.
	const int32 Standing = Frame();
	TapThenTick(EKeys::Left);
	EXPECT_TRUE(Control->bPaused);
	FinishSeek();
	EXPECT_EQ(Frame(), Standing - 1);
	// Control wins over Shift: Ctrl+Shift+Right goes to the end.
	FYelkStandinInput::PressKey(EKeys::LeftShift);
	TapThenTick(EKeys::Right, &LeftControl);
	FYelkStandinInput::ReleaseKey(EKeys::LeftShift);
	EXPECT_EQ(Control->GetShownFrame(), Control->GetLength());
}

TEST_F(ReplayTest, PlayOnTheLastFrameStartsAgain)
{
	ASSERT_NE(BootReplay(ZubrLap), nullptr);
	Control->SeekToEnd();
	FinishSeek();
	Loop.Tick(Dt);
	ASSERT_TRUE(Control->bPaused) << "a replay stops on its last frame";
	TapThenTick(EKeys::SpaceBar);
	EXPECT_FALSE(Control->bPaused);
	FinishSeek();
	Loop.Run(20, Dt);
	EXPECT_GT(Frame(), 0);
	EXPECT_LT(Frame(), 30);
	EXPECT_FALSE(Control->bPaused);
	// The reset action (R) folds the bar away and back.
	for (const bool bExpanded : { false, true })
	{
		FYelkStandinInput::PressKey(EKeys::R);
		Loop.Tick(Dt);
		FYelkStandinInput::ReleaseKey(EKeys::R);
		Loop.Tick(Dt);
		EXPECT_EQ(Control->bBarExpanded, bExpanded);
	}
}

TEST_F(ReplayTest, ASeekWorksWithinItsBudgetPerTick)
{
	ASSERT_NE(BootReplay(ZubrLap), nullptr);
	Control->bPaused = true;
	FinishSeek();
	const int32 Start = Frame();
	// Every clock reading 5 ms later: batches start at 0, 5 and 10 ms of
	// the tick's work; at 15 ms the budget of 12 ms is spent.
	StepClockPerReading(0.005);
	Control->SeekTo(Start + 400);
	Control->TickComponent(Dt, LEVELTICK_All, nullptr);
	EXPECT_EQ(Frame(), Start + 3 * ReplaySeekBatch);
	EXPECT_EQ(Control->SeekTarget, Start + 400);
	EXPECT_FLOAT_EQ(ScaleReplayDeltaTime(Pawn, Dt), 0.0f);
	FinishSeek();
	EXPECT_EQ(Frame(), Start + 400);
}

TEST_F(ReplayTest, TheToastLastsTenSeconds)
{
	double Now = 50.0;
	FPlatformTime::SetSecondsSource([&Now]() { return Now; });
	EXPECT_EQ(GetReplayToast(), FString());
	SetReplayToast(TEXT("uloženo"));
	Now = 59.9;
	EXPECT_EQ(GetReplayToast(), FString(TEXT("uloženo")));
	Now = 60.0;
	EXPECT_EQ(GetReplayToast(), FString());
}
