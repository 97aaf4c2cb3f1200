// The menu widget's state and key rules: the options tab kept in range, the
// page Escape returns to, one pending action, the keys that pass through to
// the game, auto-repeat, focus over disabled rows and the rebuild that a
// language change asks for.
#include "MenuFixture.h"

#include "Flow/YelkFlowActor.h"
#include "Math/IntPoint.h"

namespace
{
	// A requested tab and the tab that must result. The same shape serves two rules in the test
	// below: opening the page clamps the number, selecting a tab wraps it.
	struct FTabCase
	{
		int32 Requested;
		int32 Expected;
	};
}

TEST_F(MenuTest, ConstructClampsTheOptionsTabAndSelectWraps)
{
	// The expected numbers below hold only for five tabs, so another count stops the test here.
	ASSERT_EQ(GetOptionTabs().Num(), 5);
	// Clamped to 0..4: 9 becomes 4 and -3 becomes 0, while 2 and the upper bound 4 stay as they
	// are.
	for (const FTabCase& Case : { FTabCase{ 9, 4 }, FTabCase{ -3, 0 }, FTabCase{ 2, 2 }, FTabCase{ 4, 4 } })
	{
		EXPECT_EQ(Open(EYelkMenuPage::Options, 1920, 1080, Case.Requested).GetOptionsTab(), Case.Expected) << "construct with " << Case.Requested;
	}
	SYelkMenu& Options = Open(EYelkMenuPage::Options);
	// Wrapped modulo 5, also below zero: 12 - 10 = 2 and -6 + 10 = 4. A bare C++ % would leave -6
	// at -1.
	for (const FTabCase& Case : { FTabCase{ -1, 4 }, FTabCase{ 5, 0 }, FTabCase{ 12, 2 }, FTabCase{ -6, 4 } })
	{
		Options.SelectOptionsTab(Case.Requested);
		EXPECT_EQ(Options.GetOptionsTab(), Case.Expected) << "select " << Case.Requested;
		EXPECT_EQ(Options.GetFocusedRow(), 0) << "the tab strip keeps the focus";
	}
}

TEST_F(MenuTest, EscapeOnTheOptionsReturnsWhereTheyWereOpenedFrom)
{
	// From and Back differ only for the race-end page: the menu still remembers it as the return
	// page, yet Escape leads to the main page.
	struct FCase
	{
		EYelkMenuPage From;
		EYelkMenuPage Back;
	};
	for (const FCase& Case : { FCase{ EYelkMenuPage::Pause, EYelkMenuPage::Pause }, FCase{ EYelkMenuPage::Main, EYelkMenuPage::Main },
			 FCase{ EYelkMenuPage::RaceEnd, EYelkMenuPage::Main } })
	{
		SYelkMenu& Shown = Open(Case.From);
		Shown.SetPage(EYelkMenuPage::Options);
		Harness->Frames(2);
		// Opening the options page again keeps the page it came from.
		Shown.SetPage(EYelkMenuPage::Options);
		Harness->Frames(2);
		EXPECT_EQ(Shown.GetReturnPage(), Case.From);
		Press(EKeys::Escape);
		EXPECT_EQ(Shown.GetPage(), Case.Back) << "from page " << static_cast<int32>(Case.From);
	}
}

TEST_F(MenuTest, OnePendingActionAndTheLaterOneWins)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	// The queued lambda holds a reference to this local, so the action has to run before the test
	// returns.
	int32 Runs = 0;
	// Without a flow actor a queued operation does nothing when run.
	Shown.QueueAction([&Runs](AYelkFlowActor&) { ++Runs; });
	Press(EKeys::Enter);
	Press(EKeys::Enter);
	ASSERT_TRUE(Shown.HasPendingAction());
	// One take must empty the slot although the test queued an action and then pressed Enter
	// twice; a queue would still hold something.
	const TFunction<void()> Action = Shown.TakePendingAction();
	EXPECT_FALSE(Shown.HasPendingAction()) << "taking the action empties the slot";
	Action();
	EXPECT_EQ(Runs, 0) << "the flow actor is gone";
}

TEST_F(MenuTest, FunctionKeysPassAndOtherKeysAreSwallowed)
{
	Open(EYelkMenuPage::Main);
	struct FCase
	{
		// Points at the global key objects, which outlive the table.
		const FKey* Key;
		// What KeyDown must return: false leaves the key to the game, true means the menu consumed
		// it, even a key such as Z.
		bool bHandled;
	};
	for (const FCase& Case : { FCase{ &EKeys::F5, false }, FCase{ &EKeys::F1, false }, FCase{ &EKeys::F, true }, FCase{ &EKeys::Z, true },
			 FCase{ &EKeys::Down, true } })
	{
		EXPECT_EQ(Harness->KeyDown(*Case.Key), Case.bHandled) << Case.Key->ToString().ToUtf8();
		Harness->KeyUp(*Case.Key);
	}
}

TEST_F(MenuTest, AutoRepeatMovesTheFocusButNeverAccepts)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	ASSERT_EQ(Shown.GetRows().Num(), 8);
	ASSERT_EQ(Shown.GetFocusedRow(), 0);
	// One press and two repeats (the third argument) make three steps: 0, 1, 2, 3.
	Harness->KeyDown(EKeys::Down);
	Harness->KeyDown(EKeys::Down, false, true);
	Harness->KeyDown(EKeys::Down, false, true);
	Harness->KeyUp(EKeys::Down);
	EXPECT_EQ(Shown.GetFocusedRow(), 3) << "a held arrow keeps moving";
	// Four separate presses from row 3: 2, 1, 0, then round to 7, the last of the eight rows.
	Harness->KeyDown(EKeys::Up);
	Harness->KeyUp(EKeys::Up);
	Harness->KeyDown(EKeys::Up);
	Harness->KeyUp(EKeys::Up);
	Harness->KeyDown(EKeys::Up);
	Harness->KeyUp(EKeys::Up);
	Harness->KeyDown(EKeys::Up);
	Harness->KeyUp(EKeys::Up);
	EXPECT_EQ(Shown.GetFocusedRow(), 7) << "Up from the first row wraps to the last";
	// Neither key had a first press here, so an action in the slot could only come from a repeat.
	Harness->KeyDown(EKeys::Enter, false, true);
	Harness->KeyDown(EKeys::Escape, false, true);
	EXPECT_FALSE(Shown.HasPendingAction()) << "repeats of Enter and Escape do nothing";
	// The counterpart: a real press of Escape does fill the slot, so the check above would have
	// noticed one.
	Press(EKeys::Escape);
	EXPECT_TRUE(Shown.HasPendingAction()) << "Escape on the pause page continues the race";
}

TEST_F(MenuTest, BackOnTheRaceEndPageDoesNothing)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::RaceEnd);
	EXPECT_EQ(Shown.GetRows().Num(), 4);
	// The keyboard's and the gamepad's back keys must both leave the page shown and the slot
	// empty.
	Press(EKeys::Escape);
	Press(EKeys::Gamepad_FaceButton_Right);
	EXPECT_FALSE(Shown.HasPendingAction());
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::RaceEnd);
}

TEST_F(MenuTest, FocusSkipsDisabledRowsAndStaysOffWithoutEnabledOnes)
{
	// This page starts without rows, so the indices below are just the order of the AddRow calls.
	SYelkMenu& Shown = Open(EYelkMenuPage::None);
	ASSERT_TRUE(Shown.GetRows().IsEmpty());
	Shown.MoveFocus(1);
	EXPECT_EQ(Shown.GetFocusedRow(), -1);
	int32 Runs = 0;
	Shown.AddRow([&Runs]() { ++Runs; }, false);
	Shown.AddRow([&Runs]() { ++Runs; }, false);
	// With every row disabled the search must end in both directions and leave the focus at -1.
	Shown.MoveFocus(1);
	Shown.MoveFocus(-1);
	EXPECT_EQ(Shown.GetFocusedRow(), -1) << "no enabled row";
	// A disabled row, then an index below and one beyond the two rows: each must be ignored
	// without running anything.
	Shown.ActivateRow(0);
	Shown.ActivateRow(-1);
	Shown.ActivateRow(7);
	EXPECT_EQ(Runs, 0);
	Shown.AddRow([&Runs]() { ++Runs; });
	// A row without an action is still enabled, so it can take the focus; only activating it has
	// no effect.
	Shown.AddRow(nullptr);
	Shown.MoveFocus(-1);
	EXPECT_EQ(Shown.GetFocusedRow(), 3) << "from none, a step back starts at the last row";
	// From row 3 the step wraps to 0, passes the disabled 0 and 1 and stops at 2.
	Shown.MoveFocus(1);
	EXPECT_EQ(Shown.GetFocusedRow(), 2) << "the disabled rows are skipped";
	Shown.ActivateRow(3);
	Shown.ActivateRow(2);
	EXPECT_EQ(Runs, 1) << "an unbound row is ignored";
}

TEST_F(MenuTest, GamePadKeysOfAnInactiveApplicationDoNothing)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	FSlateApplication::Get().SetStandinActive(false);
	// The key still counts as handled while the application is inactive; only its effect on the
	// focus is withheld.
	EXPECT_TRUE(Harness->KeyDown(EKeys::Gamepad_DPad_Down));
	Harness->KeyUp(EKeys::Gamepad_DPad_Down);
	EXPECT_EQ(Shown.GetFocusedRow(), 0);
	// The flag belongs to the shared application object, so it is set back for the press below and
	// for later tests.
	FSlateApplication::Get().SetStandinActive(true);
	Press(EKeys::Gamepad_LeftStick_Down);
	EXPECT_EQ(Shown.GetFocusedRow(), 1);
}

TEST_F(MenuTest, ALanguageChangeRebuildsTheShownPage)
{
	Open(EYelkMenuPage::Pause);
	ASSERT_EQ(Harness->FindTexts(TEXT("Continue driving")).Num(), 1);
	FYelkLoc::SetLanguage(TEXT("cs"));
	// The shown menu gets no direct call; after the counter moves, the next frames must bring the
	// new texts.
	++FYelkSettings::Get().ChangeCounter;
	Harness->Frames(2);
	EXPECT_TRUE(Harness->FindTexts(TEXT("Continue driving")).IsEmpty());
	// Exactly one match shows that the rebuilt rows replaced the old ones instead of joining them.
	EXPECT_EQ(Harness->FindTexts(FYelkLoc::Text(TEXT("pause.continue"))).Num(), 1);
}

TEST_F(MenuTest, FrameRateOfTheFirstFrameAndOfZeroTime)
{
	struct FCase
	{
		TArray<float> Frames;
		const char* Expected;
	};
	const FCase Cases[] = {
		{ { 1.0f / 50.0f }, "50 fps" },
		{ { 0.0f }, "0 fps" },
		// 5 % of the way from 20 ms to 10 ms: 19.5 ms, 51.28 fps.
		{ { 0.02f, 0.01f }, "51 fps" },
		// Ties go up: 1 / 0.008 s = 125.
		{ { 0.008f }, "125 fps" },
	};
	for (const FCase& Case : Cases)
	{
		// A new smoother for each case, as its first frame must count in full: 1/50 s reads 50 fps
		// at once, with no earlier average to blend with.
		FYelkFpsSmoother Smoother;
		FString Text;
		for (float Delta : Case.Frames)
		{
			// Only the text after the last frame is compared.
			Text = Smoother.Next(Delta);
		}
		EXPECT_EQ(Text.ToUtf8(), Case.Expected);
	}
}

TEST_F(MenuTest, TheSelectorPagesFillTheScreenAndHostedPagesTakeTheKeyboard)
{
	struct FCase
	{
		EYelkMenuPage Page;
		const char* Name;
		// False only skips the check of the rectangle; the focus checks apply to every page here.
		bool bFillsTheScreen;
	};
	const FCase Cases[] = { { EYelkMenuPage::TrackSelect, "trackselect", true }, { EYelkMenuPage::CarSelect, "carselect", true },
		{ EYelkMenuPage::Language, "language", true }, { EYelkMenuPage::Online, "online", false } };
	for (const FCase& Case : Cases)
	{
		for (const FIntPoint Size : { FIntPoint(1920, 1080), FIntPoint(1280, 720) })
		{
			SCOPED_TRACE(static_cast<int32>(Case.Page));
			SCOPED_TRACE(Size.X);
			Open(Case.Page, Size.X, Size.Y);
			const TSharedPtr<SWidget> Hosted = Menu->GetFocusTarget();
			ASSERT_TRUE(Hosted.IsValid()) << "the hosted page is the focus target";
			// The keyboard may sit on the hosted page itself or on a widget inside it.
			EXPECT_TRUE(Hosted->HasKeyboardFocus() || Hosted->HasFocusedDescendants()) << "and has the keyboard";
			if (Case.bFillsTheScreen)
			{
				const FSlateRect Rect = Harness->GetRect(Hosted);
				EXPECT_EQ(Rect.GetTopLeft(), FVector2D(0.0, 0.0));
				EXPECT_EQ(Rect.GetSize(), FVector2D(Size.X, Size.Y));
			}
			// Waits before the picture is taken, so that it does not depend on how far the
			// thumbnails have loaded.
			WaitForTrackThumbnails();
			KeepPicture(*Harness, std::string("menu_") + Case.Name + "_" + std::to_string(Size.X));
		}
	}
}
