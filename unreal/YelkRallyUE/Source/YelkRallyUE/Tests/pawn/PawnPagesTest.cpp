// The pages in a running game, driven by the person's injected keys and
// fingers through the frame loop: a binding changed on the controls page and
// saved, the language page's screenshot run, and the touch pad driving a race.
#include "PawnFixture.h"

#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinRenderer.h"
#include "UnrealClient.h"
#include "Pages/YelkControls.h"
#include "Pages/YelkLanguagePage.h"
#include "Loc/YelkLoc.h"
#include "Input/YelkTouchPad.h"

#include <filesystem>

namespace
{
	constexpr float FrameTime = 1.0f / 60.0f;

	void Tap(FYelkStandinLoop& Loop, const FKey& Key)
	{
		FYelkStandinInput::TapKey(Key);
		Loop.Tick(FrameTime);
	}

	// The first widget of a type among those painted in the last frame.
	template <typename WidgetType>
	TSharedPtr<WidgetType> FindPainted()
	{
		for (const FYelkPaintedWidget& Painted : FSlateApplication::Get().GetStandinPaintedWidgets())
		{
			const TSharedPtr<SWidget> Widget = Painted.Widget.Pin();
			if (WidgetType* Found = dynamic_cast<WidgetType*>(Widget.Get()))
			{
				return StaticCastSharedPtr<WidgetType>(Widget);
			}
		}
		return nullptr;
	}

	float Yaw(const UYelkSimulation* Sim) { return static_cast<float>(Sim->GetPose().Rotation.Rotator().Yaw); }
}

TEST_F(PawnTest, KeysOnTheControlsPageRebindThrottleThroughAConflictAndSaveIt)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	ASSERT_NE(Boot(TEXT("YelkScreen=controls")), nullptr);
	Loop.Tick(FrameTime);
	const TSharedPtr<SYelkControlsPage> Page = FindPainted<SYelkControlsPage>();
	ASSERT_TRUE(Page.IsValid()) << "the level start shows the page";
	EXPECT_EQ(FYelkFocusStack::Get().Num(), 1);
	EXPECT_TRUE(Page->GetFirstCell()->HasKeyboardFocus()) << "the page hands its focus to the first cell";

	// From Throttle's pad cell two to the left is its first key; Enter
	// starts the capture there.
	Tap(Loop, EKeys::Left);
	Tap(Loop, EKeys::Left);
	const TSharedPtr<SWidget> Cell = Page->GetCell(static_cast<int32>(EYelkAction::Throttle), 0);
	ASSERT_TRUE(Cell->HasKeyboardFocus());
	Tap(Loop, EKeys::Enter);
	ASSERT_TRUE(Page->GetCapture().IsCapturing());

	// Down is Brake's: warned first, taken on the second press.
	const FKey Down = FYelkInputConfig::Get().Keys(EYelkAction::Brake).Key1;
	Tap(Loop, Down);
	EXPECT_TRUE(Page->GetCapture().IsCapturing());
	EXPECT_EQ(FYelkInputConfig::Get().Keys(EYelkAction::Throttle).Key1, EKeys::Up);
	Tap(Loop, Down);
	EXPECT_FALSE(Page->GetCapture().IsCapturing());
	EXPECT_TRUE(Cell->HasKeyboardFocus());

	// Escape leaves the page; the file holds the new binding.
	Tap(Loop, EKeys::Escape);
	Loop.Tick(FrameTime);
	EXPECT_FALSE(FindPainted<SYelkControlsPage>().IsValid());
	FYelkInputConfig Loaded;
	ASSERT_TRUE(Loaded.LoadFile());
	EXPECT_EQ(Loaded.Keys(EYelkAction::Throttle).Key1, Down);
	EXPECT_FALSE(Loaded.Keys(EYelkAction::Brake).Key1.IsValid());
}

TEST_F(PawnTest, TheTouchButtonOfTheControlsPageShowsAndHidesThePadOverTheRace)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	ASSERT_NE(Boot(TEXT("YelkScreen=controls")), nullptr);
	Loop.Tick(FrameTime);
	const TSharedPtr<SYelkControlsPage> Page = FindPainted<SYelkControlsPage>();
	ASSERT_TRUE(Page.IsValid());
	const TSharedPtr<SWidget> Button = Page->GetSettingControl(TEXT("controls.touch_onscreen"));
	auto Click = [&]() {
		const FGeometry& Geometry = Button->GetCachedGeometry();
		const FVector2D At = Geometry.GetAbsolutePosition() + Geometry.GetLocalSize() * 0.5;
		FSlateApplication::Get().ProcessMouseButtonDownEvent(FPointerEvent(At, At, EKeys::LeftMouseButton));
		FSlateApplication::Get().ProcessMouseButtonUpEvent(FPointerEvent(At, At, EKeys::LeftMouseButton));
		Loop.Tick(FrameTime);
	};
	// Automatic -> on: the pad comes under the page; on -> off: it goes.
	Click();
	ASSERT_TRUE(GYelkTouchPad.IsValid());
	EXPECT_TRUE(GYelkTouchPad->WasPaintedLastFrame());
	EXPECT_TRUE(FYelkInputConfig::Get().TouchState.bActive);
	Click();
	EXPECT_FALSE(GYelkTouchPad.IsValid());
	EXPECT_FALSE(FYelkInputConfig::Get().TouchState.bActive);
	EXPECT_FALSE(FindPainted<SYelkTouchPad>().IsValid());
}

TEST_F(PawnTest, TheLanguageRunShowsThePageMovesTheHighlightAndTakesAShotWithIt)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	// The keys walk right to the Czech card, try an unknown key and choose;
	// keys come from 3.0 s every 0.4 s.
	FYelkLoc::Get().Init();
	const TArray<FString> Codes = FYelkLoc::AvailableLanguages();
	const int32 Czech = Codes.Find(TEXT("cs"));
	ASSERT_GT(Czech, 0) << "the repository's language files hold Czech";
	FString Keys;
	for (int32 Step = 0; Step < Czech; ++Step)
	{
		Keys += TEXT("Right,");
	}
	const float Shot = 3.0f + 0.4f * static_cast<float>(Czech) + 0.2f;
	const FString CommandLine = FString::Printf(TEXT("YelkScreen=language YelkShots=%.1f YelkLangSim=%sNope,Enter YelkQuit=%.1f"), Shot,
		*Keys, Shot + 2.0f);
	ASSERT_NE(Boot(*CommandLine), nullptr);
	auto TitleShown = [](const FString& Title) {
		for (const FSlateDrawElement& Element : FSlateApplication::Get().GetStandinDrawElements().GetElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Text && Element.Text == Title && Element.Font.Size == 28.0f)
			{
				return true;
			}
		}
		return false;
	};

	// Before the keys: the page is up in the current language.
	Loop.Run(static_cast<int32>(2.9f / FrameTime), FrameTime);
	const TSharedPtr<SYelkLanguagePage> Page = FindPainted<SYelkLanguagePage>();
	ASSERT_TRUE(Page.IsValid());
	EXPECT_TRUE(Page->HasKeyboardFocus());
	EXPECT_TRUE(TitleShown(FYelkLoc::TextIn(TEXT("en"), TEXT("lang.title"))));

	// When the shot is due: the Czech card is lit and the page speaks Czech.
	Loop.Run(static_cast<int32>((Shot - 3.1f) / FrameTime), FrameTime);
	EXPECT_EQ(Page->GetSelected(), Czech);
	EXPECT_TRUE(TitleShown(FYelkLoc::TextIn(TEXT("cs"), TEXT("lang.title"))));

	// The rest of the run: the shot, Enter, and the exit.
	Loop.Run(600, FrameTime);
	EXPECT_FALSE(Loop.Tick(FrameTime)) << "the engine was asked to exit";
	EXPECT_EQ(FYelkLoc::CurrentLanguage(), FString(TEXT("cs")));
	EXPECT_FALSE(FindPainted<SYelkLanguagePage>().IsValid()) << "the page went when it was done";
	const std::string Log = AutoLog();
	EXPECT_NE(Log.find("jazyk: stránka volby, jazyky"), std::string::npos) << Log;
	EXPECT_NE(Log.find("jazyk: klávesa Right"), std::string::npos);
	EXPECT_NE(Log.find("jazyk: neznámá klávesa Nope"), std::string::npos);
	EXPECT_NE(Log.find("jazyk: HOTOVO, jazyk cs"), std::string::npos);
	EXPECT_NE(Log.find("jazyk: snímek yelk_language_"), std::string::npos);
	const FYelkScreenshot* Taken = FScreenshotRequest::GetLastStandinScreenshot();
	ASSERT_NE(Taken, nullptr);
	EXPECT_TRUE(Taken->bShowUI);
	ASSERT_TRUE(Taken->bWritten) << Taken->Error.ToUtf8();
	// The picture shows the page's panel in its middle, over the race.
	FYelkStandinImage Picture;
	ASSERT_TRUE(YelkReadStandinPng(Taken->WrittenPath, Picture));
	// Inside the 640-wide panel, left of the cards: the panel colour.
	EXPECT_EQ(Picture.At(Picture.Width / 2 - 305, Picture.Height / 2), FColor(0x1b, 0x19, 0x16, 255));
}

TEST_F(PawnTest, TheTouchPadDrivesARaceWithFingers)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	AYelkCarPawn* Pawn = Boot(TEXT("-YelkTouch"));
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(GYelkTouchPad.IsValid()) << "-YelkTouch shows the pad at the level start";
	UYelkSimulation* Sim = Pawn->Sim;
	Loop.Tick(FrameTime);
	const FYelkTouchState& Touch = FYelkInputConfig::Get().TouchState;
	EXPECT_TRUE(Touch.bActive);

	// A finger on the pedal strip drags up: full throttle for three seconds.
	const FVector2D Pedal(0.89 * 1920.0, 0.5 * 1080.0);
	FYelkStandinInput::TouchDown(0, Pedal);
	Loop.Tick(FrameTime);
	FYelkStandinInput::TouchMove(0, Pedal - FVector2D(0.0, 200.0));
	Loop.Run(180, FrameTime);
	EXPECT_FLOAT_EQ(Touch.Throttle, 1.0f);
	const float Fast = Sim->GetTelemetry().SpeedKmh;
	EXPECT_GT(Fast, 20.0f) << "the car drove off";

	// A second finger steers right while the first still holds the throttle.
	const float YawBefore = Yaw(Sim);
	const FVector2D Steer(0.13 * 1920.0, 0.74 * 1080.0);
	FYelkStandinInput::TouchDown(1, Steer);
	Loop.Tick(FrameTime);
	FYelkStandinInput::TouchMove(1, Steer + FVector2D(150.0, 0.0));
	Loop.Run(60, FrameTime);
	EXPECT_FLOAT_EQ(Touch.Steer, 1.0f);
	EXPECT_GT(FMath::Abs(Yaw(Sim) - YawBefore), 2.0f) << "the car turned";
	FYelkStandinInput::TouchUp(1);

	// The pedal finger drags down: it brakes the car.
	FYelkStandinInput::TouchMove(0, Pedal + FVector2D(0.0, 200.0));
	Loop.Run(120, FrameTime);
	EXPECT_FLOAT_EQ(Touch.Brake, 1.0f);
	EXPECT_LT(Sim->GetTelemetry().SpeedKmh, Fast * 0.5f) << "the brake slowed it";
	FYelkStandinInput::TouchUp(0);
	Loop.Tick(FrameTime);
	EXPECT_FLOAT_EQ(Touch.Brake, 0.0f);
	EXPECT_FLOAT_EQ(Touch.Steer, 0.0f);
}
