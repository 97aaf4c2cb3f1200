// The selector pages' screenshot run in a running game: the page on the
// viewport, the simulated keys at their times, the shots and the exit, and
// the automation log that tells what happened.
#include "../pawn/PawnFixture.h"

#include "Car/YelkCarPreview.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Framework/Application/SlateApplication.h"
#include "GameData/YelkCatalog.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkCarView.h"
#include "Selectors/YelkSelectorAutomation.h"
#include "Selectors/YelkTrackSelect.h"
#include "Standin/StandinRenderer.h"
#include "Widgets/SBoxPanel.h"
#include "UnrealClient.h"

#include <filesystem>

namespace
{
	constexpr float FrameTime = 1.0f / 60.0f;

	// The 14:9 frame the car view draws, as large as fits and centred.
	FSlateRect ViewFrameOf(const SYelkCarSelect& Page)
	{
		const FGeometry& Geometry = Page.GetCarView()->GetCachedGeometry();
		const FVector2D Size = Geometry.GetLocalSize();
		const double M = FMath::Min(Size.Y / 9.0, Size.X / 14.0);
		const FVector2D Corner = Geometry.GetAbsolutePosition() + FVector2D((Size.X - 14.0 * M) / 2.0, (Size.Y - 9.0 * M) / 2.0);
		return FSlateRect(Corner, Corner + FVector2D(14.0 * M, 9.0 * M));
	}

	template <typename WidgetType>
	TSharedPtr<WidgetType> FindPainted()
	{
		for (const FYelkPaintedWidget& Painted : FSlateApplication::Get().GetStandinPaintedWidgets())
		{
			const TSharedPtr<SWidget> Widget = Painted.Widget.Pin();
			if (dynamic_cast<WidgetType*>(Widget.Get()) != nullptr)
			{
				return StaticCastSharedPtr<WidgetType>(Widget);
			}
		}
		return nullptr;
	}

	int32 CountOf(const std::string& Text, const std::string& Part)
	{
		int32 Count = 0;
		for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
		{
			++Count;
		}
		return Count;
	}
}

using SelectorAutomationTest = PawnTest;

TEST_F(SelectorAutomationTest, TheTrackRunPressesItsKeysPicksTwoAlongTakesBothShotsAndQuits)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	// Mixed case names the screen too; keys go in at 3.0, 3.4 and 3.8 s.
	ASSERT_NE(Boot(TEXT("YelkScreen=TrackSel YelkSelCur=VELKA YelkShots=1,3 YelkSelSim=Right,Right,Enter YelkQuit=5")), nullptr);
	// The race under the page leaves YelkShots= and YelkQuit= to the run,
	// which quits 2 s after its quit time.
	Loop.Run(static_cast<int32>(6.5f / FrameTime), FrameTime);
	EXPECT_TRUE(Loop.Tick(FrameTime)) << "still running after the race's 5 s";
	Loop.Run(static_cast<int32>(1.0f / FrameTime), FrameTime);
	EXPECT_FALSE(Loop.Tick(FrameTime)) << "the engine was asked to exit";

	const TArray<FYelkTrackInfo>& Tracks = FYelkCatalog::Get().Tracks;
	int32 Start = -1;
	for (int32 Index = 0; Index < Tracks.Num(); ++Index)
	{
		Start = Tracks[Index].Id.Equals(TEXT("VELKA"), ESearchCase::IgnoreCase) ? Index : Start;
	}
	ASSERT_GE(Start, 0);
	ASSERT_LT(Start + 2, Tracks.Num());
	// Two along from VELKA lies a track the sample set can race, so the run
	// must end with its pick.
	const FYelkTrackInfo& Picked = Tracks[Start + 2];
	ASSERT_TRUE(Picked.bPlayable) << Picked.Id.ToUtf8();
	const std::string Log = AutoLog();
	EXPECT_NE(Log.find("výběr tracksel: katalog "), std::string::npos) << Log;
	EXPECT_EQ(CountOf(Log, "výběr tracksel: klávesa Right"), 2) << Log;
	EXPECT_NE(Log.find("výběr tracksel: klávesa Enter"), std::string::npos);
	const std::string Chosen = (TEXT("výběr tracksel: VYBRÁNO ") + Picked.Id + TEXT(" (lak ")).ToUtf8();
	EXPECT_NE(Log.find(Chosen), std::string::npos) << Chosen << "\n" << Log;
	EXPECT_EQ(CountOf(Log, "Screenshots/yelk_tracksel_"), 2) << Log;
	EXPECT_NE(Log.find("yelk_tracksel_1.png v čase 1.2 s (fokus klávesnice: ano)"), std::string::npos) << Log;
	EXPECT_NE(Log.find("yelk_tracksel_1.png"), std::string::npos);
	EXPECT_NE(Log.find("yelk_tracksel_3.png"), std::string::npos);
	EXPECT_EQ(Log.find("snímek yelk_1.png"), std::string::npos) << "the race took no shot of its own";
	EXPECT_EQ(Log.find("konec v čase"), std::string::npos) << "the race did not quit";
	const FYelkScreenshot* Taken = FScreenshotRequest::GetLastStandinScreenshot();
	ASSERT_NE(Taken, nullptr);
	EXPECT_TRUE(Taken->bShowUI);
	EXPECT_TRUE(Taken->bWritten) << Taken->Error.ToUtf8();
}

// Without YelkSelCur= the page marks the track the settings store has
// selected, as the menu's page does, not the default one.
TEST_F(SelectorAutomationTest, WithoutACurrentItemThePageMarksTheSelectedTrack)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	ASSERT_NE(Boot(TEXT("YelkScreen=tracksel YelkQuit=3")), nullptr);
	Loop.Run(static_cast<int32>(1.0f / FrameTime), FrameTime);
	const TSharedPtr<SYelkTrackSelect> Page = FindPainted<SYelkTrackSelect>();
	ASSERT_TRUE(Page.IsValid());
	EXPECT_EQ(Page->GetInitialId(), TEXT("OKRUH"));
	EXPECT_NE(TrackInfoLine(*Page).Find(FYelkLoc::Text(TEXT("tracksel.current"))), INDEX_NONE) << "OKRUH is highlighted and current";
}

TEST_F(SelectorAutomationTest, TheCarRunShowsTheTurntableCarPicksWithEnterAndLogsPaintAndWheels)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	ASSERT_NE(Boot(TEXT("YelkScreen=carsel YelkSelCur=ZUBR YelkShots=1 YelkSelSim=Right,Nope,Enter")), nullptr);
	Loop.Run(10, FrameTime);
	const TSharedPtr<SYelkCarSelect> Page = FindPainted<SYelkCarSelect>();
	ASSERT_TRUE(Page.IsValid());
	AYelkCarPreview* Preview = Page->GetPreview();
	ASSERT_NE(Preview, nullptr) << "the page spawned its turntable in the level";
	EXPECT_TRUE(Page->GetCarView()->bHasModel);
	// The table stands still, so the preview captures only when the car
	// changes: a software capture every frame would make the run long.
	Preview->TurntableSpeed = 0.0f;
	Loop.Run(static_cast<int32>(1.5f / FrameTime), FrameTime);

	// The shot: ZUBR's red inside the view's frame and nowhere else but its
	// paint swatch.
	const FYelkScreenshot* Taken = FScreenshotRequest::GetLastStandinScreenshot();
	ASSERT_NE(Taken, nullptr);
	ASSERT_TRUE(Taken->bWritten) << Taken->Error.ToUtf8();
	FYelkStandinImage Picture;
	ASSERT_TRUE(YelkReadStandinPng(Taken->WrittenPath, Picture));
	std::filesystem::create_directories(std::filesystem::path(YELK_BINARY_DIR) / "render_out");
	YelkWriteStandinPng(FString((std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "selectors_carsel_run.png").string().c_str()), Picture);
	const FSlateRect View = ViewFrameOf(*Page);
	// The red paint swatch under the view is no part of the car.
	const FGeometry& Choices = Page->GetChoicePanel()->GetCachedGeometry();
	const FSlateRect Swatches(Choices.GetAbsolutePosition(), Choices.GetAbsolutePosition() + Choices.GetLocalSize());
	int32 Inside = 0;
	int32 Outside = 0;
	for (int32 Y = 0; Y < Picture.Height; ++Y)
	{
		for (int32 X = 0; X < Picture.Width; ++X)
		{
			const FColor& C = Picture.At(X, Y);
			if (C.R > 90 && C.G * 2 < C.R && C.B * 2 < C.R)
			{
				const FVector2D At(X + 0.5, Y + 0.5);
				Inside += View.ContainsPoint(At) ? 1 : 0;
				Outside += !View.ContainsPoint(At) && !Swatches.ContainsPoint(At) ? 1 : 0;
			}
		}
	}
	EXPECT_GT(Inside, 2000) << "the car's paint in the view";
	EXPECT_EQ(Outside, 0) << "nothing of the car outside the view's frame";

	// Turning, the table captures once per step shown, not once a frame.
	Preview->TurntableSpeed = 0.5f;
	EXPECT_FLOAT_EQ(Preview->CaptureStep, CarPageCaptureStep);
	const int32 Captures = Preview->Target->GetStandinCaptureCount();
	const float Yaw = Preview->Yaw;
	Loop.Run(static_cast<int32>(0.5f / FrameTime), FrameTime);
	const int32 Steps = FMath::FloorToInt(Preview->Yaw / CarPageCaptureStep) - FMath::FloorToInt(Yaw / CarPageCaptureStep);
	EXPECT_GE(Steps, 2);
	EXPECT_EQ(Preview->Target->GetStandinCaptureCount(), Captures + Steps);
	Preview->TurntableSpeed = 0.0f;

	Loop.Run(static_cast<int32>(2.5f / FrameTime), FrameTime);
	EXPECT_TRUE(Loop.Tick(FrameTime)) << "without YelkQuit= the run goes on";
	const std::string Log = AutoLog();
	EXPECT_NE(Log.find("výběr carsel: klávesa Right"), std::string::npos) << Log;
	EXPECT_NE(Log.find("neznámá klávesa Nope"), std::string::npos) << "skipped, the next key still waits";
	EXPECT_NE(Log.find("výběr carsel: VYBRÁNO ZUBR (lak 1, kola "), std::string::npos) << Log;
}

TEST_F(SelectorAutomationTest, AnotherScreenLeavesTheRunAlone)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	ASSERT_NE(Boot(TEXT("YelkScreen=trackselx YelkSelSim=Enter")), nullptr);
	Loop.Run(static_cast<int32>(4.0f / FrameTime), FrameTime);
	EXPECT_TRUE(Loop.Tick(FrameTime));
	EXPECT_EQ(AutoLog().find("výběr"), std::string::npos);
}

TEST_F(SelectorAutomationTest, TheRightStickOrbitsTheCarViewPastItsDeadZone)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	ASSERT_NE(Boot(TEXT("YelkScreen=carsel YelkSelCur=ZUBR")), nullptr);
	Loop.Run(10, FrameTime);
	const TSharedPtr<SYelkCarSelect> Page = FindPainted<SYelkCarSelect>();
	ASSERT_TRUE(Page.IsValid());
	AYelkCarPreview* Preview = Page->GetPreview();
	ASSERT_NE(Preview, nullptr);
	Preview->TurntableSpeed = 0.0f;
	auto Stick = [](const FKey& Axis, float Value) {
		return FSlateApplication::Get().ProcessAnalogInputEvent(FAnalogInputEvent(Axis, FModifierKeysState(), 0, false, 0, 0, Value));
	};
	// Inside the dead zone the view stays; the left stick is no orbit.
	EXPECT_TRUE(Stick(EKeys::Gamepad_RightX, 0.15f));
	EXPECT_FALSE(Stick(EKeys::Gamepad_LeftX, 0.9f));
	float Yaw = Preview->Yaw;
	float Pitch = Preview->Pitch;
	Loop.Run(30, FrameTime);
	EXPECT_FLOAT_EQ(Preview->Yaw, Yaw);
	EXPECT_FLOAT_EQ(Preview->Pitch, Pitch);
	// Right turns the car by 2.2 radians a second at full tilt; up on the
	// stick (positive Y) lowers the camera by 1.2.
	EXPECT_TRUE(Stick(EKeys::Gamepad_RightX, 1.0f));
	EXPECT_TRUE(Stick(EKeys::Gamepad_RightY, 0.5f));
	EXPECT_FLOAT_EQ(Page->GetStickX(), 1.0f);
	Yaw = Preview->Yaw;
	Pitch = Preview->Pitch;
	Loop.Run(30, FrameTime);
	EXPECT_NEAR(Preview->Yaw - Yaw, 30 * FrameTime * 2.2f, 0.02f);
	EXPECT_LT(Preview->Pitch, Pitch);
	// Let go: it stops.
	Stick(EKeys::Gamepad_RightX, 0.0f);
	Stick(EKeys::Gamepad_RightY, 0.0f);
	Loop.Run(1, FrameTime);
	Yaw = Preview->Yaw;
	Loop.Run(30, FrameTime);
	EXPECT_FLOAT_EQ(Preview->Yaw, Yaw);
}
