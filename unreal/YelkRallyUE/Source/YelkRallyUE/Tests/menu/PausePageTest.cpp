// The pause and race-end pages without a flow actor, and the race time line.
#include "MenuFixture.h"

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
		int32 Rows;
		const TCHAR* First;
		const TCHAR* Hint;
	};
	for (const FCase& Case : { FCase{ EYelkMenuPage::Pause, 8, TEXT("Continue driving"), TEXT("↑ ↓ move · Enter select · Esc continue") },
			 FCase{ EYelkMenuPage::RaceEnd, 5, TEXT("Drive again"), TEXT("↑ ↓ move · Enter select") } })
	{
		SYelkMenu& Shown = Open(Case.Page);
		EXPECT_EQ(Shown.GetRows().Num(), Case.Rows);
		EXPECT_EQ(Harness->FindTexts(Case.First).Num(), 1);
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
