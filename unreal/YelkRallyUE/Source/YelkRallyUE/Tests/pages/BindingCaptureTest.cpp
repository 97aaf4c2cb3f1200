/*
 * Drives the key capture of the controls page by direct calls: a test starts a capture on an
 * action or axis and a slot, feeds it keys or stick values, and checks the configuration, the
 * message and the ini file. Slots 0 and 1 are an action's two keyboard keys, slot 2 its pad
 * binding and slot 3 the key of an axis. Capture, Config and Model come from the fixture and keep
 * their state between the steps of a test, so the order of the presses matters. A key that another
 * action holds needs two presses, while a refused key leaves the capture running.
 */
#include "PagesFixture.h"

#include <gtest/gtest.h>

namespace
{
	// Capture.Start takes actions and axes as the same plain int32. Steer is an index into
	// Config.AxisKeys, so it is only passed together with slot 3.
	constexpr int32 Throttle = static_cast<int32>(EYelkAction::Throttle);
	constexpr int32 Brake = static_cast<int32>(EYelkAction::Brake);
	constexpr int32 Handbrake = static_cast<int32>(EYelkAction::Handbrake);
	constexpr int32 Map = static_cast<int32>(EYelkAction::Map);
	constexpr int32 Steer = static_cast<int32>(EYelkAxis::Steer);

	// Builds the expected warning from the same text key and display names as the capture, so the
	// tests do not depend on the wording.
	FString ConflictText(const FKey& Key, EYelkAction Holder)
	{
		return FYelkLoc::Format(TEXT("controls.cap_conflict"), { GetKeyDisplayName(Key), FString(FYelkInputConfig::GetActionText(Holder)) });
	}
}

TEST_F(PagesTest, ConflictWarnsFirstAndTheSameKeyAgainTakesItOver)
{
	Capture.Start(Throttle, 0);
	// Down is Brake's first key at the start, so this first press only warns: Throttle gets
	// nothing, Brake keeps its key and no file is written.
	Capture.HandleKey(EKeys::Down);
	EXPECT_TRUE(Capture.IsCapturing());
	EXPECT_EQ(Capture.CaptureMessage, ConflictText(EKeys::Down, EYelkAction::Brake));
	EXPECT_EQ(Capture.GetHelpText(), Capture.CaptureMessage);
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Brake).Key1), TEXT("Down"));
	EXPECT_FALSE(IniWritten());

	// The same key pressed again is the confirmation. It moves the key, so Brake's first slot ends
	// empty instead of both actions holding Down.
	Capture.HandleKey(EKeys::Down);
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_TRUE(Capture.CaptureMessage.IsEmpty());
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Key1), TEXT("Down"));
	EXPECT_FALSE(Config.Keys(EYelkAction::Brake).Key1.IsValid());
	EXPECT_EQ(Model.Notice, FYelkLoc::Format(TEXT("controls.cap_taken"), { GetKeyDisplayName(EKeys::Down), FString(FYelkInputConfig::GetActionText(EYelkAction::Brake)) }));
	EXPECT_FLOAT_EQ(Model.NoticeTime, 5.0f);

	// A takeover is written at once. No Model.Tick runs in this test, so the delayed write that
	// sliders use cannot be the cause.
	ASSERT_TRUE(IniWritten());
	const FYelkInputConfig Loaded = ReadBack();
	EXPECT_EQ(KeyName(Loaded.Keys(EYelkAction::Throttle).Key1), TEXT("Down"));
	EXPECT_FALSE(Loaded.Keys(EYelkAction::Brake).Key1.IsValid());
}

TEST_F(PagesTest, AFreeKeyDuringAWarningBindsAtOnceAndTheWarnedKeyStays)
{
	Capture.Start(Throttle, 0);
	Capture.HandleKey(EKeys::Down);
	// U is held by nothing, so one press binds it. The warning about Down lapses with the end of
	// the capture, and Brake is left as it was.
	Capture.HandleKey(FKey(TEXT("U")));
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Key1), TEXT("U"));
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Brake).Key1), TEXT("Down"));
	EXPECT_TRUE(Model.Notice.IsEmpty());
	EXPECT_TRUE(IniWritten());
}

TEST_F(PagesTest, ARefusalAfterAWarningKeepsTheWarnedKeyPending)
{
	Capture.Start(Throttle, 0);
	Capture.HandleKey(EKeys::Down);
	// A pad button does not fit a keyboard slot. The refusal replaces the message but not
	// PendingConflictKey, so the next Down still counts as the second press.
	Capture.HandleKey(EKeys::Gamepad_FaceButton_Bottom);
	EXPECT_EQ(Capture.CaptureMessage, FYelkLoc::Text(TEXT("controls.cap_need_key")));
	EXPECT_EQ(KeyName(Capture.PendingConflictKey), TEXT("Down"));
	Capture.HandleKey(EKeys::Down);
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Key1), TEXT("Down"));
}

TEST_F(PagesTest, AKeyInAnotherSlotOfTheSameActionMovesWithoutWarning)
{
	Capture.Start(Throttle, 0);
	// W starts as Throttle's second key. Within one action it moves from slot 1 to slot 0 without
	// a question, and Key2 is emptied so that the key is not bound twice.
	Capture.HandleKey(EKeys::W);
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Key1), TEXT("W"));
	EXPECT_FALSE(Config.Keys(EYelkAction::Throttle).Key2.IsValid());
	EXPECT_TRUE(Model.Notice.IsEmpty());
}

TEST_F(PagesTest, KeysOfTheWrongKindAreRefusedAndTheCaptureGoesOn)
{
	struct FCase
	{
		int32 Action;
		int32 Slot;
		FKey Key;
		const TCHAR* Message;
	};
	// Keyboard slots refuse pad and mouse buttons, the pad slot refuses keyboard and mouse, and
	// the axis slot refuses buttons and keys alike, since it waits for a stick.
	const FCase Cases[] = {
		{ Throttle, 0, EKeys::Gamepad_FaceButton_Bottom, TEXT("controls.cap_need_key") },
		{ Throttle, 1, EKeys::LeftMouseButton, TEXT("controls.cap_need_key") },
		{ Throttle, 2, EKeys::A, TEXT("controls.cap_need_pad") },
		{ Handbrake, 2, EKeys::LeftMouseButton, TEXT("controls.cap_need_pad") },
		{ Steer, 3, EKeys::Gamepad_FaceButton_Bottom, TEXT("controls.cap_axis") },
		{ Steer, 3, EKeys::A, TEXT("controls.cap_axis") },
	};
	// The whole ini text is compared, so a change to any binding would show, not only to the one
	// captured.
	const FString Before = Config.BuildIniText();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(KeyName(Case.Key).ToUtf8());
		Capture.Start(Case.Action, Case.Slot);
		Capture.HandleKey(Case.Key);
		EXPECT_TRUE(Capture.IsCapturing());
		EXPECT_EQ(Capture.CaptureMessage, FYelkLoc::Text(Case.Message));
		// A refusal leaves the capture open, so each case has to end it by hand.
		Capture.End();
	}
	EXPECT_EQ(Config.BuildIniText(), Before);
	EXPECT_FALSE(IniWritten());
}

TEST_F(PagesTest, EscapeCancelsInEverySlotAndBCancelsOnlyKeyboardSlots)
{
	const FString Before = Config.BuildIniText();
	for (int32 Slot = 0; Slot < 3; ++Slot)
	{
		Capture.Start(Throttle, Slot);
		Capture.HandleKey(EKeys::Escape);
		EXPECT_FALSE(Capture.IsCapturing()) << Slot;
	}
	Capture.Start(Steer, 3);
	Capture.HandleKey(EKeys::Escape);
	EXPECT_FALSE(Capture.IsCapturing());
	Capture.Start(Throttle, 1);
	// Game-pad B leaves a keyboard slot, where the bottom face button would be refused with a
	// message.
	Capture.HandleKey(EKeys::Gamepad_FaceButton_Right);
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_EQ(Config.BuildIniText(), Before);
	// Checked before the pad slot below, where B is bound and the configuration does change.
	EXPECT_FALSE(IniWritten());

	// In a pad slot game-pad B is an ordinary button.
	Capture.Start(Handbrake, 2);
	Capture.HandleKey(EKeys::Gamepad_FaceButton_Right);
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Handbrake).Pad), TEXT("Gamepad_FaceButton_Right"));
}

TEST_F(PagesTest, ClearKeysEmptyTheCapturedCellAndSave)
{
	Capture.Start(Throttle, 0);
	// The top face button clears a keyboard slot, although other pad buttons are refused there.
	Capture.HandleKey(EKeys::Gamepad_FaceButton_Top);
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_FALSE(Config.Keys(EYelkAction::Throttle).Key1.IsValid());
	// An empty binding has to survive the file: loading must not bring the default key back.
	EXPECT_FALSE(ReadBack().Keys(EYelkAction::Throttle).Key1.IsValid());

	Capture.Start(Map, 2);
	// In the pad slot Delete clears the cell, where a letter key would be refused.
	Capture.HandleKey(EKeys::Delete);
	EXPECT_FALSE(Config.Keys(EYelkAction::Map).Pad.IsValid());

	Capture.Start(Steer, 3);
	Capture.HandleKey(EKeys::BackSpace);
	EXPECT_FALSE(Config.AxisKeys[Steer].IsValid());
	EXPECT_FALSE(ReadBack().AxisKeys[Steer].IsValid());

	// Delete is an ordinary keyboard key in a keyboard slot: held by CamLeft.
	Capture.Start(Map, 0);
	Capture.HandleKey(EKeys::Delete);
	EXPECT_EQ(Capture.CaptureMessage, ConflictText(EKeys::Delete, EYelkAction::CamLeft));
	Capture.HandleKey(EKeys::Delete);
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Map).Key1), TEXT("Delete"));
	EXPECT_FALSE(Config.Keys(EYelkAction::CamLeft).Key1.IsValid());
}

TEST_F(PagesTest, TriggersBecomeTheirAnalogAxesOnlyForThePedals)
{
	struct FCase
	{
		int32 Action;
		FKey Pressed;
		const TCHAR* Bound;
	};
	// A trigger arrives as a button press. For Brake and Throttle its analog axis is stored
	// instead; Handbrake keeps the plain button, and gets it without a warning although Brake
	// holds the same trigger's axis by then, because the two are different keys.
	const FCase Cases[] = {
		{ Brake, EKeys::Gamepad_LeftTrigger, TEXT("Gamepad_LeftTriggerAxis") },
		{ Throttle, EKeys::Gamepad_RightTrigger, TEXT("Gamepad_RightTriggerAxis") },
		{ Handbrake, EKeys::Gamepad_LeftTrigger, TEXT("Gamepad_LeftTrigger") },
	};
	for (const FCase& Case : Cases)
	{
		// Emptied first, so that a binding already there cannot make the check pass.
		Config.Bindings[Case.Action].Pad = FKey();
		Capture.Start(Case.Action, 2);
		Capture.HandleKey(Case.Pressed);
		EXPECT_FALSE(Capture.IsCapturing());
		EXPECT_EQ(KeyName(Config.Bindings[Case.Action].Pad), Case.Bound);
	}
}

TEST_F(PagesTest, AnalogEventsBindOnlyBeyondTheThreshold)
{
	// Pad slot of a pedal: a stick axis becomes the pedal.
	Capture.Start(Throttle, 2);
	// The limit is on the size of the value and is strict: 0.6 and -0.6 are both ignored, while
	// -0.7 binds.
	Capture.HandleAnalog(EKeys::Gamepad_RightY, 0.6f);
	Capture.HandleAnalog(EKeys::Gamepad_RightY, -0.6f);
	EXPECT_TRUE(Capture.IsCapturing());
	Capture.HandleAnalog(EKeys::Gamepad_RightY, -0.7f);
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Pad), TEXT("Gamepad_RightY"));

	// Keyboard slots and the pad slot of other actions ignore sticks.
	Capture.Start(Throttle, 0);
	Capture.HandleAnalog(EKeys::Gamepad_LeftY, 0.9f);
	EXPECT_TRUE(Capture.IsCapturing());
	Capture.Start(Handbrake, 2);
	Capture.HandleAnalog(EKeys::Gamepad_LeftY, 0.9f);
	EXPECT_TRUE(Capture.IsCapturing());
	Capture.End();

	// The axis slot takes a stick that another axis uses too.
	ForgetIni();
	Capture.Start(Steer, 3);
	Capture.HandleKey(EKeys::Gamepad_FaceButton_Bottom);
	EXPECT_EQ(Capture.CaptureMessage, FYelkLoc::Text(TEXT("controls.cap_axis")));
	Capture.HandleAnalog(EKeys::Gamepad_RightX, 0.61f);
	EXPECT_FALSE(Capture.IsCapturing());
	EXPECT_EQ(KeyName(Config.AxisKeys[Steer]), TEXT("Gamepad_RightX"));
	// Unlike the keys of actions, a stick may serve two axes: CamX keeps it and no warning comes.
	EXPECT_EQ(KeyName(Config.AxisKeys[static_cast<int32>(EYelkAxis::CamX)]), TEXT("Gamepad_RightX"));
	// The pedal binding above wrote the file as well. It was forgotten since, so this read shows
	// the axis's own save.
	EXPECT_EQ(KeyName(ReadBack().AxisKeys[Steer]), TEXT("Gamepad_RightX"));
}

TEST_F(PagesTest, PromptAndHelpFollowTheSlot)
{
	EXPECT_TRUE(Capture.GetPromptText().IsEmpty());
	const FString ThrottleText(FYelkInputConfig::GetActionText(EYelkAction::Throttle));
	Capture.Start(Throttle, 1);
	EXPECT_EQ(Capture.GetPromptText(), FYelkLoc::Format(TEXT("controls.cap_prompt_key"), { ThrottleText }));
	EXPECT_EQ(Capture.GetHelpText(), FYelkLoc::Text(TEXT("controls.cap_help_key")));
	// Start is called again without End; the prompt and the help follow the new slot.
	Capture.Start(Throttle, 2);
	EXPECT_EQ(Capture.GetPromptText(), FYelkLoc::Format(TEXT("controls.cap_prompt_pad"), { ThrottleText }));
	EXPECT_EQ(Capture.GetHelpText(), FYelkLoc::Text(TEXT("controls.cap_help_pad")));
	Capture.Start(Steer, 3);
	EXPECT_EQ(Capture.GetPromptText(), FYelkLoc::Format(TEXT("controls.cap_prompt_axis"), { FString(FYelkInputConfig::GetAxisText(EYelkAxis::Steer)) }));
	// The axis slot has a prompt of its own but shares the help text of the pad slot.
	EXPECT_EQ(Capture.GetHelpText(), FYelkLoc::Text(TEXT("controls.cap_help_pad")));
}
