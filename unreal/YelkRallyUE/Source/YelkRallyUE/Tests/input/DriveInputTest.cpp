#include "Input/YelkInputConfig.h"
#include "Input/YelkInputLevelStart.h"
#include "../Common/YelkTestProject.h"

#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "Standin/StandinReset.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>
#include <string>

// A person at the keyboard and game pad in a running level, with a fresh
// input table for every test.
class DriveInputTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("drive");
		YelkResetStandin();
		FYelkInputConfig::Get() = FYelkInputConfig();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Drive"), AGameModeBase::StaticClass(), {} });
		// A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
		// Player without checking it for null.
		ASSERT_TRUE(Loop.Boot(TEXT("Drive")));
		Player = Loop.GetWorld()->GetFirstPlayerController();
		ASSERT_NE(Player, nullptr);
	}

	void TearDown() override
	{
		Loop.Shutdown();
		YelkResetStandin();
		FYelkInputConfig::Get() = FYelkInputConfig();
		TearDownProject();
	}

	FYelkInputConfig& Config() { return FYelkInputConfig::Get(); }

	// One engine frame of the pawn's road: read the driver input, take
	// StepsTaken simulation steps, then the pulses.
	FYelkInput Frame(double SteerUnits = 0.0, int32 StepsTaken = 1, const FYelkCrashReading* Crash = nullptr)
	{
		// One tick starts a new engine frame. Key edges are worked out once per engine frame, so
		// without the tick a second read would see the same edges again.
		Loop.Tick(0.05f);
		// Input is taken before UpdatePulses runs, so what a frame adds to a pulse sum shows in
		// the next frame's flags at the earliest.
		const FYelkInput Input = Config().ReadDriveInput(Player, SteerUnits);
		Config().UpdatePulses(Player, StepsTaken, Crash);
		return Input;
	}

	// One letter per control in a fixed order, a dash where it is not pressed: throttle and right
	// steering together give "T--R---". A failed comparison then shows every control at once.
	static std::string Flags(const FYelkInput& Input)
	{
		std::string Text;
		Text += Input.bThrottle ? 'T' : '-';
		Text += Input.bBrake ? 'B' : '-';
		Text += Input.bLeft ? 'L' : '-';
		Text += Input.bRight ? 'R' : '-';
		Text += Input.bShiftUp ? 'U' : '-';
		Text += Input.bShiftDown ? 'D' : '-';
		Text += Input.bHandbrake ? 'H' : '-';
		return Text;
	}

	FYelkStandinLoop Loop;
	APlayerController* Player = nullptr;
};

TEST_F(DriveInputTest, PulsePedalsPressOnTheirShareOfTheSteps)
{
	struct FCase
	{
		const char* Name;
		float Touch;      // touch-pad throttle (0 = none)
		float Trigger;    // right trigger axis (0 = none)
		const char* Expected; // throttle per frame
	};
	// With the default pedal range of 0.03 to 0.98, a trigger at 0.04 gives (0.04 - 0.03) / 0.95 =
	// 0.011, under the threshold of 0.02, while 0.99 is past the upper end and counts as a full
	// pedal. The half pedal starts with two dashes because its sum begins at 0 and grows only
	// after each read.
	const FCase Cases[] = {
		{ "half pedal: every second step", 0.5f, 0.0f, "--T-T-T-" },
		{ "trigger at 0.99: every step", 0.0f, 0.99f, "TTTTTTTT" },
		{ "trigger below the pedal's 0.02: never", 0.0f, 0.04f, "--------" },
	};
	for (const FCase& Case : Cases)
	{
		// A new config drops the pulse sum of the case before, which would otherwise shift the
		// pattern of this one.
		Config() = FYelkInputConfig();
		Config().PulsePedals = true;
		FYelkStandinInput::Reset();
		FYelkStandinInput::SetGamepadAttached(true);
		FYelkStandinInput::SetAxis(EKeys::Gamepad_RightTriggerAxis, Case.Trigger);
		Config().TouchState.bActive = Case.Touch > 0.0f;
		Config().TouchState.Throttle = Case.Touch;
		std::string Got;
		for (int32 Step = 0; Step < 8; ++Step)
		{
			Got += Frame().bThrottle ? 'T' : '-';
		}
		EXPECT_EQ(Got, Case.Expected) << Case.Name;
	}
	// Below the pedal's threshold the sum starts afresh.
	EXPECT_EQ(Config().ThrottlePulseSum, 0.0f);

	// Frames without a step leave the pulses where they were.
	Config() = FYelkInputConfig();
	Config().PulsePedals = true;
	Config().TouchState.bActive = true;
	Config().TouchState.Throttle = 0.5f;
	Frame(0.0, 1);
	// No step was taken here, so the sum must still be the half that the first frame added.
	// Counting engine frames instead of steps would tie the pedal's share to the frame rate.
	Frame(0.0, 0);
	EXPECT_FLOAT_EQ(Config().ThrottlePulseSum, 0.5f);
}

TEST_F(DriveInputTest, PedalsPressTheStrongerOfTwoAnalogValuesAndBothKeys)
{
	FYelkStandinInput::SetGamepadAttached(true);
	FYelkStandinInput::PressKey(EKeys::Up);
	// The held key counts as a full pedal, 1.0, and beats the brake's 0.495, so only the throttle
	// is pressed. The trigger keeps this value for the rest of the test and takes over as soon as
	// the key is released.
	FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftTriggerAxis, 0.5f);
	EXPECT_EQ(Flags(Frame()), "T------") << "keyboard throttle against a half brake trigger";

	FYelkStandinInput::ReleaseKey(EKeys::Up);
	EXPECT_EQ(Flags(Frame()), "-B-----");
	// The trigger's travel from 0.03 to 0.98 is stretched to 0 to 1: 0.47 / 0.95 = 0.495.
	EXPECT_FLOAT_EQ(Config().BrakeValue, (0.5f - 0.03f) / (0.98f - 0.03f));

	FYelkStandinInput::PressKey(EKeys::W);
	FYelkStandinInput::PressKey(EKeys::S);
	FYelkStandinInput::PressKey(EKeys::SpaceBar);
	EXPECT_EQ(Flags(Frame()), "TB----H") << "two held keys press both pedals";
}

TEST_F(DriveInputTest, SteeringKeysWinOverTheStick)
{
	FYelkStandinInput::SetGamepadAttached(true);
	FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, 0.7f);
	EXPECT_EQ(Flags(Frame()), "---R---");
	EXPECT_TRUE(Config().bAnalogSteer);

	FYelkStandinInput::PressKey(EKeys::Left);
	FYelkStandinInput::PressKey(EKeys::Right);
	// The stick is still at 0.7, yet both keys come through as they are, left and right together,
	// and the analog flag drops.
	EXPECT_EQ(Flags(Frame()), "--LR---");
	EXPECT_FALSE(Config().bAnalogSteer);

	// A stick inside its dead zone steers nowhere.
	FYelkStandinInput::ReleaseAll();
	FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, 0.7f);
	// This frame gets analog steering going first, so the fall to 0.08, inside the default dead
	// zone of 0.1, is seen as a stick being let go.
	Frame();
	FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, 0.08f);
	EXPECT_EQ(Flags(Frame()), "-------");
}

TEST_F(DriveInputTest, DirectSteeringHasAThreshold)
{
	Config().SmoothSteer = false;
	// The dead zone of 0.1 would swallow all three stick values before the threshold could be
	// seen. Without it the limit lies between 0.04 and 0.05, with 0.05 itself already steering.
	Config().DeadZone = 0.0f;
	FYelkStandinInput::SetGamepadAttached(true);
	const std::pair<float, const char*> Cases[] = { { 0.04f, "-------" }, { 0.05f, "---R---" }, { -0.05f, "--L----" } };
	for (const auto& [Stick, Expected] : Cases)
	{
		FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, Stick);
		EXPECT_EQ(Flags(Frame()), Expected) << Stick;
	}
}

TEST_F(DriveInputTest, SmoothSteeringChasesTheTargetAngle)
{
	Config().DeadZone = 0.0f;
	FYelkStandinInput::SetGamepadAttached(true);

	// Full lock: pressed however far the wheels already turned.
	FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, 1.0f);
	for (const double Units : { 0.0, 120.0, 239.0, 240.0, 400.0 })
	{
		EXPECT_EQ(Flags(Frame(Units)), "---R---") << Units;
	}

	// Half right (target 120): press while short of it, let go near it
	// (the speed of the last presses widens the band), press back when well past.
	Config() = FYelkInputConfig();
	// The new config also puts SteerRate back to its starting 16, so the full-lock frames above do
	// not widen the bands below. With no dead zone, a stick at 0.5 asks for exactly half of the
	// full 240 units.
	Config().DeadZone = 0.0f;
	FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, 0.5f);
	const std::pair<double, const char*> Chase[] = {
		{ 0.0, "---R---" },   // far short
		{ 100.0, "---R---" }, // moved 100 while pressed: rate 80, band to 159
		{ 160.0, "-------" }, // rate 60: between 149 and 286
		{ 300.0, "--L----" }, // past 120 + 2.5 x 60 + 16
	};
	for (const auto& [Units, Expected] : Chase)
	{
		EXPECT_EQ(Flags(Frame(Units)), Expected) << Units;
	}
	// The wheels moved 60 units, from 100 to 160, during the last pressed frame. The jump from 160
	// to 300 followed a frame with nothing pressed, so it leaves the rate alone.
	EXPECT_EQ(Config().SteerRate, 60.0);
}

TEST_F(DriveInputTest, AQueuedGearChangeIsSentOnceOnTheNextStep)
{
	FYelkStandinInput::PressKey(EKeys::A);
	// The read queues the change and UpdatePulses is told of 0 steps, so the queue is kept. Were
	// it emptied here, a short tap between two simulation steps would be lost.
	EXPECT_EQ(Flags(Frame(0.0, 0)), "----U--") << "pressed in a frame without a step";
	FYelkStandinInput::ReleaseKey(EKeys::A);
	EXPECT_EQ(Flags(Frame(0.0, 1)), "----U--") << "still sent with the next step";
	EXPECT_EQ(Flags(Frame(0.0, 1)), "-------");

	// Held down: pressed once, sent once.
	FYelkStandinInput::PressKey(EKeys::LeftControl);
	EXPECT_EQ(Flags(Frame()), "-----D-");
	EXPECT_EQ(Flags(Frame()), "-------");
}

TEST_F(DriveInputTest, AKeyHeldWhileAPageIsOpenStaysLatchedUntilReleased)
{
	FYelkStandinInput::PressKey(EKeys::Up);
	FYelkStandinInput::PressKey(EKeys::R);
	// A bare tick instead of Frame: the page opens before the config has read the new keys at all,
	// so the latch has to come from the reads made while the page is open.
	Loop.Tick(0.05f);
	FYelkFocusHold Page;
	Page.Take(EYelkFocusKind::Page);
	EXPECT_EQ(Flags(Config().ReadDriveInput(Player, 0.0)), "-------");
	EXPECT_FALSE(Config().WasActionPressed(Player, EYelkAction::Reset));
	float X = 1.0f, Y = 1.0f;
	EXPECT_FALSE(Config().GetCameraAxes(Player, X, Y));

	Page.Release();
	EXPECT_EQ(Flags(Frame()), "-------") << "the page has closed, the key is still held";
	EXPECT_FALSE(Config().IsActionDown(Player, EYelkAction::Reset));
	EXPECT_FALSE(Config().WasActionPressed(Player, EYelkAction::Reset));

	FYelkStandinInput::ReleaseKey(EKeys::Up);
	FYelkStandinInput::ReleaseKey(EKeys::R);
	// The config must see one frame with the keys up, which ends the latch. Releasing and pressing
	// again within a single frame would look like a key held all along.
	Frame();
	FYelkStandinInput::PressKey(EKeys::Up);
	FYelkStandinInput::PressKey(EKeys::R);
	EXPECT_EQ(Flags(Frame()), "T------");
	EXPECT_TRUE(Config().WasActionPressed(Player, EYelkAction::Reset));
	EXPECT_TRUE(Config().IsActionDown(Player, EYelkAction::Reset));
}

TEST_F(DriveInputTest, ActionQueriesSeeOneStatePerEngineFrame)
{
	FYelkStandinInput::PressKey(EKeys::F9);
	Loop.Tick(0.05f);
	EXPECT_TRUE(Config().WasActionPressed(Player, EYelkAction::ReplayCheck));
	EXPECT_TRUE(Config().WasActionPressed(Player, EYelkAction::ReplayCheck)) << "the same frame, the same edge";
	// F9 is still down, but the press belongs to the frame before, so there is no new edge.
	Loop.Tick(0.05f);
	EXPECT_FALSE(Config().WasActionPressed(Player, EYelkAction::ReplayCheck));
	EXPECT_FALSE(Config().WasActionPressed(Player, EYelkAction::None));
}

TEST_F(DriveInputTest, CrashRumbleOnlyOutOfACleanLiveRunWithAPad)
{
	struct FCase
	{
		const char* Name;
		TArray<int32> Crashes; // telemetry Crash after each frame
		bool bReplay;
		bool bPad;
		bool bVibration;
		int32 Rumbles;
	};
	// Only a step from 0 to 1 or 2 plays a rumble. In "1 -> 2" the single rumble comes from the
	// earlier 0 to 1, and in "two crashes" the return to 0 is what allows the second one.
	const FCase Cases[] = {
		{ "0 -> 1", { 0, 1, 1 }, false, true, true, 1 },
		{ "0 -> 2", { 0, 2 }, false, true, true, 1 },
		{ "1 -> 2 plays none", { 0, 1, 2 }, false, true, true, 1 },
		{ "0 -> 3 is no crash", { 0, 3 }, false, true, true, 0 },
		{ "two crashes", { 0, 1, 0, 1 }, false, true, true, 2 },
		{ "during a replay", { 0, 1 }, true, true, true, 0 },
		{ "without a game pad", { 0, 1 }, false, false, true, 0 },
		{ "vibration off", { 0, 1 }, false, true, false, 0 },
	};
	for (const FCase& Case : Cases)
	{
		// Each case boots its own world, so the new player's list of rumbles starts empty. Player
		// has to be fetched again, as the old one went with the old world.
		Loop.Shutdown();
		YelkResetStandin();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Drive"), AGameModeBase::StaticClass(), {} });
		ASSERT_TRUE(Loop.Boot(TEXT("Drive")));
		Player = Loop.GetWorld()->GetFirstPlayerController();
		Config() = FYelkInputConfig();
		Config().Vibration = Case.bVibration;
		FYelkStandinInput::SetGamepadAttached(Case.bPad);
		for (const int32 Crash : Case.Crashes)
		{
			const FYelkCrashReading Reading{ Crash, Case.bReplay };
			Frame(0.0, 1, &Reading);
		}
		ASSERT_EQ(Player->GetStandinForceFeedback().Num(), Case.Rumbles) << Case.Name;
		for (const FYelkForceFeedbackRecord& Played : Player->GetStandinForceFeedback())
		{
			EXPECT_FLOAT_EQ(Played.Intensity, 0.9f);
			EXPECT_FLOAT_EQ(Played.Duration, 0.4f);
			EXPECT_TRUE(Played.bAffectsLeftLarge && Played.bAffectsLeftSmall && Played.bAffectsRightLarge && Played.bAffectsRightSmall);
		}
	}
	// Without the race nothing is read: the last crash stays.
	Frame(0.0, 1, nullptr);
	// The last case reached crash 1 with vibration off, so the value is tracked even when no
	// rumble plays.
	EXPECT_EQ(Config().LastCrash, 1);
}

TEST_F(DriveInputTest, TouchAndTheControlsPageFeedTheValues)
{
	// Without a player controller keys are up and values come from the page.
	Config().AnalogFallback.Add(EKeys::Gamepad_RightTriggerAxis, 0.98f);
	const FYelkKeyReader NoPlayer(nullptr, Config().AnalogFallback);
	EXPECT_FLOAT_EQ(Config().GetActionValue(NoPlayer, EYelkAction::Throttle), 1.0f);
	EXPECT_FALSE(NoPlayer.IsKeyDown(EKeys::Up));

	// A button held on the touch pad counts while the pad is shown.
	Config().TouchState.HeldActions = uint64(1) << static_cast<int32>(EYelkAction::Reset);
	const FYelkKeyReader Reader(Player, Config().AnalogFallback);
	EXPECT_FLOAT_EQ(Config().GetActionValue(Reader, EYelkAction::Reset), 0.0f);
	Config().TouchState.bActive = true;
	EXPECT_FLOAT_EQ(Config().GetActionValue(Reader, EYelkAction::Reset), 1.0f);

	Config().TouchState.Steer = -0.25f;
	Config().TouchState.bHandbrake = true;
	EXPECT_EQ(Flags(Frame()), "T-L---H") << "the page's full trigger, touch steering and handbrake";
	const FYelkInputPreview Preview = Config().GetInputPreview(Player);
	EXPECT_FLOAT_EQ(Preview.Steer, -0.25f);
	EXPECT_FLOAT_EQ(Preview.Throttle, 1.0f);
	EXPECT_FLOAT_EQ(Preview.Handbrake, 1.0f);
}

TEST_F(DriveInputTest, CameraAxesAreShapedAndInverted)
{
	Config().AxisInvert[static_cast<int32>(EYelkAxis::CamY)] = true;
	Config().Curve = 2.0f;
	FYelkStandinInput::SetGamepadAttached(true);
	FYelkStandinInput::SetAxis(EKeys::Gamepad_RightX, 0.55f);
	// 1.5 is beyond the axis range: it is limited to 1, which the curve leaves at 1, and the
	// invert turns it into -1.
	FYelkStandinInput::SetAxis(EKeys::Gamepad_RightY, 1.5f);
	Loop.Tick(0.05f);
	float X = 0.0f, Y = 0.0f;
	EXPECT_TRUE(Config().GetCameraAxes(Player, X, Y));
	EXPECT_NEAR(X, 0.25f, 1e-6f); // ((0.55 - 0.1) / 0.9)^2
	EXPECT_FLOAT_EQ(Y, -1.0f);
	Config().PadOn = false;
	EXPECT_FALSE(Config().GetCameraAxes(Player, X, Y));
}

TEST_F(DriveInputTest, TheSavedBindingsAreReadAtTheFirstLevelStartOnly)
{
	WriteFile(GetInputFilePath(), "[YelkInput]\r\nAction.Throttle=T\r\n");
	InitInputForWorld(Loop.GetWorld());
	EXPECT_EQ(Config().Keys(EYelkAction::Throttle).Key1, EKeys::T);

	WriteFile(GetInputFilePath(), "[YelkInput]\r\nAction.Throttle=W\r\n");
	// Two marks for the second call: reading the file again would bring W, and going back to the
	// defaults would give Brake its Down key again. Neither may happen.
	Config().Keys(EYelkAction::Brake).Key1 = FKey();
	InitInputForWorld(Loop.GetWorld());
	EXPECT_EQ(Config().Keys(EYelkAction::Throttle).Key1, EKeys::T);
	EXPECT_FALSE(Config().Keys(EYelkAction::Brake).Key1.IsValid()) << "nothing is reset at later level starts";
}
