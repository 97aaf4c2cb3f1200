// The replay list over the menu in the game: every way into it (the pause
// page's row, the options action, the replays screen) leaves the keyboard
// and the pad on the list while it is open, also after the menu has ticked,
// and its closing gives them back to the page it was opened from. Keys and
// pad buttons arrive through the user-interface layer as a person's would.
#include "../flow/FlowFixture.h"

#include "Framework/Application/SlateApplication.h"
#include "Input/YelkFocusStack.h"
#include "Pages/YelkControls.h"
#include "Replay/YelkReplayList.h"
#include "Replay/YelkReplaySelection.h"
#include "Standin/StandinInput.h"
#include "YelkSimulation.h"

namespace
{
	// Pointers: the engine's keys are made when the engine starts.
	struct FListKeys
	{
		const char* Name;
		const FKey* DownKey;
		const FKey* AcceptKey;
		const FKey* BackKey;
		const FKey& Down() const { return *DownKey; }
		const FKey& Accept() const { return *AcceptKey; }
		const FKey& Back() const { return *BackKey; }
	};

	const FListKeys KeySets[] = {
		{ "keyboard", &EKeys::Down, &EKeys::Enter, &EKeys::Escape },
		{ "pad", &EKeys::Gamepad_DPad_Down, &EKeys::Gamepad_FaceButton_Bottom, &EKeys::Gamepad_FaceButton_Right },
	};
}

class ReplayListFocusTest : public FlowTest
{
protected:
	void SetUp() override
	{
		FlowTest::SetUp();
		ChooseCarAndLanguage("ZUBR");
	}

	// A fresh level start with a plugged-in pad.
	void Start(const TCHAR* CommandLine, bool bRace)
	{
		Loop.Shutdown();
		YelkResetProcessForTests();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
		GYelkRaceMode = bRace;
		Boot(CommandLine);
		FYelkStandinInput::SetGamepadAttached(true);
	}

	SYelkMenu& Menu() const { return *Flow()->Menu; }

	// The key tapped before a frame, and the frame that follows.
	void Tap(const FKey& Key)
	{
		FYelkStandinInput::TapKey(Key);
		RunSeconds(2.0f / 60.0f);
	}

	void TapUntilFocused(const FListKeys& Keys, int32 Row)
	{
		for (int32 Step = 0; Step < 40 && Menu().GetFocusedRow() != Row; ++Step)
		{
			Tap(Keys.Down());
		}
		ASSERT_EQ(Menu().GetFocusedRow(), Row);
	}

	// The list is open and, after the menu's ticks, still has the keys: Down
	// moves its selection while the page behind keeps its focused row.
	void ExpectTheListHoldsTheKeys(const FListKeys& Keys)
	{
		RunSeconds(0.2f);
		const TSharedPtr<SYelkReplayList> List = GetOpenReplayList();
		ASSERT_TRUE(List.IsValid());
		ASSERT_GE(List->Rows.Num(), 3);
		const int32 PageRow = Menu().GetFocusedRow();
		const int32 Selected = List->Selected;
		Tap(Keys.Down());
		Tap(Keys.Down());
		EXPECT_EQ(List->Selected, Selected + 2);
		EXPECT_EQ(Menu().GetFocusedRow(), PageRow) << "the page behind the list never moves";
		EXPECT_TRUE(List->HasKeyboardFocus());
	}

	// Back closes the list; the page it came from has the keys again.
	void ExpectBackGivesThePageTheKeys(const FListKeys& Keys, EYelkMenuPage Page)
	{
		Tap(Keys.Back());
		EXPECT_FALSE(GetOpenReplayList().IsValid());
		RunSeconds(0.1f);
		ASSERT_EQ(ShownPage(), Page);
		EXPECT_TRUE(Menu().HasKeyboardFocus() || Menu().HasFocusedDescendants());
		const int32 PageRow = Menu().GetFocusedRow();
		Tap(EKeys::Down);
		EXPECT_NE(Menu().GetFocusedRow(), PageRow) << "Down moves the page's focus again";
	}
};

TEST_F(ReplayListFocusTest, FromThePausePageRow)
{
	for (const FListKeys& Keys : KeySets)
	{
		SCOPED_TRACE(Keys.Name);
		Start(TEXT(""), true);
		RunSeconds(0.5f);
		Flow()->PauseAndShowPage(EYelkMenuPage::Pause);
		RunSeconds(0.1f);
		ASSERT_EQ(ShownPage(), EYelkMenuPage::Pause);
		// Row 4, "Load replay…", reached and chosen with the same keys.
		TapUntilFocused(Keys, 4);
		Tap(Keys.Accept());
		ExpectTheListHoldsTheKeys(Keys);
		ExpectBackGivesThePageTheKeys(Keys, EYelkMenuPage::Pause);
		EXPECT_TRUE(Flow()->Menu.IsValid()) << "Back on the list does not resume the race";
	}
}

TEST_F(ReplayListFocusTest, FromTheOptionsAction)
{
	const FYelkOptionDef* Load = FYelkSettings::Get().FindOption(TEXT("loadReplay"));
	ASSERT_NE(Load, nullptr);
	const int32 Tab = Load->Tab;
	int32 Row = 0;
	for (const FYelkOptionDef& Option : FYelkSettings::Get().Options)
	{
		if (Option.Tab == Tab)
		{
			++Row;
			if (Option.Key == Load->Key)
			{
				break;
			}
		}
	}
	for (const FListKeys& Keys : KeySets)
	{
		SCOPED_TRACE(Keys.Name);
		Start(*FString::Printf(TEXT("YelkScreen=options:%d"), Tab), false);
		RunSeconds(0.2f);
		ASSERT_EQ(ShownPage(), EYelkMenuPage::Options);
		TapUntilFocused(Keys, Row);
		Tap(Keys.Accept());
		ExpectTheListHoldsTheKeys(Keys);
		ExpectBackGivesThePageTheKeys(Keys, EYelkMenuPage::Options);
	}
}

TEST_F(ReplayListFocusTest, FromTheReplaysScreenAndEnterPlaysTheListsRow)
{
	for (const FListKeys& Keys : KeySets)
	{
		SCOPED_TRACE(Keys.Name);
		Start(TEXT("YelkScreen=replays"), false);
		RunSeconds(1.5f);
		ASSERT_EQ(ShownPage(), EYelkMenuPage::Main);
		ExpectTheListHoldsTheKeys(Keys);
		ExpectBackGivesThePageTheKeys(Keys, EYelkMenuPage::Main);
	}

	// Enter acts on the list's row, not on the main page's "Let's Drive!".
	for (const FListKeys& Keys : KeySets)
	{
		SCOPED_TRACE(Keys.Name);
		Start(TEXT("YelkScreen=replays"), false);
		RunSeconds(1.5f);
		ExpectTheListHoldsTheKeys(Keys);
		const TSharedPtr<SYelkReplayList> List = GetOpenReplayList();
		ASSERT_TRUE(List.IsValid());
		ASSERT_TRUE(List->Rows[List->Selected].bPlayable) << List->Rows[List->Selected].Stem.ToUtf8();
		const FString Chosen = List->Rows[List->Selected].Path;
		Tap(Keys.Accept());
		EXPECT_FALSE(GetOpenReplayList().IsValid());
		RunSeconds(0.5f);
		EXPECT_EQ(GYelkLoadedReplayPath, Chosen);
		ASSERT_NE(Car(), nullptr);
		EXPECT_GT(Car()->Sim->GetReplayLength(), 0) << "the race level plays the chosen replay";
	}
}

// The pause page, the replay list over it and the controls page over both
// each hold one place in the focus stack; the pause page may close under the
// list (the race resumed), and the list keeps the keyboard until it closes.
TEST_F(ReplayListFocusTest, PagesOverThePausePageHoldTheirOwnPlaces)
{
	const FYelkFocusStack& Stack = FYelkFocusStack::Get();
	Start(TEXT(""), true);
	RunSeconds(0.5f);
	EXPECT_EQ(Stack.Num(), 0);
	Flow()->PauseAndShowPage(EYelkMenuPage::Pause);
	RunSeconds(0.1f);
	EXPECT_EQ(Stack.Num(), 1);
	Flow()->PauseAndShowPage(EYelkMenuPage::Pause);
	EXPECT_EQ(Stack.Num(), 1) << "the page shown again keeps its one place";

	TapUntilFocused(KeySets[0], 4);
	Tap(EKeys::Enter);
	ASSERT_TRUE(GetOpenReplayList().IsValid());
	EXPECT_EQ(Stack.Num(), 2);
	{
		const TSharedRef<SYelkControlsPage> Controls = MakeControlsPage(Flow()->GetWorld(), FSimpleDelegate());
		EXPECT_EQ(Stack.Num(), 3);
	}
	EXPECT_EQ(Stack.Num(), 2) << "the controls page gave back only its own place";
	EXPECT_TRUE(Stack.BlocksGameInput());

	// The lower page closes first: the list keeps its place and the keys.
	Flow()->Resume();
	EXPECT_EQ(Stack.Num(), 1);
	EXPECT_FALSE(Stack.BlocksGameInput()) << "the list over the running race does not hold the driving keys";
	ASSERT_TRUE(GetOpenReplayList().IsValid());
	GetOpenReplayList()->OnClose();
	EXPECT_FALSE(GetOpenReplayList().IsValid());
	EXPECT_EQ(Stack.Num(), 0);
}
