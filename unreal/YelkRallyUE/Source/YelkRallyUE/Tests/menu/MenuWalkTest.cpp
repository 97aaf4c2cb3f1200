// A player's walk through the menu in the game: the main page's rows by
// keys, a picker and a weather preset, the options page with one change on
// each tab read back from the settings file, Escape back, the race started,
// paused, restarted and ended. Keys arrive through the user-interface layer
// as a person's would.
#include "../flow/FlowFixture.h"

#include "Framework/Application/SlateApplication.h"
#include "Kismet/GameplayStatics.h"
#include "Flow/YelkCredits.h"
#include "Standin/StandinInput.h"

namespace
{
	void Key(const FKey& Pressed)
	{
		FSlateApplication::Get().ProcessKeyDownEvent(FKeyEvent(Pressed, FModifierKeysState(), 0, false));
		FSlateApplication::Get().ProcessKeyUpEvent(FKeyEvent(Pressed, FModifierKeysState(), 0, false));
	}
}

TEST_F(FlowTest, APlayerWalksTheMenuIntoARaceAndToItsEnd)
{
	// A plain start (automation switches would turn saving off): the splash,
	// skipped, then the main page.
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT(""));
	RunSeconds(0.1f);
	ASSERT_NE(Flow(), nullptr);
	if (Flow()->Credits.IsValid())
	{
		Flow()->Credits->Skip();
	}
	RunSeconds(1.0f);
	ASSERT_TRUE(Flow()->Menu.IsValid());
	SYelkMenu* Menu = Flow()->Menu.Get();
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Main);
	ASSERT_EQ(Menu->GetRows().Num(), 10);
	EXPECT_EQ(Menu->GetFocusedRow(), 0);

	// Down walks the rows in their order; the opponent's car (row 8) is off
	// without an opponent, so the walk skips it and wraps.
	TArray<int32> Walk;
	for (int32 Step = 0; Step < 10; ++Step)
	{
		Key(EKeys::Down);
		Walk.Add(Menu->GetFocusedRow());
	}
	EXPECT_EQ(Walk, (TArray<int32>{ 1, 2, 3, 4, 5, 6, 7, 9, 0, 1 }));

	// The time-of-day picker and the weather picker.
	const double TimeBefore = FYelkSettings::Get().GetValue(TEXT("timeOfDay"));
	while (Menu->GetFocusedRow() != 6)
	{
		Key(EKeys::Down);
	}
	Key(EKeys::Enter);
	RunSeconds(0.05f);
	EXPECT_NE(FYelkSettings::Get().GetValue(TEXT("timeOfDay")), TimeBefore);
	Key(EKeys::Right);
	EXPECT_EQ(Menu->GetFocusedRow(), 7) << "the rebuild kept the focus on the picker";
	FYelkSettings::Get().SetValue(TEXT("rain"), 0.0, nullptr);
	FYelkSettings::Get().SetValue(TEXT("snow"), 0.0, nullptr);
	Key(EKeys::Enter);
	RunSeconds(0.05f);
	EXPECT_EQ(FYelkSettings::Get().GetValue(TEXT("rain")), 30.0) << "Clear, then Light rain";

	// The options page: one change on each tab of options.
	Key(EKeys::O);
	RunSeconds(0.05f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Options);
	TMap<FName, double> Changed;
	for (int32 Tab = 0; Tab < 4; ++Tab)
	{
		ASSERT_EQ(Menu->GetOptionsTab(), Tab);
		int32 Row = 0;
		const FYelkOptionDef* Chosen = nullptr;
		for (const FYelkOptionDef& Option : FYelkSettings::Get().Options)
		{
			if (Option.Tab != Tab)
			{
				continue;
			}
			++Row;
			// Not the language: choosing one rebuilds the whole menu.
			const bool bSteps = Option.Kind == EYelkOptionKind::Toggle || Option.Kind == EYelkOptionKind::Choice || Option.Kind == EYelkOptionKind::Number;
			if (Option.bEnabled && bSteps && Option.Key != FName(TEXT("language")))
			{
				Chosen = &Option;
				break;
			}
		}
		ASSERT_NE(Chosen, nullptr) << "tab " << Tab << " has an option to change";
		while (Menu->GetFocusedRow() != Row)
		{
			Key(EKeys::Down);
		}
		const double Before = FYelkSettings::Get().GetValue(Chosen->Key);
		// Space steps a toggle or a choice; a number moves with the arrows.
		if (Chosen->Kind == EYelkOptionKind::Number)
		{
			Key(Before >= Chosen->Max ? EKeys::Left : EKeys::Right);
		}
		else
		{
			Key(EKeys::SpaceBar);
		}
		Changed.Add(Chosen->Key, FYelkSettings::Get().GetValue(Chosen->Key));
		EXPECT_NE(Changed[Chosen->Key], Before) << Chosen->Key.ToString().ToUtf8();
		Key(EKeys::Tab);
		RunSeconds(0.05f);
	}
	Key(EKeys::Escape);
	RunSeconds(0.05f);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Main);
	EXPECT_EQ(Loop.GetLevelLoads(), 1) << "nothing re-opened the level";

	// Start the race; the pending action runs once on the flow's tick.
	Key(EKeys::D);
	Key(EKeys::D);
	RunSeconds(0.3f);
	EXPECT_EQ(Loop.GetLevelLoads(), 2) << "one start, one re-open";
	ASSERT_TRUE(Flow()->bRaceMode);
	RunSeconds(1.0f);

	// Pause, and restart from the pause page's second row.
	Flow()->PauseAndShowPage(EYelkMenuPage::Pause);
	RunSeconds(0.05f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Pause);
	EXPECT_EQ(Flow()->Menu->GetRows().Num(), 8);
	const int32 StepsBefore = Car()->GetRaceStep();
	Key(EKeys::Down);
	Key(EKeys::Enter);
	RunSeconds(0.1f);
	EXPECT_FALSE(UGameplayStatics::IsGamePaused(Flow()));
	EXPECT_LT(Car()->GetRaceStep(), StepsBefore) << "the race began again";

	// The race ends: the race-end page with its four rows.
	RunSeconds(0.5f);
	Flow()->PauseAndShowPage(EYelkMenuPage::RaceEnd);
	RunSeconds(0.05f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::RaceEnd);
	EXPECT_EQ(Flow()->Menu->GetRows().Num(), 4);

	// What the options page changed is in the settings file.
	FYelkSettings::DestroyInstanceForTests();
	for (const TPair<FName, double>& Pair : Changed)
	{
		EXPECT_EQ(FYelkSettings::Get().GetValue(Pair.Key), Pair.Value) << Pair.Key.ToString().ToUtf8();
	}
}
