// The replay bar's texts, the seek bar's pointer rule and drag, and the
// bar's life on the game viewport with replay mode.
#include "ReplayFixture.h"

#include "Input/Events.h"
#include "Layout/Geometry.h"
#include "Loc/YelkLoc.h"
#include "Replay/YelkReplayBar.h"
#include "Replay/YelkReplayStyle.h"
#include "Replay/YelkReplayToast.h"
#include "Replay/YelkSeekBar.h"
#include "Camera/YelkCameraRig.h"
#include "Hud/YelkHUD.h"
#include "Standin/StandinSlateHarness.h"

// Walks the formatter through its edges at 20 frames a second, so one frame is 0.05 s: 1234 frames
// are 61.7 s and read 1:01.70. A negative count reads as zero, 1199 and 1200 sit either side of
// the carry into minutes, and minutes go past nine without padding.
TEST(ReplayBarTexts, ReplayTimes)
{
	struct FCase
	{
		int32 Frames;
		const char* Shown;
	};
	for (const FCase& Case : { FCase{ 0, "0:00.00" }, FCase{ -40, "0:00.00" }, FCase{ 1, "0:00.05" }, FCase{ 1199, "0:59.95" },
			 FCase{ 1200, "1:00.00" }, FCase{ 1234, "1:01.70" }, FCase{ 12000, "10:00.00" } })
	{
		EXPECT_EQ(FormatReplayTime(Case.Frames).ToUtf8(), Case.Shown) << Case.Frames;
	}
}

// The frame is X / Width * Length, rounded to nearest and held within 0 and Length: 300 of 600 on
// 1077 frames gives 538.5, so 539, and 1 of 600 gives 1.795, so 2. The case with width 0 expects
// 0.4 * 10 = 4, which means a bar not yet laid out counts as one unit wide instead of dividing by
// zero.
TEST(ReplayBarTexts, SeekBarPointerToFrame)
{
	struct FCase
	{
		double X;
		double Width;
		int32 Length;
		int32 Frame;
	};
	const FCase Cases[] = {
		{ 600.0, 600.0, 1077, 1077 }, { 900.0, 600.0, 1077, 1077 }, { 0.0, 600.0, 1077, 0 }, { -30.0, 600.0, 1077, 0 },
		{ 300.0, 600.0, 1077, 539 }, { 0.4, 0.0, 10, 4 }, { 1.0, 600.0, 1077, 2 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(SYelkSeekBar::FrameAt(Case.X, Case.Width, Case.Length), Case.Frame) << Case.X << " of " << Case.Width;
	}
}

// Checks the labels as plain functions of the control's state, without drawing the bar. A null
// control must still give a usable answer: normal speed and an empty time.
TEST_F(ReplayTest, SpeedTimeAndHintLabels)
{
	EXPECT_EQ(GetSpeedLabel(nullptr).ToUtf8(), "1×");
	EXPECT_EQ(GetTimeLabel(nullptr).ToUtf8(), "");
	ASSERT_NE(BootReplay(TEXT("YelkReplayFile=YKREF_OKRUH_ZUBR")), nullptr);
	const char* Speeds[] = { "1/8×", "1/4×", "1/2×", "1×", "2×", "4×", "8×" };
	// SpeedIndex is written directly, so this pins the order of the speed table: normal speed is
	// index 3, and each step doubles or halves it.
	for (int32 Index = 0; Index < 7; ++Index)
	{
		Control->SpeedIndex = Index;
		EXPECT_EQ(GetSpeedLabel(Control).ToUtf8(), Speeds[Index]);
	}
	Control->bPaused = true;
	Control->SeekTo(0);
	// The seek has to be finished before the label is read, since a pending one shows its target
	// behind an ellipsis. The total is 1077 frames / 20 = 53.85 s.
	FinishSeek();
	EXPECT_EQ(GetTimeLabel(Control).ToUtf8(), "0:00.00 / 0:53.85");
	// 1200 lies past the 1077 frames, so the target is clamped to the end. No tick runs before the
	// next check, which keeps the seek pending.
	Control->SeekTo(1200);
	EXPECT_EQ(GetTimeLabel(Control).ToUtf8(), "… 0:53.85 / 0:53.85") << "the target, clamped, while the seek runs";

	double Now = 100.0;
	// A hand-set clock makes the toast's age exact: set at 100 s, it still replaces the key help
	// at 109 s and has gone at exactly 110 s.
	FPlatformTime::SetSecondsSource([&Now]() { return Now; });
	EXPECT_EQ(GetBarHint(), FYelkLoc::Text(TEXT("replay.bar.keys")));
	SetReplayToast(TEXT("uloženo"));
	Now = 109.0;
	EXPECT_EQ(GetBarHint(), FString(TEXT("uloženo")));
	Now = 110.0;
	EXPECT_EQ(GetBarHint(), FYelkLoc::Text(TEXT("replay.bar.keys")));
}

// Follows the bar from a race without one, through watching that race, to the end of play. The 40
// ticks at the start drive the race that is then loaded as a replay, and the tick after loading is
// what brings up the bar and the cursor.
TEST_F(ReplayTest, TheBarLivesWithReplayMode)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Control = Pawn->FindComponentByClass<UYelkReplayControl>();
	Loop.Run(40, Dt);
	EXPECT_FALSE(Control->BarContainer.IsValid());
	APlayerController* Player = Cast<APlayerController>(Pawn->GetController());
	ASSERT_NE(Player, nullptr);
	EXPECT_FALSE(Player->bShowMouseCursor);

	// The race just driven, watched at once: the bar and the cursor come.
	ASSERT_TRUE(LoadLastRaceReplay(Pawn));
	Loop.Tick(Dt);
	ASSERT_TRUE(Control->bReplayMode);
	EXPECT_TRUE(Control->BarContainer.IsValid());
	EXPECT_TRUE(Control->BarWidget.IsValid());
	EXPECT_TRUE(Player->bShowMouseCursor);
	// Something else hides the cursor: the next tick shows it again.
	Player->bShowMouseCursor = false;
	Loop.Tick(Dt);
	EXPECT_TRUE(Player->bShowMouseCursor);

	// The level's end takes the bar off the viewport.
	Control->EndPlay(EEndPlayReason::RemovedFromWorld);
	EXPECT_FALSE(Control->BarContainer.IsValid());
	EXPECT_FALSE(Control->BarWidget.IsValid());
}

// Sends pointer events straight to the widget and reads SeekTarget after each one. The loop isn't
// ticked in between, so no seek is worked off and each target can be compared exactly; -1 means no
// seek is pending.
TEST_F(ReplayTest, DraggingTheSeekBarRetargetsTheSeek)
{
	ASSERT_NE(BootReplay(TEXT("YelkReplayFile=YKREF_OKRUH_ZUBR")), nullptr);
	const int32 Length = Control->GetLength();
	const TSharedRef<SYelkSeekBar> Bar = SNew(SYelkSeekBar).Control(Control);
	// The bar 600 wide at x 100 of the screen.
	const FGeometry Geometry(FVector2D(100.0, 900.0), FVector2D(600.0, 22.0));
	// Positions are in screen space, so the bar's left edge at 100 comes off first: 700 is 600
	// along the bar, its right end, and 50 is left of it.
	auto Mouse = [](double X, const FKey& Button = EKeys::LeftMouseButton) {
		return FPointerEvent(FVector2D(X, 910.0), FVector2D(X, 910.0), Button);
	};
	EXPECT_FALSE(Bar->OnMouseButtonDown(Geometry, Mouse(400.0, EKeys::RightMouseButton)).IsEventHandled());
	EXPECT_FALSE(Bar->OnMouseMove(Geometry, Mouse(400.0)).IsEventHandled()) << "no drag yet";
	EXPECT_EQ(Control->SeekTarget, -1);

	EXPECT_TRUE(Bar->OnMouseButtonDown(Geometry, Mouse(700.0)).IsEventHandled());
	EXPECT_TRUE(Bar->bDragging);
	EXPECT_EQ(Control->SeekTarget, Length) << "the right end";
	EXPECT_TRUE(Bar->OnMouseMove(Geometry, Mouse(50.0)).IsEventHandled());
	EXPECT_EQ(Control->SeekTarget, 0) << "left of the bar";
	EXPECT_TRUE(Bar->OnMouseMove(Geometry, Mouse(400.0)).IsEventHandled());
	EXPECT_EQ(Control->SeekTarget, SYelkSeekBar::FrameAt(300.0, 600.0, Length));
	// The release ends the drag, which is why a second release below is left unhandled for other
	// widgets.
	EXPECT_TRUE(Bar->OnMouseButtonUp(Geometry, Mouse(400.0)).IsEventHandled());
	EXPECT_FALSE(Bar->bDragging);
	EXPECT_FALSE(Bar->OnMouseButtonUp(Geometry, Mouse(400.0)).IsEventHandled());

	// A touch acts as the left button.
	const FPointerEvent Touch(0, 0, FVector2D(160.0, 910.0), FVector2D(160.0, 910.0), true);
	// Screen x 160 is 60 along the bar, a tenth of its width.
	EXPECT_TRUE(Bar->OnTouchStarted(Geometry, Touch).IsEventHandled());
	EXPECT_EQ(Control->SeekTarget, SYelkSeekBar::FrameAt(60.0, 600.0, Length));
	EXPECT_TRUE(Bar->OnTouchEnded(Geometry, Touch).IsEventHandled());
}

// Both ways in are tried, a click on the bar and a direct SeekTo, and neither may leave a target
// behind when no replay is loaded.
TEST_F(ReplayTest, WithoutAReplayTheSeekBarIgnoresClicks)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Control = Pawn->FindComponentByClass<UYelkReplayControl>();
	const TSharedRef<SYelkSeekBar> Bar = SNew(SYelkSeekBar).Control(Control);
	const FGeometry Geometry(FVector2D(0.0, 0.0), FVector2D(600.0, 22.0));
	Bar->OnMouseButtonDown(Geometry, FPointerEvent(FVector2D(300.0, 10.0), FVector2D(300.0, 10.0), EKeys::LeftMouseButton));
	EXPECT_EQ(Control->SeekTarget, -1);
	Control->SeekTo(50);
	EXPECT_EQ(Control->SeekTarget, -1) << "no replay, nothing to seek";
}

// Draws the real bar widget in a 1920 by 1080 harness and searches the drawn texts, so it covers
// what reaches the screen and not just the control's fields.
TEST_F(ReplayTest, TheBarShowsTheSpeedSetAndRisesAboveTheCockpitGauges)
{
	// The opening speed from the command line, then a step up.
	ASSERT_NE(BootReplay(TEXT("YelkReplayFile=YKREF_OKRUH_ZUBR YelkReplaySpeed=2")), nullptr);
	ASSERT_TRUE(Control->BarWidget.IsValid());
	FYelkSlateHarness Harness(Control->BarWidget.ToSharedRef(), 1920, 1080);
	Harness.Frames(2);
	EXPECT_EQ(Harness.FindTexts(TEXT("2×")).Num(), 1);
	EXPECT_TRUE(Harness.FindTexts(TEXT("1×")).IsEmpty());
	Control->SpeedUp();
	Harness.Frames(1);
	EXPECT_EQ(Harness.FindTexts(TEXT("4×")).Num(), 1);

	// The hint is the bar's lowest line: 16 above the bottom edge in a view
	// from outside, above the gauges' panel from the driver's seat.
	const FString Hint = GetBarHint();
	// Gives the hint's lower edge, or -1 unless the text is drawn exactly once. An upper limit
	// alone would accept that -1, so the cockpit case also checks a lower one.
	auto HintBottom = [&Harness, &Hint]() {
		const TArray<const FSlateDrawElement*> Found = Harness.FindTexts(Hint);
		return Found.Num() == 1 ? Found[0]->Position.Y + Found[0]->Size.Y : -1.0;
	};
	const UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);
	Control->SetCameraMode(2);
	Harness.Frames(2);
	ASSERT_EQ(Rig->GetMode(), 2);
	EXPECT_GT(HintBottom(), 1080.0 - 40.0);
	Control->SetCameraMode(1);
	Harness.Frames(2);
	// The mode is asserted before measuring, so a camera that failed to switch isn't mistaken for
	// a layout error.
	ASSERT_EQ(Rig->GetMode(), 1);
	EXPECT_LE(HintBottom(), 1080.0 - GetCockpitDashboardHeight(1080.0)) << "the car's own gauges stay free";
	EXPECT_GT(HintBottom(), 1080.0 - GetCockpitDashboardHeight(1080.0) - 40.0) << "just above them";
}

TEST_F(ReplayTest, EveryBarButtonNamesWhatItDoesInItsToolTip)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Control = Pawn->FindComponentByClass<UYelkReplayControl>();
	Loop.Run(40, Dt);
	ASSERT_TRUE(LoadLastRaceReplay(Pawn));
	Loop.Tick(Dt);
	ASSERT_TRUE(Control->BarWidget.IsValid());

	// Every tool tip of the bar, in the order its buttons stand.
	TArray<FString> Tips;
	// A TFunction and not a plain lambda, because the body calls itself by name. Each widget is
	// added before its children, so the tips come out in the order of the widget tree.
	TFunction<void(const TSharedRef<SWidget>&)> Walk = [&](const TSharedRef<SWidget>& Widget) {
		if (Widget->HasToolTip())
		{
			Tips.Add(Widget->GetToolTipText().ToString());
		}
		TArray<TSharedRef<SWidget>> Children;
		Widget->GetChildWidgets(Children);
		for (const TSharedRef<SWidget>& Child : Children)
		{
			Walk(Child);
		}
	};
	Walk(Control->BarWidget.ToSharedRef());

	TArray<FString> Expected;
	for (const TCHAR* Key : { TEXT("replay.bar.start"), TEXT("replay.bar.back5"), TEXT("replay.bar.stepback"), TEXT("replay.bar.play"),
			 TEXT("replay.bar.stepfwd"), TEXT("replay.bar.fwd5"), TEXT("replay.bar.end"), TEXT("replay.bar.slower"),
			 TEXT("replay.bar.faster") })
	{
		Expected.Add(FYelkLoc::Text(Key));
	}
	// Camera buttons take their tips from the rig's mode names, modes 1 to 7, and not from a bar
	// text key.
	for (int32 Mode = 1; Mode <= 7; ++Mode)
	{
		Expected.Add(UYelkCameraRig::GetCameraModeName(Mode));
	}
	Expected.Add(FYelkLoc::Text(TEXT("replay.bar.follow_tip")));
	// The four camera arrows share one text, so it is expected four times in a row.
	for (int32 Arrow = 0; Arrow < 4; ++Arrow)
	{
		Expected.Add(FYelkLoc::Text(TEXT("replay.bar.cam_adjust")));
	}
	for (const TCHAR* Key : { TEXT("replay.bar.zoom_in"), TEXT("replay.bar.zoom_out"), TEXT("replay.bar.save_tip"), TEXT("replay.bar.menu_tip") })
	{
		Expected.Add(FYelkLoc::Text(Key));
	}
	// Stops the test on a count mismatch, since the loop below uses one index for both lists.
	ASSERT_EQ(Tips.Num(), Expected.Num());
	for (int32 Index = 0; Index < Tips.Num(); ++Index)
	{
		EXPECT_EQ(Tips[Index].ToUtf8(), Expected[Index].ToUtf8()) << Index;
		// Two empty strings would pass the comparison above, so a blank tip needs its own check.
		EXPECT_FALSE(Tips[Index].IsEmpty()) << Index;
	}
}
