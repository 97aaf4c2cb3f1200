// The HUD's keys and lines in a race: the Map and DebugText actions, the
// dashboard's D key (not while D is bound to an action or a page holds the
// keyboard), the notice line naming a new camera mode, and the dim version
// line under the radar.
#include "HudFixture.h"

#include "Camera/YelkCameraRig.h"
#include "Flow/YelkEarlyAccess.h"
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "Standin/StandinInput.h"

namespace
{
	// The text items drawn at the notice line's height.
	TArray<FString> NoticeTexts(const TArray<FYelkCanvasItem>& Items, double U)
	{
		TArray<FString> Found;
		for (const FYelkCanvasItem& Item : Items)
		{
			if (Item.Kind == EYelkCanvasItemKind::Text && Item.Colour.A > 0.6f && Item.Colour.A < 0.7f &&
				FMath::Abs(Item.Position.Y + Item.Size.Y * 0.5 - 98.0 * U) < 0.5)
			{
				Found.Add(Item.Text);
			}
		}
		return Found;
	}
}

TEST_F(HudRace, TheMapAndDebugTextActionsAndTheDKeyFlipTheirStates)
{
	AYelkHUD* Hud = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Hud, nullptr);
	Loop.Run(5, 1.0f / 60.0f);
	FYelkInputConfig& Input = FYelkInputConfig::Get();
	const FKey MapKey = Input.Keys(EYelkAction::Map).Key1;
	const FKey DebugKey = Input.Keys(EYelkAction::DebugText).Key1;
	ASSERT_TRUE(MapKey.IsValid());
	ASSERT_TRUE(DebugKey.IsValid());
	int32 Slot = 0;
	ASSERT_EQ(Input.FindActionForKey(EKeys::D, EYelkAction::None, Slot), EYelkAction::Dashboard) << "D is the dashboard's by default";

	// The HUD reads its keys when it draws: each frame is ticked, then drawn
	// as the renderer would.
	auto Tap = [&](const FKey& Key)
	{
		FYelkStandinInput::PressKey(Key);
		Loop.Tick(1.0f / 60.0f);
		Frame(*Hud, 1280, 720);
		FYelkStandinInput::ReleaseKey(Key);
		Loop.Tick(1.0f / 60.0f);
		Frame(*Hud, 1280, 720);
	};
	const bool bMap = Hud->bShowMap;
	Tap(MapKey);
	EXPECT_EQ(Hud->bShowMap, !bMap);
	Tap(MapKey);
	EXPECT_EQ(Hud->bShowMap, bMap);
	const bool bDebug = GYelkDebugText;
	Tap(DebugKey);
	EXPECT_EQ(GYelkDebugText, !bDebug);
	Tap(DebugKey);
	EXPECT_EQ(GYelkDebugText, bDebug);

	const bool bDash = Hud->IsDashOn();
	Tap(EKeys::D);
	EXPECT_EQ(Hud->IsDashOn(), !bDash);
	EXPECT_LT(Hud->DashNoticeAge, 0.1f);
	const double U = 720.0 / 1080.0;
	EXPECT_EQ(NoticeTexts(Frame(*Hud, 1280, 720), U),
		TArray<FString>{ FYelkLoc::Text(Hud->IsDashOn() ? TEXT("hud.dash_on") : TEXT("hud.dash_off")) });
	Tap(EKeys::D);
	EXPECT_EQ(Hud->IsDashOn(), bDash);

	// A page holding the keyboard, or D bound to an action: D leaves the dashboard alone.
	{
		FYelkFocusHold Page;
		Page.Take(EYelkFocusKind::Page);
		Tap(EKeys::D);
		EXPECT_EQ(Hud->IsDashOn(), bDash) << "a page holds the keyboard";
	}
	EYelkAction Conflict = EYelkAction::None;
	ASSERT_TRUE(Input.BindKey(EYelkAction::CamReset, 1, EKeys::D, true, Conflict));
	EXPECT_EQ(Conflict, EYelkAction::Dashboard) << "binding D elsewhere takes it from the dashboard";
	Tap(EKeys::D);
	EXPECT_EQ(Hud->IsDashOn(), bDash) << "D is bound to another action";
}

// A screenshot or the window's picture check paints a frame again after the
// window showed it: the second paint is the same picture, so it neither
// flips a toggle back nor eases the needles on.
TEST_F(HudRace, AFramePaintedTwiceTakesItsKeysAndItsEasingOnce)
{
	AYelkHUD* Hud = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Hud, nullptr);
	Loop.Run(5, 1.0f / 60.0f);
	const FKey MapKey = FYelkInputConfig::Get().Keys(EYelkAction::Map).Key1;
	ASSERT_TRUE(MapKey.IsValid());
	const bool bMap = Hud->bShowMap;
	// The car stands at the start; a needle still easing down to it moves
	// once per frame.
	Hud->SmoothSpeedMph = 20.0f;
	FYelkStandinInput::PressKey(MapKey);
	Loop.Tick(1.0f / 60.0f);
	const TArray<FYelkCanvasItem> Shown = Frame(*Hud, 1280, 720);
	const float Eased = Hud->SmoothSpeedMph;
	EXPECT_LT(Eased, 20.0f) << "the frame eases the needle";
	EXPECT_EQ(Hud->bShowMap, !bMap);
	const TArray<FYelkCanvasItem> Again = Frame(*Hud, 1280, 720);
	FYelkStandinInput::ReleaseKey(MapKey);
	EXPECT_EQ(Hud->SmoothSpeedMph, Eased) << "a second paint of the frame leaves the needle";
	EXPECT_EQ(Hud->bShowMap, !bMap) << "a second paint of the frame keeps the toggle";
	ASSERT_EQ(Again.Num(), Shown.Num());
	for (int32 I = 0; I < Shown.Num(); ++I)
	{
		EXPECT_EQ(Again[I].Position, Shown[I].Position) << "item " << I;
		EXPECT_EQ(Again[I].Text, Shown[I].Text) << "item " << I;
		ASSERT_EQ(Again[I].Triangles.Num(), Shown[I].Triangles.Num()) << "item " << I;
		for (int32 T = 0; T < Shown[I].Triangles.Num(); ++T)
		{
			EXPECT_EQ(Again[I].Triangles[T].V0_Pos, Shown[I].Triangles[T].V0_Pos) << "item " << I << ", triangle " << T;
		}
	}
	Loop.Tick(1.0f / 60.0f);
	Frame(*Hud, 1280, 720);
	EXPECT_LT(Hud->SmoothSpeedMph, Eased) << "the next frame eases it on";
}

TEST_F(HudRace, TheNoticeLineNamesANewCameraModeForTwoSeconds)
{
	AYelkHUD* Hud = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Hud, nullptr);
	Loop.Run(150, 1.0f / 60.0f);
	AYelkCarPawn* Pawn = Cast<AYelkCarPawn>(Hud->GetOwningPawn());
	UYelkCameraRig* Rig = Pawn ? Cast<UYelkCameraRig>(Pawn->Camera) : nullptr;
	ASSERT_NE(Rig, nullptr);
	const double U = 720.0 / 1080.0;
	EXPECT_EQ(NoticeTexts(Frame(*Hud, 1280, 720), U).Num(), 0) << "the start's mode is long named";
	Rig->SetMode(3);
	Loop.Run(30, 1.0f / 60.0f);
	EXPECT_EQ(NoticeTexts(Frame(*Hud, 1280, 720), U), TArray<FString>{ UYelkCameraRig::GetCameraModeName(3) });
	EXPECT_FALSE(UYelkCameraRig::GetCameraModeName(3).IsEmpty());
	Loop.Run(100, 1.0f / 60.0f);
	EXPECT_EQ(NoticeTexts(Frame(*Hud, 1280, 720), U).Num(), 0) << "gone after two seconds";
	// A dashboard toggle takes the line over.
	Rig->SetMode(2);
	Hud->ToggleDash();
	Loop.Tick(1.0f / 60.0f);
	EXPECT_EQ(NoticeTexts(Frame(*Hud, 1280, 720), U),
		TArray<FString>{ FYelkLoc::Text(Hud->IsDashOn() ? TEXT("hud.dash_on") : TEXT("hud.dash_off")) });
}

TEST_F(HudRace, TheVersionLineStandsDimUnderTheRadarAtEverySize)
{
	AYelkHUD* Hud = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Hud, nullptr);
	Loop.Run(5, 1.0f / 60.0f);
	const FString Line = GetEarlyAccessText() + FYelkLoc::Text(TEXT("common.sep"), TEXT("  ·  ")) + GetVersionText();
	for (const int32 Height : { 1080, 720 })
	{
		const double U = Height / 1080.0;
		const TArray<FYelkCanvasItem> Items = Frame(*Hud, Height * 16 / 9, Height);
		const FYelkCanvasItem* Version = nullptr;
		for (const FYelkCanvasItem& Item : Items)
		{
			Version = Item.Kind == EYelkCanvasItemKind::Text && Item.Text == Line && Item.Colour.A > 0.3f ? &Item : Version;
		}
		ASSERT_NE(Version, nullptr) << Height;
		EXPECT_EQ(Version->Colour, FLinearColor(1.0f, 1.0f, 1.0f, 0.38f));
		EXPECT_NEAR(Version->Position.X, 26.0 * U, 1e-3) << "starts at the radar's left edge";
		EXPECT_NEAR(Version->Position.Y + Version->Size.Y * 0.5, 288.0 * U, 0.5);
		EXPECT_GT(Version->Position.Y, 262.0 * U) << "below the radar's disc";
	}
}
