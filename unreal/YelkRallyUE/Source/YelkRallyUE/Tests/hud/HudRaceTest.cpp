// The HUD in a running race: what its frame puts on the canvas, and that it
// stays away in menu mode and while the game is paused under the pause page.
#include "HudFixture.h"

#include "Kismet/GameplayStatics.h"
#include "Common/YelkFlowState.h"
#include "Standin/StandinRenderer.h"

#include <filesystem>

// Runs the race once, then draws the same moment at two canvas sizes. The loop does not tick
// between the two draws, so the step count read after each draw is the one the clock text was made
// from.
TEST_F(HudRace, FrameShowsTheRaceTimeAndTheDashboardOnScreen)
{
	AYelkHUD* Hud = Boot(TEXT("YelkDash=1"));
	ASSERT_NE(Hud, nullptr);
	Loop.Run(40, 1.0f / 60.0f);
	APawn* Pawn = Hud->GetOwningPawn();
	const AYelkCarPawn* Car = Cast<AYelkCarPawn>(Pawn);
	ASSERT_NE(Car, nullptr);
	struct FCase
	{
		int32 Width, Height;
	};
	for (const FCase& Case : { FCase{ 1920, 1080 }, FCase{ 1280, 720 } })
	{
		const TArray<FYelkCanvasItem> Items = Frame(*Hud, Case.Width, Case.Height);
		const double Seconds = Car->GetRaceStep() * 0.05;
		// Whole minutes are split off first and the rest is padded to five characters: step 1300
		// is 65 s, so the text sought is "1:05.00".
		const int32 Minutes = static_cast<int32>(Seconds / 60.0);
		const FYelkCanvasItem* Time = FindText(Items, FString::Printf(TEXT("%d:%05.2f"), Minutes, Seconds - 60.0 * Minutes));
		ASSERT_NE(Time, nullptr) << Case.Height;
		// Vertical places are in units of a 1080-high canvas. At 720 high U is 2/3, which puts the
		// clock's middle at about 31.3 pixels.
		const double U = Case.Height / 1080.0;
		EXPECT_NEAR(Time->Position.X + Time->Size.X * 0.5, Case.Width * 0.5, 0.5);
		EXPECT_NEAR(Time->Position.Y + Time->Size.Y * 0.5, 47.0 * U, 0.5);
		int32 Lists = 0;
		for (const FYelkCanvasItem& Item : Items)
		{
			Lists += Item.Kind == EYelkCanvasItemKind::Triangles ? 1 : 0;
			// Only texts are held to the canvas bounds here; triangle lists are just counted.
			if (Item.Kind == EYelkCanvasItemKind::Text)
			{
				EXPECT_TRUE(Item.Position.X >= 0.0 && Item.Position.Y >= 0.0 && Item.Position.X + Item.Size.X <= Case.Width &&
					Item.Position.Y + Item.Size.Y <= Case.Height)
					<< TCHAR_TO_UTF8(*Item.Text) << " at " << Case.Height;
			}
		}
		EXPECT_GE(Lists, 4) << "both gauges, body and needle";
	}
}

// Each state that hides the HUD is undone before the next is set, so an empty frame can be put
// down to that one state.
TEST_F(HudRace, NothingIsDrawnInMenuModePausedOrSwitchedOff)
{
	AYelkHUD* Hud = Boot(TEXT("YelkDash=1"));
	ASSERT_NE(Hud, nullptr);
	Loop.Run(10, 1.0f / 60.0f);
	{
		const AYelkCarPawn* Car = Cast<AYelkCarPawn>(Hud->GetOwningPawn());
		ASSERT_NE(Car, nullptr);
		ASSERT_NE(Car->Sim, nullptr);
		EXPECT_TRUE(Car->Sim->IsRunning());
		EXPECT_FALSE(IsMenuMode());
		EXPECT_FALSE(UGameplayStatics::IsGamePaused(Loop.GetWorld()));
		// Two separate flags whose names differ only in case; bShowHUD is the one AHUD itself
		// declares. Either one alone empties the frame, as the end of the test checks.
		EXPECT_TRUE(Hud->bShowHud);
		EXPECT_TRUE(Hud->bShowHUD);
	}
	ASSERT_GT(Frame(*Hud, 1280, 720).Num(), 0);

	UGameplayStatics::SetGamePaused(Loop.GetWorld(), true);
	EXPECT_EQ(Frame(*Hud, 1280, 720).Num(), 0) << "paused under the pause page";
	UGameplayStatics::SetGamePaused(Loop.GetWorld(), false);
	ASSERT_GT(Frame(*Hud, 1280, 720).Num(), 0);

	GYelkRaceMode = false;
	ASSERT_TRUE(IsMenuMode());
	EXPECT_EQ(Frame(*Hud, 1280, 720).Num(), 0) << "menu mode";
	// Race mode has to be back before the flags are tried, or menu mode alone would keep those
	// frames empty.
	GYelkRaceMode = true;

	Hud->bShowHud = false;
	EXPECT_EQ(Frame(*Hud, 1280, 720).Num(), 0);
	Hud->bShowHud = true;
	Hud->bShowHUD = false;
	EXPECT_EQ(Frame(*Hud, 1280, 720).Num(), 0);
}

// Takes both pictures without a tick between them, so the pixels that differ are the HUD's.
TEST_F(HudRace, ScreenshotsWithTheUiShowTheHudOverTheScene)
{
	AYelkHUD* Hud = Boot(TEXT("YelkDash=1"));
	ASSERT_NE(Hud, nullptr);
	Loop.Run(20, 1.0f / 60.0f);
	// ASSERT macros need a function returning void, hence the out parameter. A failed one leaves
	// only the lambda, and the test body goes on.
	auto Shoot = [&](bool bShowUI, FYelkStandinImage& OutImage)
	{
		FYelkScreenshot Shot;
		Shot.Filename = FString((std::filesystem::path(Root) / (bShowUI ? "ui.png" : "plain.png")).string().c_str());
		Shot.bShowUI = bShowUI;
		ASSERT_TRUE(YelkWriteStandinScreenshot(Loop.GetWorld(), Shot)) << TCHAR_TO_UTF8(*Shot.Error);
		ASSERT_TRUE(YelkReadStandinPng(Shot.WrittenPath, OutImage));
	};
	FYelkStandinImage Plain;
	FYelkStandinImage Shown;
	Shoot(false, Plain);
	Shoot(true, Shown);
	ASSERT_EQ(Plain.Width, Shown.Width);
	ASSERT_EQ(Plain.Height, Shown.Height);
	// The tachometer's centre lies in the bottom right corner, 132 units in
	// from both edges; the race time at the top centre.
	const double U = Shown.Height / 1080.0;
	// Counts differing pixels in a square of side 2 x Half, which must lie inside the picture. The
	// tachometer's reaches 100 units from a centre 132 units in, so 32 units remain to the edges.
	auto Changed = [&](double CX, double CY, double Half)
	{
		int32 Count = 0;
		for (int32 Y = static_cast<int32>(CY - Half); Y < static_cast<int32>(CY + Half); ++Y)
		{
			for (int32 X = static_cast<int32>(CX - Half); X < static_cast<int32>(CX + Half); ++X)
			{
				Count += Plain.At(X, Y) == Shown.At(X, Y) ? 0 : 1;
			}
		}
		return Count;
	};
	const double Half = 100.0 * U;
	// The square holds 4 x Half² pixels, so over a quarter must differ: at 1080 high, more than
	// 10000 of 40000.
	EXPECT_GT(Changed(Shown.Width - 132.0 * U, Shown.Height - 132.0 * U, Half), Half * Half) << "the tachometer";
	EXPECT_GT(Changed(Shown.Width * 0.5, 47.0 * U, 12.0 * U), 10) << "the race time";
	EXPECT_EQ(Changed(Shown.Width * 0.5, Shown.Height * 0.5, 40.0 * U), 0) << "the middle of the road stays the scene";
}
