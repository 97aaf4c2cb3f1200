/*
 * Injects keys, pad, mouse and touch input and checks what the player controller reads frame by
 * frame. Injected changes gather between frames, the next tick hands them to the player, and a
 * key's second change within one frame waits for a later one. Held keys, axes and fingers persist
 * until changed, while presses, releases, mouse motion and wheel steps last for a single frame.
 * The injector's state is static and outlives a level's player, so a test that changes level must
 * fetch the controller again.
 */
#include "GameFramework/PlayerController.h"
#include "GenericPlatform/GenericApplication.h"
#include "Kismet/GameplayStatics.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinLoop.h"
#include "Containers/Ticker.h"
#include "WorldFixture.h"

class InputInjectorTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		RegisterRaceLevel();
		ASSERT_TRUE(Loop.Boot(TEXT("Race")));
		// The controller exists only once the level is booted, and it belongs to that world.
		Player = Loop.GetWorld()->GetFirstPlayerController();
		ASSERT_NE(Player, nullptr);
	}
	void TearDown() override
	{
		Loop.Shutdown();
		WorldTest::TearDown();
	}
	// One tick at 60 frames a second; input injected before it is what the player reads after it.
	void Frame() { Loop.Tick(1.0f / 60.0f); }

	FYelkStandinLoop Loop;
	// Not owned. It is valid for the booted level only and must be replaced after a level change.
	APlayerController* Player = nullptr;
};

TEST_F(InputInjectorTest, KeysAreHeldUntilReleasedAndPressedForOneFrame)
{
	FYelkStandinInput::PressKey(EKeys::R);
	Frame();
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::R));
	EXPECT_TRUE(Player->WasInputKeyJustPressed(EKeys::R));
	// No new injection here: the key stays down, but its press counted for the previous frame
	// alone.
	Frame();
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::R));
	EXPECT_FALSE(Player->WasInputKeyJustPressed(EKeys::R));
	FYelkStandinInput::ReleaseKey(EKeys::R);
	Frame();
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::R));
	EXPECT_TRUE(Player->WasInputKeyJustReleased(EKeys::R));
}

// A key, game-pad button or mouse button pressed and let go before the next
// frame, or during one, acts as if held for one frame; two taps are two
// frames held, one apart. Frames are the states the player reads in turn.
TEST_F(InputInjectorTest, TapsActAsHeldForOneFrameEach)
{
	// One of the cases is a pad button, which reads as up while no pad is attached.
	FYelkStandinInput::SetGamepadAttached(true);
	enum class EWhen
	{
		BeforeTheFrame,
		DuringTheFrame,
	};
	struct FCase
	{
		FKey Key;
		EWhen When;
		int32 Taps;
	};
	const FCase Cases[] = {
		{ EKeys::A, EWhen::BeforeTheFrame, 1 },
		{ EKeys::F1, EWhen::DuringTheFrame, 1 },
		{ EKeys::Gamepad_FaceButton_Top, EWhen::BeforeTheFrame, 1 },
		{ EKeys::LeftMouseButton, EWhen::DuringTheFrame, 1 },
		{ EKeys::C, EWhen::BeforeTheFrame, 2 },
		{ EKeys::R, EWhen::DuringTheFrame, 2 },
	};
	for (const FCase& Case : Cases)
	{
		const FString Name = Case.Key.GetFName().ToString() + (Case.When == EWhen::BeforeTheFrame ? TEXT(" before") : TEXT(" during"));
		// Taps follow each other with no frame between them, so two taps make four changes of one
		// key at a single moment.
		auto Tap = [&Case]() {
			for (int32 Index = 0; Index < Case.Taps; ++Index)
			{
				FYelkStandinInput::TapKey(Case.Key);
			}
		};
		if (Case.When == EWhen::BeforeTheFrame)
		{
			Tap();
		}
		else
		{
			// Inside a frame, once the frame took its input: the next frame's.
			FTSTicker::GetCoreTicker().AddTicker(TEXT("tap"), 0.0f, [&Tap](float) {
				// The captured references stay valid because the ticker runs inside the Frame call
				// below, while the lambda and the case are still in scope.
				Tap();
				// Returning false removes the ticker, so the taps are made once and not again in
				// the frames that follow.
				return false;
			});
			Frame();
			// This frame had already taken its input, so the tap must not show yet.
			EXPECT_FALSE(Player->WasInputKeyJustPressed(Case.Key)) << Name.ToUtf8();
		}
		// Each tap uses two frames, one down and one up. Two taps therefore read down, up, down,
		// up, with a fresh press each time.
		for (int32 Index = 0; Index < Case.Taps; ++Index)
		{
			Frame();
			EXPECT_TRUE(Player->IsInputKeyDown(Case.Key)) << Name.ToUtf8() << ", tap " << Index;
			EXPECT_TRUE(Player->WasInputKeyJustPressed(Case.Key)) << Name.ToUtf8() << ", tap " << Index;
			EXPECT_FLOAT_EQ(Player->GetInputAnalogKeyState(Case.Key), 1.0f) << Name.ToUtf8();
			Frame();
			EXPECT_FALSE(Player->IsInputKeyDown(Case.Key)) << Name.ToUtf8() << ", tap " << Index;
			EXPECT_FALSE(Player->WasInputKeyJustPressed(Case.Key)) << Name.ToUtf8() << ", tap " << Index;
			EXPECT_TRUE(Player->WasInputKeyJustReleased(Case.Key)) << Name.ToUtf8() << ", tap " << Index;
		}
		// One more frame lets the last release expire, so the next case starts with no input
		// waiting.
		Frame();
		EXPECT_FALSE(Player->WasInputKeyJustReleased(Case.Key)) << Name.ToUtf8() << ": nothing left over";
		EXPECT_EQ(FYelkStandinInput::GetWaitingCount(), 0) << Name.ToUtf8();
	}
}

// Only a key changed twice waits: the others' changes of the same moment
// reach the frame at once.
TEST_F(InputInjectorTest, OnlyAKeysSecondChangeWaitsForTheNextFrame)
{
	FYelkStandinInput::PressKey(EKeys::Up);
	FYelkStandinInput::TapKey(EKeys::C);
	// Left is pressed after C already has a release waiting, yet it must not queue behind it.
	FYelkStandinInput::PressKey(EKeys::Left);
	// The second change of Up in this moment: the first frame sees the press, the next one the
	// release.
	FYelkStandinInput::ReleaseKey(EKeys::Up);
	Frame();
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::Up));
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::C));
	EXPECT_TRUE(Player->WasInputKeyJustPressed(EKeys::Left));
	Frame();
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::C));
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::Up));
	EXPECT_TRUE(Player->WasInputKeyJustReleased(EKeys::Up));
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::Left));
	EXPECT_FALSE(Player->WasInputKeyJustPressed(EKeys::Left));
}

// However fast a key is hit, the changes waiting for frames stay few, and
// the key ends as the person left it.
TEST_F(InputInjectorTest, AFlurryOfTapsWaitsBoundedAndEndsReleased)
{
	for (int32 Index = 0; Index < 1000; ++Index)
	{
		FYelkStandinInput::TapKey(EKeys::SpaceBar);
		// A thousand taps would be 2000 changes if all were kept; the bound holds after every
		// single tap.
		EXPECT_LE(FYelkStandinInput::GetWaitingCount(), 32);
	}
	FYelkStandinInput::PressKey(EKeys::W);
	// Up to 32 changes may wait and a key takes one change a frame, so 40 frames are enough to
	// empty the queue.
	for (int32 Index = 0; Index < 40; ++Index)
	{
		Frame();
	}
	EXPECT_EQ(FYelkStandinInput::GetWaitingCount(), 0);
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::SpaceBar));
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::W)) << "the key pressed after the flurry came through too";
}

TEST_F(InputInjectorTest, GamePadReadsOnlyWhileAttached)
{
	const TSharedRef<GenericApplication> Platform = GenericApplication::GetStandinPlatformApplication();
	// Injected while no pad is attached: the values are kept but read as 0, and they appear below
	// once the pad is attached without being sent again.
	FYelkStandinInput::SetAxis(EKeys::Gamepad_RightTriggerAxis, 0.5f);
	FYelkStandinInput::PressKey(EKeys::Gamepad_FaceButton_Bottom);
	Frame();
	EXPECT_FALSE(Platform->IsGamepadAttached());
	EXPECT_FLOAT_EQ(Player->PlayerInput->GetKeyValue(EKeys::Gamepad_RightTriggerAxis), 0.0f);
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::Gamepad_FaceButton_Bottom));

	FYelkStandinInput::SetGamepadAttached(true);
	Frame();
	EXPECT_TRUE(Platform->IsGamepadAttached());
	EXPECT_FLOAT_EQ(Player->PlayerInput->GetKeyValue(EKeys::Gamepad_RightTriggerAxis), 0.5f);
	EXPECT_FLOAT_EQ(Player->PlayerInput->GetKeyValue(EKeys::Gamepad_FaceButton_Bottom), 1.0f);
	Frame();
	EXPECT_FLOAT_EQ(Player->PlayerInput->GetKeyValue(EKeys::Gamepad_RightTriggerAxis), 0.5f) << "an axis stays where it was put";
}

TEST_F(InputInjectorTest, MouseAndWheelCountForOneFrame)
{
	FYelkStandinInput::MoveMouse(3.0f, -2.0f);
	// Motions within one frame add up: 3 + 1 = 4 across and -2 + 0 = -2 along Y.
	FYelkStandinInput::MoveMouse(1.0f, 0.0f);
	FYelkStandinInput::ScrollWheel(2);
	Frame();
	float X = 0.0f, Y = 0.0f;
	Player->GetInputMouseDelta(X, Y);
	EXPECT_FLOAT_EQ(X, 4.0f);
	EXPECT_FLOAT_EQ(Y, -2.0f);
	EXPECT_FLOAT_EQ(Player->PlayerInput->GetKeyValue(EKeys::MouseX), 4.0f);
	EXPECT_TRUE(Player->WasInputKeyJustPressed(EKeys::MouseScrollUp));
	EXPECT_FALSE(Player->WasInputKeyJustPressed(EKeys::MouseScrollDown));
	// With nothing new injected, the motion falls back to 0 and the wheel's press is gone.
	Frame();
	Player->GetInputMouseDelta(X, Y);
	EXPECT_FLOAT_EQ(X, 0.0f);
	EXPECT_FALSE(Player->WasInputKeyJustPressed(EKeys::MouseScrollUp));
}

TEST_F(InputInjectorTest, TwoFingersTouchMoveAndLift)
{
	FYelkStandinInput::TouchDown(0, FVector2D(100, 200));
	FYelkStandinInput::TouchDown(1, FVector2D(300, 400));
	FYelkStandinInput::TouchDown(2, FVector2D(1, 1)); // only two fingers are followed
	Frame();
	float X = 0.0f, Y = 0.0f;
	bool bDown = false;
	// Finger indices count from 0 and touch names from 1, so Touch2 is finger 1.
	Player->GetInputTouchState(ETouchIndex::Touch2, X, Y, bDown);
	EXPECT_TRUE(bDown);
	EXPECT_FLOAT_EQ(X, 300.0f);
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::Touch1));

	FYelkStandinInput::TouchMove(0, FVector2D(110, 190));
	FYelkStandinInput::TouchUp(1);
	Frame();
	Player->GetInputTouchState(ETouchIndex::Touch1, X, Y, bDown);
	EXPECT_TRUE(bDown);
	EXPECT_FLOAT_EQ(X, 110.0f);
	EXPECT_FLOAT_EQ(Y, 190.0f);
	Player->GetInputTouchState(ETouchIndex::Touch2, X, Y, bDown);
	EXPECT_FALSE(bDown);
	// The third finger was never taken up, so lifting the second does not let it in.
	Player->GetInputTouchState(ETouchIndex::Touch3, X, Y, bDown);
	EXPECT_FALSE(bDown);
}

TEST_F(InputInjectorTest, UserInterfaceOnlyInputLeavesThePlayerNothing)
{
	// Pressed before the mode changes, but the frame that would deliver the press already runs in
	// the user interface's mode.
	FYelkStandinInput::PressKey(EKeys::Up);
	Player->SetInputMode(FInputModeUIOnly());
	Player->bShowMouseCursor = true;
	Frame();
	EXPECT_EQ(Player->GetStandinInputModeName(), TEXT("UIOnly"));
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::Up));

	Player->SetInputMode(FInputModeGameOnly());
	Frame();
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::Up)) << "the key is still held";
	EXPECT_FALSE(Player->WasInputKeyJustPressed(EKeys::Up)) << "its press went to the user interface";
}

TEST_F(InputInjectorTest, KeysHeldAcrossALevelChangeStayHeld)
{
	FYelkStandinInput::PressKey(EKeys::W);
	Frame();
	// The level opens during the next frame, which replaces the world and its controller.
	UGameplayStatics::OpenLevel(Player, TEXT("Race"));
	Frame();
	APlayerController* NewPlayer = Loop.GetWorld()->GetFirstPlayerController();
	EXPECT_TRUE(NewPlayer->IsInputKeyDown(EKeys::W));
	// The new player finds the key down without a press, so holding it across the change triggers
	// nothing twice.
	EXPECT_FALSE(NewPlayer->WasInputKeyJustPressed(EKeys::W));
	// The fixture's pointer still names the old level's controller.
	Player = NewPlayer;
}

TEST_F(InputInjectorTest, ForceFeedbackIsRecorded)
{
	// Brings the frame count to 1, the number the record is expected to carry.
	Frame();
	Player->PlayDynamicForceFeedback(0.9f, 0.4f, true, true, true, true, EDynamicForceFeedbackAction::Start);
	ASSERT_EQ(Player->GetStandinForceFeedback().Num(), 1);
	const FYelkForceFeedbackRecord& Played = Player->GetStandinForceFeedback()[0];
	EXPECT_FLOAT_EQ(Played.Intensity, 0.9f);
	EXPECT_FLOAT_EQ(Played.Duration, 0.4f);
	EXPECT_TRUE(Played.bAffectsLeftLarge && Played.bAffectsLeftSmall && Played.bAffectsRightLarge && Played.bAffectsRightSmall);
	EXPECT_EQ(Played.Action, EDynamicForceFeedbackAction::Start);
	EXPECT_EQ(Played.Frame, 1u);
}
