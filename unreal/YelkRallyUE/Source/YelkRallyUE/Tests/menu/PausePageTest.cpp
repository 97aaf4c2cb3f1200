// The pause and race-end pages without a flow actor, and the race time line;
// the pause page of a loaded replay in the game.
#include "../flow/FlowFixture.h"
#include "MenuFixture.h"

#include "Debug/YelkDebugState.h"
#include "Replay/YelkReplayToast.h"
#include "YelkSimulation.h"

#include <vector>

TEST_F(MenuTest, RaceTimeLineShowsMinutesAndHundredths)
{
	struct FCase
	{
		float Seconds;
		const char* Shown;
	};
	const FCase Cases[] = {
		{ 75.5f, "1:15.50" },
		{ 0.0f, "0:00.00" },
		{ 59.999f, "1:00.00" }, // rounded before the split, never "0:60.00"
		{ 60.0f, "1:00.00" },
		{ 9.05f, "0:09.05" },
		{ 3600.25f, "60:00.25" },
		{ -2.0f, "0:00.00" },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FormatMenuRaceTime(Case.Seconds).ToUtf8(), Case.Shown) << Case.Seconds;
	}
}

TEST_F(MenuTest, PageRowsAndTitlesWithoutAFlow)
{
	struct FCase
	{
		EYelkMenuPage Page;
		std::vector<const TCHAR*> Rows;
		const TCHAR* Hint;
	};
	const FCase Cases[] = {
		{ EYelkMenuPage::Pause,
			{ TEXT("Continue driving"), TEXT("Restart"), TEXT("View replay"), TEXT("Save replay"), TEXT("Load replay…"), TEXT("Options"), TEXT("Debug"),
				TEXT("Main menu") },
			TEXT("↑ ↓ move · Enter select · Esc continue") },
		{ EYelkMenuPage::RaceEnd, { TEXT("Drive again"), TEXT("View replay"), TEXT("Save replay"), TEXT("Main menu") }, TEXT("↑ ↓ move · Enter select") },
	};
	for (const FCase& Case : Cases)
	{
		SYelkMenu& Shown = Open(Case.Page);
		ASSERT_EQ(Shown.GetRows().Num(), static_cast<int32>(Case.Rows.size()));
		// Each row's button holds its label, in the row order.
		for (int32 Row = 0; Row < Shown.GetRows().Num(); ++Row)
		{
			const TArray<const FSlateDrawElement*> Label = Harness->FindTexts(Case.Rows[Row]);
			ASSERT_EQ(Label.Num(), 1) << FString(Case.Rows[Row]).ToUtf8();
			EXPECT_TRUE(Harness->GetRect(Shown.GetRows()[Row].Widget).ContainsPoint(Label[0]->Position + Label[0]->Size * 0.5))
				<< FString(Case.Rows[Row]).ToUtf8() << " is row " << Row;
		}
		EXPECT_EQ(Harness->FindTexts(Case.Hint).Num(), 1);
		// Without a flow the title stays "Paused" and there is no time line.
		EXPECT_EQ(Harness->FindTexts(TEXT("Paused")).Num(), 1);
		EXPECT_TRUE(Harness->FindTexts(TEXT("Finish")).IsEmpty());
		for (const FYelkMenuRow& Row : Shown.GetRows())
		{
			EXPECT_TRUE(Row.bEnabled);
			EXPECT_FALSE(static_cast<bool>(Row.Adjust));
		}
	}
	// "Options" opens the options page, which returns here.
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	Shown.ActivateRow(5);
	Harness->Frames(2);
	ASSERT_EQ(Shown.GetPage(), EYelkMenuPage::Options);
	EXPECT_EQ(Harness->FindTexts(TEXT("race paused – physics options apply after restart")).Num(), 1);
	Shown.ActivateRow(Shown.GetRows().Num() - 1);
	Harness->Frames(2);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Pause);
}

TEST_F(MenuTest, ThePadsStartButtonContinuesButNotWhenRepeated)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	Harness->KeyDown(EKeys::Gamepad_Special_Right, false, true);
	EXPECT_FALSE(Shown.HasPendingAction());
	Press(EKeys::Gamepad_Special_Right);
	EXPECT_TRUE(Shown.HasPendingAction());
}

TEST_F(MenuTest, TheMouseFocusesEnabledRowsAndClicksActivateThem)
{
	FYelkSettings::Get().TrackName = TEXT("TEST");
	FYelkSettings::Get().CarId = TEXT("NONE");
	SYelkMenu& Shown = Open(EYelkMenuPage::Main);
	ASSERT_FALSE(Shown.GetRows()[0].bEnabled);
	const FSlateRect Start = Harness->GetRect(Shown.GetRows()[0].Widget);
	const FSlateRect Quit = Harness->GetRect(Shown.GetRows()[5].Widget);
	ASSERT_FALSE(Start.IsEmpty());
	// Hovering or clicking the start button that cannot start does nothing.
	Harness->MouseMove(Start.GetTopLeft() + Start.GetSize() * 0.5);
	Harness->Frames(2);
	EXPECT_EQ(Shown.GetFocusedRow(), 1);
	Harness->ClickWidget(Shown.GetRows()[0].Widget);
	EXPECT_FALSE(Shown.HasPendingAction());
	// Hovering Quit focuses it, and the highlight follows without a rebuild.
	Harness->MouseMove(Quit.GetTopLeft() + Quit.GetSize() * 0.5);
	Harness->Frames(2);
	EXPECT_EQ(Shown.GetFocusedRow(), 5);
	EXPECT_TRUE(PaintedWithOutline(5, GetMenuStyle().ButtonFocusBrush));
	EXPECT_FALSE(PaintedWithOutline(1, GetMenuStyle().CardFocusBrush));
	// A click on the opponent card focuses and cycles it; the rebuild keeps
	// the focus there.
	EXPECT_TRUE(Harness->ClickWidget(Shown.GetRows()[2].Widget));
	Harness->Frames(2);
	EXPECT_EQ(Shown.GetFocusedRow(), 2);
	EXPECT_EQ(FYelkSettings::Get().Opponent, 1);
	// A click on the track card opens the track selection.
	EXPECT_TRUE(Harness->ClickWidget(Shown.GetRows()[3].Widget));
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::TrackSelect);
}

TEST_F(MenuTest, TheDebugRowTogglesTheDebugPanel)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	ASSERT_TRUE(Harness->GetRect(Shown.GetRows()[6].Widget).ContainsPoint(Harness->FindTexts(TEXT("Debug"))[0]->Position + FVector2D(1.0, 1.0)));
	ASSERT_FALSE(GYelkPanelOpen);
	// Without a debug actor in the world the panel opens with the next level.
	Shown.ActivateRow(6);
	EXPECT_TRUE(GYelkPanelOpen);
	Shown.ActivateRow(6);
	EXPECT_FALSE(GYelkPanelOpen);
}

TEST_F(MenuTest, TheReplayToastShowsSmallInTheAccentColourBelowTheButtons)
{
	SetReplayToast(TEXT("Replay uložen"));
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	const TArray<const FSlateDrawElement*> Toast = Harness->FindTexts(TEXT("Replay uložen"));
	ASSERT_EQ(Toast.Num(), 1);
	EXPECT_EQ(Toast[0]->Font.Size, 9.0f);
	EXPECT_TRUE(Toast[0]->Tint.Equals(GetMenuStyle().AccentColor, 0.001f)) << Toast[0]->Tint.ToString().ToUtf8();
	EXPECT_GT(Toast[0]->Position.Y, Harness->GetRect(Shown.GetRows().Last().Widget).Bottom);
}

TEST_F(FlowTest, ThePausePageOfALoadedReplayHasSevenRows)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT(""));
	RunSeconds(0.2f);
	ASSERT_NE(Flow(), nullptr);
	Flow()->StartReplay(FString(YELK_SOURCE_DIR) + TEXT("/data/replays/YKREF_OKRUH_ZUBR.RPL"));
	RunSeconds(1.0f);
	ASSERT_TRUE(Flow()->bRaceMode);
	ASSERT_NE(Car(), nullptr);
	ASSERT_GT(Car()->Sim->GetReplayLength(), 0);
	Flow()->PauseAndShowPage(EYelkMenuPage::Pause);
	RunSeconds(0.1f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Pause);
	const TSharedRef<SYelkMenu> Menu = Flow()->Menu.ToSharedRef();
	ASSERT_EQ(Menu->GetRows().Num(), 7);
	// "Continue replay" and "Drive again" first; no "View replay", so every
	// later row moves up by one.
	FYelkSlateHarness Harness(Menu, 1920, 1080);
	Harness.Frames(2);
	const TCHAR* Labels[] = { TEXT("Continue replay"), TEXT("Drive again"), TEXT("Save replay"), TEXT("Load replay…"), TEXT("Options"), TEXT("Debug"),
		TEXT("Main menu") };
	for (int32 Row = 0; Row < 7; ++Row)
	{
		const TArray<const FSlateDrawElement*> Label = Harness.FindTexts(Labels[Row]);
		ASSERT_EQ(Label.Num(), 1) << FString(Labels[Row]).ToUtf8();
		EXPECT_TRUE(Harness.GetRect(Menu->GetRows()[Row].Widget).ContainsPoint(Label[0]->Position + Label[0]->Size * 0.5)) << Row;
	}
	EXPECT_TRUE(Harness.FindTexts(TEXT("View replay")).IsEmpty());
}
