// The game played through the window, under SDL's dummy video driver: events
// pushed into SDL's queue (keys, a mouse click on a menu row, a game pad's
// axes, a finger) walk the menu into a race and drive it, and the race goes
// exactly as it goes when the same input is injected directly.
#include "../flow/FlowFixture.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Flow/YelkCredits.h"
#include "GameFramework/GameUserSettings.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinWindow.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <cstdlib>

namespace
{
	class WindowPlayTest : public FlowTest
	{
	protected:
		void SetUp() override
		{
			setenv("SDL_VIDEODRIVER", "dummy", 1);
			FlowTest::SetUp();
		}

		void TearDown() override
		{
			FlowTest::TearDown();
			unsetenv("SDL_VIDEODRIVER");
		}

		// The game draws at 1280 x 720; the person made the window smaller,
		// so it shows the picture at three eighths of its size.
		void OpenWindow()
		{
			UGameUserSettings::GetGameUserSettings()->SetScreenResolution(FIntPoint(1280, 720));
			UGameUserSettings::GetGameUserSettings()->SetFullscreenMode(EWindowMode::Windowed);
			FString Error;
			ASSERT_TRUE(FYelkStandinWindow::Open(&Error)) << Error.ToUtf8();
			SDL_SetWindowSize(SDL_GetWindowFromID(1), 480, 270);
		}

		static FVector2D InWindow(const FVector2D& InPicture) { return InPicture * (480.0 / 1280.0); }

		// Frames as the game's window loop runs them; the picture is shown
		// at the last one only, to keep the test quick (showing changes
		// nothing the game sees).
		void WindowFrames(int32 Count)
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				FYelkStandinWindow::PumpEvents();
				Loop.Tick(1.0f / 60.0f);
				if (Index + 1 == Count)
				{
					FYelkStandinWindow::Present(Loop.GetWorld());
				}
			}
		}

		static void PushKey(SDL_Scancode Code, bool bDown)
		{
			SDL_Event Event{};
			Event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
			Event.key.keysym.scancode = Code;
			SDL_PushEvent(&Event);
		}

		static void TapKey(SDL_Scancode Code)
		{
			PushKey(Code, true);
			PushKey(Code, false);
		}

		static void PushClick(const FVector2D& At)
		{
			for (const Uint32 Type : { Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP) })
			{
				SDL_Event Event{};
				Event.type = Type;
				Event.button.button = SDL_BUTTON_LEFT;
				Event.button.x = static_cast<int32>(At.X);
				Event.button.y = static_cast<int32>(At.Y);
				SDL_PushEvent(&Event);
			}
		}

		static void PushAxis(SDL_GameControllerAxis Axis, float Value)
		{
			SDL_Event Event{};
			Event.type = SDL_CONTROLLERAXISMOTION;
			Event.caxis.axis = static_cast<Uint8>(Axis);
			Event.caxis.value = static_cast<Sint16>(Value * 32767.0f);
			SDL_PushEvent(&Event);
		}

		static void PushFinger(Uint32 Type, float X, float Y)
		{
			SDL_Event Event{};
			Event.type = Type;
			Event.tfinger.touchId = 3;
			Event.tfinger.fingerId = 1;
			Event.tfinger.x = X;
			Event.tfinger.y = Y;
			SDL_PushEvent(&Event);
		}

		// One race driven by a script of input, either pushed into SDL's
		// queue or injected; where the car ends up.
		struct FRaceEnd
		{
			FVector Location;
			FRotator Rotation;
			int32 Step = 0;
		};

		FRaceEnd DriveRace(bool bPushed)
		{
			ChooseCarAndLanguage("ZUBR");
			GYelkRaceMode = true;
			Boot(TEXT(""));
			GEngine->GameViewport->SetStandinViewportSize(FVector2D(1280, 720));
			int Pad = -1;
			if (bPushed)
			{
				OpenWindow();
				Pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
				EXPECT_GE(Pad, 0) << SDL_GetError();
			}
			else
			{
				FYelkStandinInput::SetGamepadAttached(true);
			}
			// Throttle by key, then by the pad's trigger with the stick
			// steering left, a finger on the screen, then coasting.
			struct FStep
			{
				int32 Frame;
				TFunction<void()> Push;
				TFunction<void()> Inject;
			};
			const FStep Script[] = {
				{ 20, [] { PushKey(SDL_SCANCODE_UP, true); }, [] { FYelkStandinInput::PressKey(EKeys::Up); } },
				{ 140, [] { PushKey(SDL_SCANCODE_UP, false); PushAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f); PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.6f); },
					[] {
						FYelkStandinInput::ReleaseKey(EKeys::Up);
						FYelkStandinInput::SetAxis(EKeys::Gamepad_RightTriggerAxis, 1.0f);
						FYelkStandinInput::PressKey(EKeys::Gamepad_RightTrigger);
						FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, -0.6f);
						FYelkStandinInput::PressKey(EKeys::Gamepad_LeftStick_Left);
					} },
				{ 200, [] { PushFinger(SDL_FINGERDOWN, 0.25f, 0.5f); }, [] { FYelkStandinInput::TouchDown(0, FVector2D(320.0, 360.0)); } },
				{ 230, [] { PushFinger(SDL_FINGERUP, 0.25f, 0.5f); }, [] { FYelkStandinInput::TouchUp(0); } },
				{ 260, [] { PushAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f); PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f); },
					[] {
						FYelkStandinInput::SetAxis(EKeys::Gamepad_RightTriggerAxis, 0.0f);
						FYelkStandinInput::ReleaseKey(EKeys::Gamepad_RightTrigger);
						FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, 0.0f);
						FYelkStandinInput::ReleaseKey(EKeys::Gamepad_LeftStick_Left);
					} },
			};
			for (int32 Frame = 0; Frame < 320; ++Frame)
			{
				for (const FStep& Step : Script)
				{
					if (Step.Frame == Frame)
					{
						(bPushed ? Step.Push : Step.Inject)();
					}
				}
				if (bPushed)
				{
					WindowFrames(Frame % 40 == 39 ? 1 : 0);
					if (Frame % 40 != 39)
					{
						FYelkStandinWindow::PumpEvents();
						Loop.Tick(1.0f / 60.0f);
					}
				}
				else
				{
					Loop.Tick(1.0f / 60.0f);
				}
			}
			FRaceEnd End;
			if (AYelkCarPawn* Pawn = Car())
			{
				End.Location = Pawn->GetActorLocation();
				End.Rotation = Pawn->GetActorRotation();
				End.Step = Pawn->GetRaceStep();
			}
			if (Pad >= 0)
			{
				SDL_JoystickDetachVirtual(Pad);
			}
			return End;
		}
	};
}

TEST_F(WindowPlayTest, PushedEventsWalkTheMenuIntoARace)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT(""));
	OpenWindow();
	WindowFrames(6);
	ASSERT_NE(Flow(), nullptr);
	// The splash goes at a click.
	if (Flow()->Credits.IsValid())
	{
		PushClick(InWindow(FVector2D(640, 360)));
		WindowFrames(60);
		EXPECT_FALSE(Flow()->Credits.IsValid()) << "the click skipped the splash";
	}
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Main);
	SYelkMenu* Menu = Flow()->Menu.Get();
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Menu->GetFocusedRow(), 0);
	TapKey(SDL_SCANCODE_DOWN);
	WindowFrames(1);
	EXPECT_EQ(Menu->GetFocusedRow(), 1) << "Down, pressed on the keyboard";

	// A click on the time-of-day row's button, where the smaller window
	// shows it, activates it.
	const TSharedPtr<SWidget> Row = Menu->GetRows()[6].Widget;
	ASSERT_TRUE(Row.IsValid());
	const FGeometry& Geometry = Row->GetCachedGeometry();
	const double TimeBefore = FYelkSettings::Get().GetValue(TEXT("timeOfDay"));
	ASSERT_LT(Geometry.GetAbsolutePosition().Y + Geometry.GetLocalSize().Y, 720.0) << "in the picture";
	PushClick(InWindow(Geometry.GetAbsolutePosition() + Geometry.GetLocalSize() * 0.5));
	WindowFrames(3);
	EXPECT_NE(FYelkSettings::Get().GetValue(TEXT("timeOfDay")), TimeBefore);

	// The options page by its letter, back with Escape, then the race.
	TapKey(SDL_SCANCODE_O);
	WindowFrames(3);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Options);
	TapKey(SDL_SCANCODE_ESCAPE);
	WindowFrames(3);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Main);
	TapKey(SDL_SCANCODE_D);
	WindowFrames(1);
	TapKey(SDL_SCANCODE_D);
	WindowFrames(20);
	ASSERT_NE(Flow(), nullptr);
	EXPECT_TRUE(Flow()->bRaceMode) << "the race started";
	EXPECT_GT(FYelkStandinWindow::GetLastPresented().Width, 0);
}

TEST_F(WindowPlayTest, ARaceDrivenByPushedEventsGoesAsWithInjectedInput)
{
	const FRaceEnd Injected = DriveRace(false);
	TearDown();
	SetUp();
	const FRaceEnd Pushed = DriveRace(true);
	EXPECT_GT(Injected.Step, 0);
	EXPECT_EQ(Pushed.Step, Injected.Step);
	EXPECT_EQ(Pushed.Location, Injected.Location);
	EXPECT_EQ(Pushed.Rotation, Injected.Rotation);
	EXPECT_GT((Injected.Location - FVector::ZeroVector).Size(), 0.0);
}
