// The window, its devices and the sound device under SDL's dummy video and
// audio drivers (no desktop needed): the window takes the settings' size and
// mode, events pushed into SDL's queue reach the game as the injected input
// does, the window shows what a screenshot of the frame shows, audio blocks
// reach the device's callback as the frame clock renders them, and the frame
// pacer keeps its rate and tells slow frames.
#include "Components/SkyLightComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/SkyLight.h"
#include "Engine/World.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "GenericPlatform/GenericApplication.h"
#include "HAL/PlatformTime.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinAudio.h"
#include "Standin/StandinAudioDevice.h"
#include "Standin/StandinFramePacer.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinReset.h"
#include "Standin/StandinWindow.h"
#include "UnrealClient.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/SWindow.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Layout/SBox.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace
{
	class StandinWindowTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// SDL's drivers that need no desktop and no sound card.
			setenv("SDL_VIDEODRIVER", "dummy", 1);
			setenv("SDL_AUDIODRIVER", "dummy", 1);
			YelkResetStandin();
			FYelkStandinAudio::Reset();
			char Pattern[] = "/tmp/yelk_window_XXXXXX";
			ASSERT_NE(mkdtemp(Pattern), nullptr);
			Root = Pattern;
			FPaths::SetProjectDir(FString(Root));
		}

		void TearDown() override
		{
			YelkResetStandin();
			FYelkStandinAudio::Reset();
			unsetenv("SDL_VIDEODRIVER");
			unsetenv("SDL_AUDIODRIVER");
			FPaths::SetProjectDir(FString());
			std::filesystem::remove_all(Root);
		}

		// A level with a lit green wall ahead of the player and a button in
		// the viewport's top left corner, the window open over it.
		void BootWithWindow(FIntPoint Size, EWindowMode::Type Mode = EWindowMode::Windowed)
		{
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Window"), nullptr, [](UWorld& World) {
				ASkyLight* Sky = World.SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
				Sky->GetLightComponent()->SetIntensity(3.0f);
				AActor* Wall = World.SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
				UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>(Wall);
				Wall->SetRootComponent(Mesh);
				Mesh->RegisterComponent();
				const FVector N(-1, 0, 0);
				Mesh->CreateMeshSection_LinearColor(0,
					{ FVector(800, -900, -600), FVector(800, 900, -600), FVector(800, 900, 600), FVector(800, -900, 600) }, { 0, 1, 2, 0, 2, 3 },
					{ N, N, N, N }, {}, { FLinearColor::Green, FLinearColor::Green, FLinearColor::Green, FLinearColor::Green }, {}, false);
			} });
			UGameUserSettings* User = UGameUserSettings::GetGameUserSettings();
			User->SetScreenResolution(Size);
			User->SetFullscreenMode(Mode);
			ASSERT_TRUE(Loop.Boot(TEXT("Window")));
			FString Error;
			ASSERT_TRUE(FYelkStandinWindow::Open(&Error)) << Error.ToUtf8();
			Clicks = 0;
			GEngine->GameViewport->AddViewportWidgetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
				[SNew(SBox).WidthOverride(100.0f).HeightOverride(40.0f)
					[SNew(SButton).OnClicked_Lambda([this]() {
						++Clicks;
						return FReply::Handled();
					})]]);
		}

		// One frame as the game's window loop runs it.
		void Frame()
		{
			FYelkStandinWindow::PumpEvents();
			Loop.Tick(1.0f / 60.0f);
			FYelkStandinWindow::Present(Loop.GetWorld());
		}

		static void PushKey(SDL_Scancode Code, Uint32 Type, bool bRepeat = false)
		{
			SDL_Event Event{};
			Event.type = Type;
			Event.key.keysym.scancode = Code;
			Event.key.repeat = bRepeat ? 1 : 0;
			Event.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
			SDL_PushEvent(&Event);
		}

		static void PushMouseButton(Uint32 Type, int32 X, int32 Y)
		{
			SDL_Event Event{};
			Event.type = Type;
			Event.button.button = SDL_BUTTON_LEFT;
			Event.button.x = X;
			Event.button.y = Y;
			SDL_PushEvent(&Event);
		}

		FYelkStandinLoop Loop;
		std::string Root;
		int32 Clicks = 0;
	};
}

TEST_F(StandinWindowTest, OpensAtTheSettingsSizeAndModeAndFollowsTheirChanges)
{
	BootWithWindow(FIntPoint(640, 360));
	EXPECT_EQ(FYelkStandinWindow::GetWindowSize(), FIntPoint(640, 360));
	EXPECT_EQ(FYelkStandinWindow::GetWindowMode(), EWindowMode::Windowed);
	FVector2D Viewport;
	GEngine->GameViewport->GetViewportSize(Viewport);
	EXPECT_EQ(Viewport, FVector2D(640, 360)) << "the viewport is the window";
	// The desktop is SDL's: the dummy driver has one 1024 x 768 display.
	FDisplayMetrics Metrics;
	FDisplayMetrics::RebuildDisplayMetrics(Metrics);
	ASSERT_EQ(Metrics.MonitorInfo.Num(), SDL_GetNumVideoDisplays());
	SDL_Rect Bounds{};
	ASSERT_EQ(SDL_GetDisplayBounds(0, &Bounds), 0);
	EXPECT_EQ(Metrics.PrimaryDisplayWidth, Bounds.w);
	EXPECT_EQ(Metrics.MonitorInfo[0].WorkArea.Right - Metrics.MonitorInfo[0].WorkArea.Left, Bounds.w);
	EXPECT_TRUE(Metrics.MonitorInfo[0].bIsPrimary);

	// The settings change: the window follows at the next frame.
	UGameUserSettings* User = UGameUserSettings::GetGameUserSettings();
	User->SetScreenResolution(FIntPoint(800, 450));
	Frame();
	EXPECT_EQ(FYelkStandinWindow::GetWindowSize(), FIntPoint(800, 450));
	GEngine->GameViewport->GetViewportSize(Viewport);
	EXPECT_EQ(Viewport, FVector2D(800, 450));
	User->SetFullscreenMode(EWindowMode::WindowedFullscreen);
	Frame();
	EXPECT_EQ(FYelkStandinWindow::GetWindowMode(), EWindowMode::WindowedFullscreen);
	EXPECT_EQ(SDL_GetWindowFlags(SDL_GetWindowFromID(1)) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
	User->SetFullscreenMode(EWindowMode::Windowed);
	Frame();
	EXPECT_EQ(FYelkStandinWindow::GetWindowSize(), FIntPoint(800, 450)) << "back in a window of the set size";

	// A resize by the person: the game still draws at the settings' size,
	// scaled into the window, and a click lands where it shows.
	SDL_SetWindowSize(SDL_GetWindowFromID(1), 400, 225);
	Frame();
	GEngine->GameViewport->GetViewportSize(Viewport);
	EXPECT_EQ(Viewport, FVector2D(800, 450));
	EXPECT_EQ(FYelkStandinWindow::GetWindowSize(), FIntPoint(400, 225));
	PushMouseButton(SDL_MOUSEBUTTONDOWN, 40, 10);
	PushMouseButton(SDL_MOUSEBUTTONUP, 40, 10);
	FYelkStandinWindow::PumpEvents();
	EXPECT_EQ(Clicks, 1) << "the button, 100 x 40 at the top left, shows at half size";
	PushMouseButton(SDL_MOUSEBUTTONDOWN, 60, 30);
	PushMouseButton(SDL_MOUSEBUTTONUP, 60, 30);
	FYelkStandinWindow::PumpEvents();
	EXPECT_EQ(Clicks, 1) << "beside the half-size button";

	// The cursor follows the player's wish.
	APlayerController* Player = Loop.GetWorld()->GetFirstPlayerController();
	Player->bShowMouseCursor = true;
	Frame();
	EXPECT_TRUE(FYelkStandinWindow::IsCursorShown());
	Player->bShowMouseCursor = false;
	Frame();
	EXPECT_FALSE(FYelkStandinWindow::IsCursorShown());

	// The reset closes it.
	YelkResetStandin();
	EXPECT_FALSE(FYelkStandinWindow::IsOpen());
}

TEST_F(StandinWindowTest, TheViewportsWindowMovesAndChangesModeOnTheDesktop)
{
	BootWithWindow(FIntPoint(640, 360));
	const TSharedPtr<SWindow> Window = GEngine->GameViewport->GetWindow();
	ASSERT_TRUE(Window.IsValid());
	ASSERT_TRUE(Window->GetNativeWindow().IsValid());
	SDL_Window* Native = SDL_GetWindowFromID(1);
	Window->MoveWindowTo(FVector2D(40.7, 52.2));
	int X = 0;
	int Y = 0;
	SDL_GetWindowPosition(Native, &X, &Y);
	EXPECT_EQ(FIntPoint(X, Y), FIntPoint(40, 52)) << "whole pixels";
	EXPECT_EQ(FYelkStandinWindow::GetWindowPosition(), FIntPoint(40, 52));

	// A mode switch at once, at the size applied; the settings' own mode
	// comes back at the next frame.
	UGameUserSettings::GetGameUserSettings()->SetFullscreenMode(EWindowMode::WindowedFullscreen);
	Frame();
	ASSERT_EQ(Window->GetWindowMode(), EWindowMode::WindowedFullscreen);
	Window->SetWindowMode(EWindowMode::Windowed);
	EXPECT_EQ(Window->GetWindowMode(), EWindowMode::Windowed);
	EXPECT_EQ(SDL_GetWindowFlags(Native) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(0));
	EXPECT_EQ(FYelkStandinWindow::GetWindowSize(), FIntPoint(640, 360));
	Frame();
	EXPECT_EQ(Window->GetWindowMode(), EWindowMode::WindowedFullscreen);

	// Closed, the viewport has no window again (as headless), and one held
	// past its close moves nothing.
	FYelkStandinWindow::Close();
	EXPECT_FALSE(GEngine->GameViewport->GetWindow().IsValid());
	Window->MoveWindowTo(FVector2D(1.0, 1.0));
	Window->SetWindowMode(EWindowMode::Fullscreen);
	EXPECT_FALSE(FYelkStandinWindow::IsOpen());
}

TEST_F(StandinWindowTest, PushedEventsArriveAsTheInjectedInputDoes)
{
	BootWithWindow(FIntPoint(320, 180));
	Frame();
	const FYelkInputFrame& Input = FYelkStandinInput::GetFrame();

	// Keys: down, repeated while held, up; typed text.
	PushKey(SDL_SCANCODE_W, SDL_KEYDOWN);
	PushKey(SDL_SCANCODE_W, SDL_KEYDOWN, true);
	PushKey(SDL_SCANCODE_RETURN, SDL_KEYDOWN);
	SDL_Event Text{};
	Text.type = SDL_TEXTINPUT;
	std::snprintf(Text.text.text, sizeof(Text.text.text), "%s", "w\xC4\x9B");
	SDL_PushEvent(&Text);
	FYelkStandinWindow::PumpEvents();
	EXPECT_TRUE(Input.Held.Contains(EKeys::W));
	EXPECT_EQ(Input.Presses.FindRef(EKeys::W), 1) << "a repeat is no new press";
	EXPECT_EQ(Input.Repeats.FindRef(EKeys::W), 1);
	EXPECT_EQ(Input.Presses.FindRef(EKeys::Enter), 1);
	EXPECT_EQ(Input.Typed, FString::FromUtf8("w\xC4\x9B"));
	Loop.Tick(1.0f / 60.0f);
	EXPECT_TRUE(Loop.GetWorld()->GetFirstPlayerController()->IsInputKeyDown(EKeys::W)) << "the player holds it";
	PushKey(SDL_SCANCODE_W, SDL_KEYUP);
	PushKey(SDL_SCANCODE_RETURN, SDL_KEYUP);
	FYelkStandinWindow::PumpEvents();
	EXPECT_FALSE(Input.Held.Contains(EKeys::W));
	EXPECT_EQ(Input.Releases.FindRef(EKeys::W), 1);
	Loop.Tick(1.0f / 60.0f);

	// The mouse: a click on the button in the top left corner, the wheel, motion.
	PushMouseButton(SDL_MOUSEBUTTONDOWN, 30, 20);
	PushMouseButton(SDL_MOUSEBUTTONUP, 30, 20);
	SDL_Event Wheel{};
	Wheel.type = SDL_MOUSEWHEEL;
	Wheel.wheel.y = -2;
	SDL_PushEvent(&Wheel);
	SDL_Event Motion{};
	Motion.type = SDL_MOUSEMOTION;
	Motion.motion.x = 40;
	Motion.motion.y = 25;
	Motion.motion.xrel = 10;
	Motion.motion.yrel = 5;
	SDL_PushEvent(&Motion);
	FYelkStandinWindow::PumpEvents();
	EXPECT_EQ(Clicks, 1) << "the button took the click";
	EXPECT_EQ(Input.Presses.FindRef(EKeys::LeftMouseButton), 1);
	EXPECT_EQ(Input.Presses.FindRef(EKeys::MouseScrollDown), 2);
	EXPECT_EQ(Input.MouseDelta, FVector2D(10.0, -5.0)) << "the engine's Y runs up";
	PushMouseButton(SDL_MOUSEBUTTONDOWN, 250, 150);
	PushMouseButton(SDL_MOUSEBUTTONUP, 250, 150);
	FYelkStandinWindow::PumpEvents();
	EXPECT_EQ(Clicks, 1) << "a click beside it is not the button's";
	Loop.Tick(1.0f / 60.0f);

	// A finger, at its place in the picture.
	SDL_Event Finger{};
	Finger.type = SDL_FINGERDOWN;
	Finger.tfinger.touchId = 7;
	Finger.tfinger.fingerId = 42;
	Finger.tfinger.x = 0.5f;
	Finger.tfinger.y = 0.25f;
	SDL_PushEvent(&Finger);
	FYelkStandinWindow::PumpEvents();
	EXPECT_TRUE(Input.bTouching[0]);
	EXPECT_EQ(Input.TouchLocation[0], FVector2D(160.0, 45.0));
	Finger.type = SDL_FINGERUP;
	SDL_PushEvent(&Finger);
	FYelkStandinWindow::PumpEvents();
	EXPECT_FALSE(Input.bTouching[0]);

	// A game controller (SDL's virtual one): plugged in it is the game pad;
	// its axes become the engine's pad axes (Y up) and past half way the
	// stick's digital keys; a trigger presses its button.
	const int Device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
	ASSERT_GE(Device, 0) << SDL_GetError();
	FYelkStandinWindow::PumpEvents();
	EXPECT_TRUE(FYelkStandinInput::IsGamepadAttached());
	EXPECT_TRUE(FSlateApplication::Get().GetPlatformApplication()->IsGamepadAttached());
	SDL_Event Axis{};
	Axis.type = SDL_CONTROLLERAXISMOTION;
	Axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
	Axis.caxis.value = -32767;
	SDL_PushEvent(&Axis);
	Axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
	Axis.caxis.value = 32767;
	SDL_PushEvent(&Axis);
	SDL_Event Button{};
	Button.type = SDL_CONTROLLERBUTTONDOWN;
	Button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
	SDL_PushEvent(&Button);
	FYelkStandinWindow::PumpEvents();
	EXPECT_FLOAT_EQ(Input.Axes.FindRef(EKeys::Gamepad_LeftY), 1.0f);
	EXPECT_TRUE(Input.Held.Contains(EKeys::Gamepad_LeftStick_Up));
	EXPECT_FLOAT_EQ(Input.Axes.FindRef(EKeys::Gamepad_RightTriggerAxis), 1.0f);
	EXPECT_TRUE(Input.Held.Contains(EKeys::Gamepad_RightTrigger));
	EXPECT_TRUE(Input.Held.Contains(EKeys::Gamepad_FaceButton_Bottom));
	Axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
	Axis.caxis.value = -12000;
	SDL_PushEvent(&Axis);
	FYelkStandinWindow::PumpEvents();
	EXPECT_TRUE(Input.Held.Contains(EKeys::Gamepad_LeftStick_Up)) << "held between the marks";
	Axis.caxis.value = 0;
	SDL_PushEvent(&Axis);
	FYelkStandinWindow::PumpEvents();
	EXPECT_FALSE(FYelkStandinInput::IsKeyHeld(EKeys::Gamepad_LeftStick_Up)) << "let go below a third";
	EXPECT_TRUE(Input.Held.Contains(EKeys::Gamepad_LeftStick_Up)) << "pushed and let go before a frame: held in it";
	Loop.Tick(1.0f / 60.0f);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_FALSE(Input.Held.Contains(EKeys::Gamepad_LeftStick_Up)) << "and let go in the next";

	// Rumble: the player's force feedback reaches the controllers.
	Loop.GetWorld()->GetFirstPlayerController()->PlayDynamicForceFeedback(0.5f, 0.2f, true, false, true, false);
	Frame();
	EXPECT_EQ(FYelkStandinWindow::GetLastRumble(), FVector2D(0.5, 0.0)) << "the large motors only";
	SDL_JoystickDetachVirtual(Device);
	FYelkStandinWindow::PumpEvents();
	EXPECT_FALSE(FYelkStandinInput::IsGamepadAttached()) << "unplugged";

	// Closing the window asks the engine to leave.
	SDL_Event Quit{};
	Quit.type = SDL_QUIT;
	SDL_PushEvent(&Quit);
	FYelkStandinWindow::PumpEvents();
	EXPECT_FALSE(Loop.Tick(1.0f / 60.0f));
}

TEST_F(StandinWindowTest, TheWindowShowsWhatTheFramesScreenshotShows)
{
	BootWithWindow(FIntPoint(160, 90));
	Frame();
	FScreenshotRequest::RequestScreenshot(TEXT("window.png"), true, false);
	FYelkStandinWindow::PumpEvents();
	Loop.Tick(1.0f / 60.0f);
	FYelkStandinWindow::Present(Loop.GetWorld());
	const FYelkScreenshot* Shot = FScreenshotRequest::GetLastStandinScreenshot();
	ASSERT_NE(Shot, nullptr);
	ASSERT_TRUE(Shot->bWritten) << Shot->Error.ToUtf8();
	FYelkStandinImage Written;
	ASSERT_TRUE(YelkReadStandinPng(Shot->WrittenPath, Written));
	FYelkStandinImage Shown;
	ASSERT_TRUE(FYelkStandinWindow::ReadWindowPixels(Shown));
	ASSERT_EQ(Shown.Width, Written.Width);
	ASSERT_EQ(Shown.Height, Written.Height);
	for (FColor& Pixel : Shown.Pixels)
	{
		Pixel.A = 255;
	}
	EXPECT_EQ(YelkHashStandinImage(Shown), YelkHashStandinImage(Written));
	EXPECT_GT(Shown.At(120, 60).G, 100) << "the green wall";
	EXPECT_EQ(YelkHashStandinImage(FYelkStandinWindow::GetLastPresented()), YelkHashStandinImage(Written));

	// A window of another shape than the picture shows it scaled in, its
	// shape kept, with black bars.
	SDL_SetWindowSize(SDL_GetWindowFromID(1), 320, 90);
	FYelkStandinWindow::PumpEvents();
	FYelkStandinWindow::Present(Loop.GetWorld());
	ASSERT_TRUE(FYelkStandinWindow::ReadWindowPixels(Shown));
	ASSERT_EQ(Shown.Width, 320);
	EXPECT_EQ(Shown.At(10, 45), FColor(0, 0, 0, 255)) << "a bar at the side";
	EXPECT_GT(Shown.At(200, 45).G, 100) << "the picture in the middle";
	EXPECT_EQ(Shown.At(300, 45), FColor(0, 0, 0, 255)) << "and a bar at the other side";
}

TEST_F(StandinWindowTest, AudioBlocksReachTheDeviceAsTheFrameClockRendersThem)
{
	FString Error;
	ASSERT_TRUE(FYelkStandinAudioDevice::Open(&Error)) << Error.ToUtf8();
	FYelkStandinAudio::SetCollecting(true);
	// Ten blocks, as the game renders them over ten frames' worth of time.
	FYelkStandinAudio::RenderBlocks(10);
	EXPECT_EQ(FYelkStandinAudioDevice::FramesQueued(), 10 * FYelkStandinAudio::FramesPerBlock);
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (FYelkStandinAudioDevice::FramesPlayed() < FYelkStandinAudioDevice::FramesQueued() && std::chrono::steady_clock::now() < Deadline)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	EXPECT_EQ(FYelkStandinAudioDevice::FramesPlayed(), 10 * FYelkStandinAudio::FramesPerBlock) << "every frame played, none twice";
	EXPECT_GT(FYelkStandinAudioDevice::Callbacks(), 0);
	EXPECT_EQ(FYelkStandinAudio::TakeCollected().Num(), 10 * FYelkStandinAudio::FramesPerBlock * 2) << "the sink keeps its copy";
	// A stalled device never lags more than a quarter of a second behind.
	SDL_PauseAudio(1);
	FYelkStandinAudio::RenderBlocks(200);
	EXPECT_LE(FYelkStandinAudioDevice::FramesWaiting(), FYelkStandinAudio::GetOutputRate() / 4);
	EXPECT_GE(FYelkStandinAudioDevice::FramesWaiting(), FYelkStandinAudio::GetOutputRate() / 4 - FYelkStandinAudio::FramesPerBlock);
	FYelkStandinAudio::Reset();
	EXPECT_FALSE(FYelkStandinAudioDevice::IsOpen()) << "the reset closes it";
}

TEST(StandinFramePacer, KeepsTheRateAndTellsSlowFrames)
{
	double Now = 100.0;
	FPlatformTime::SetSecondsSource([&Now]() { return Now; });
	FYelkStandinFramePacer Pacer(50);
	double Slept = 0.0;
	Pacer.Sleep = [&](double Seconds) {
		Slept += Seconds;
		Now += Seconds;
	};
	struct FCase
	{
		double Work;       // what the frame takes before it waits
		float FrameTime;   // what the next frame is given
		bool bSlow;
	};
	// 50 frames a second: 20 ms a frame.
	const FCase Cases[] = {
		{ 0.005, 0.02f, false },
		{ 0.019, 0.02f, false },
		{ 0.040, 0.04f, true },
		{ 0.010, 0.02f, false },
		{ 2.000, 0.25f, true },
	};
	EXPECT_FLOAT_EQ(Pacer.BeginFrame(), 0.02f) << "the first frame";
	for (const FCase& Case : Cases)
	{
		Slept = 0.0;
		Now += Case.Work;
		Pacer.EndFrame();
		EXPECT_NEAR(Slept, Case.Work < 0.02 ? 0.02 - Case.Work : 0.0, 1e-9);
		EXPECT_FLOAT_EQ(Pacer.BeginFrame(), Case.FrameTime) << Case.Work;
		EXPECT_EQ(Pacer.WasLastFrameSlow(), Case.bSlow) << Case.Work;
	}
	EXPECT_EQ(Pacer.GetSlowFrames(), 2);
	FPlatformTime::SetSecondsSource(nullptr);
}
