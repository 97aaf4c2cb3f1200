// The options page: the tab strip, the rows from the option table, the keys
// that step, wrap and switch tabs, the controls tab's hosted page, the
// section headers and what the settings file keeps.
#include "MenuFixture.h"

#include "HAL/IConsoleManager.h"
#include "Pages/YelkControls.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// The table's options of a tab, in order.
	TArray<const FYelkOptionDef*> OptionsOf(int32 Tab)
	{
		TArray<const FYelkOptionDef*> Out;
		for (const FYelkOptionDef& Option : FYelkSettings::Get().Options)
		{
			if (Option.Tab == Tab)
			{
				Out.Add(&Option);
			}
		}
		return Out;
	}

	// The row of the first enabled option of the tab that a click or Enter
	// changes (a toggle or a choice; not the language, which rebuilds the
	// whole menu), and the option.
	int32 FirstSteppable(int32 Tab, const FYelkOptionDef** OutOption, bool bNumbers = false)
	{
		const TArray<const FYelkOptionDef*> Options = OptionsOf(Tab);
		for (int32 Index = 0; Index < Options.Num(); ++Index)
		{
			const FYelkOptionDef& Option = *Options[Index];
			const bool bSteps = Option.Kind == EYelkOptionKind::Toggle || Option.Kind == EYelkOptionKind::Choice || (bNumbers && Option.Kind == EYelkOptionKind::Number);
			if (Option.bEnabled && bSteps && Option.Key != FName(TEXT("language")))
			{
				*OutOption = &Option;
				return Index + 1;
			}
		}
		return -1;
	}
}

TEST_F(MenuTest, OptionsRowsFollowTheTableOfTheTab)
{
	for (int32 Tab = 0; Tab < 4; ++Tab)
	{
		SYelkMenu& Shown = Open(EYelkMenuPage::Options, 1920, 1080, Tab);
		const TArray<const FYelkOptionDef*> Options = OptionsOf(Tab);
		ASSERT_EQ(Shown.GetRows().Num(), Options.Num() + 2) << "tab strip, one row per option, Done; tab " << Tab;
		for (int32 Index = 0; Index < Options.Num(); ++Index)
		{
			EXPECT_EQ(Shown.GetRows()[Index + 1].bEnabled, Options[Index]->bEnabled && Options[Index]->Kind != EYelkOptionKind::Info)
				<< Options[Index]->Key.ToString().ToUtf8();
		}
		// One header per run of a section, above the run's first row and
		// below the rows of the run before it.
		FString Last;
		float Above = -1.0f;
		for (int32 Index = 0; Index < Options.Num(); ++Index)
		{
			const FYelkOptionDef& Option = *Options[Index];
			const FSlateRect RowRect = Harness->GetRect(Shown.GetRows()[Index + 1].Widget);
			if (!Option.Section.Equals(Last, ESearchCase::IgnoreCase))
			{
				Last = Option.Section;
				const FString Label = FYelkSettings::GetSectionLabel(Option);
				const FSlateDrawElement* Header = nullptr;
				for (const FSlateDrawElement* Candidate : Harness->FindTexts(Label))
				{
					// The header of this run: between the row before and this row.
					if (Candidate->Position.Y > Above && Candidate->Position.Y < RowRect.Top)
					{
						Header = Candidate;
					}
				}
				EXPECT_NE(Header, nullptr) << "tab " << Tab << ": header \"" << Label.ToUtf8() << "\" above " << Option.Key.ToString().ToUtf8();
			}
			Above = RowRect.Bottom;
		}
		EXPECT_EQ(Harness->FindTexts(TEXT("main menu")).Num(), 1) << "opened from the main page";
	}
}

TEST_F(MenuTest, OptionsKeysStepSwitchTabsAndClose)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Options, 1920, 1080, 0);
	const FYelkOptionDef* Option = nullptr;
	const int32 Row = FirstSteppable(0, &Option);
	ASSERT_GT(Row, 0);
	EXPECT_EQ(Shown.GetFocusedRow(), 0) << "the tab strip first";

	// Enter on the tab strip moves into the list; Right on the strip or on
	// Done switches the tab.
	Press(EKeys::Enter);
	EXPECT_EQ(Shown.GetFocusedRow(), 1);
	Press(EKeys::Up);
	Press(EKeys::Right);
	EXPECT_EQ(Shown.GetOptionsTab(), 1);
	Press(EKeys::Left);
	EXPECT_EQ(Shown.GetOptionsTab(), 0);
	Press(EKeys::Up);
	EXPECT_EQ(Shown.GetFocusedRow(), Shown.GetRows().Num() - 1) << "Up from the strip wraps to Done";
	Press(EKeys::Right);
	EXPECT_EQ(Shown.GetOptionsTab(), 1);
	Press(EKeys::Tab, true);
	EXPECT_EQ(Shown.GetOptionsTab(), 0) << "Shift+Tab goes back";
	Press(EKeys::Gamepad_LeftShoulder);
	EXPECT_EQ(Shown.GetOptionsTab(), 4);
	Press(EKeys::Gamepad_RightShoulder);
	EXPECT_EQ(Shown.GetOptionsTab(), 0);

	// Walk down to the option and change it with Enter: stored at once,
	// shown without a rebuild, kept in the settings file.
	while (Shown.GetFocusedRow() != Row)
	{
		Press(EKeys::Down);
	}
	const double Before = FYelkSettings::Get().GetValue(Option->Key);
	const FString Shown0 = FYelkSettings::Get().GetOptionValueText(*Option);
	Press(EKeys::Enter);
	const double After = FYelkSettings::Get().GetValue(Option->Key);
	EXPECT_NE(After, Before) << Option->Key.ToString().ToUtf8();
	EXPECT_EQ(Shown.GetFocusedRow(), Row);
	EXPECT_NE(FYelkSettings::Get().GetOptionValueText(*Option), Shown0);
	Press(EKeys::Escape);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main);
}

TEST_F(MenuTest, EveryTabChangesAnOptionThatTheSettingsFileKeeps)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Main);
	Press(EKeys::O);
	ASSERT_EQ(Shown.GetPage(), EYelkMenuPage::Options);
	TMap<FName, double> Changed;
	for (int32 Tab = 0; Tab < 4; ++Tab)
	{
		ASSERT_EQ(Shown.GetOptionsTab(), Tab);
		const FYelkOptionDef* Option = nullptr;
		const int32 Row = FirstSteppable(Tab, &Option, true);
		ASSERT_GT(Row, 0) << "tab " << Tab;
		const double Before = FYelkSettings::Get().GetValue(Option->Key);
		if (Option->Kind == EYelkOptionKind::Number)
		{
			// A number steps with the arrows, down from its maximum.
			while (Shown.GetFocusedRow() != Row)
			{
				Press(EKeys::Down);
			}
			Press(Before >= Option->Max ? EKeys::Left : EKeys::Right);
		}
		else
		{
			// The mouse: a click on the row focuses it and acts like Enter.
			ASSERT_TRUE(Harness->ClickWidget(Shown.GetRows()[Row].Widget)) << Option->Key.ToString().ToUtf8();
			Harness->Frames(2);
		}
		EXPECT_EQ(Shown.GetFocusedRow(), Row);
		EXPECT_NE(FYelkSettings::Get().GetValue(Option->Key), Before) << Option->Key.ToString().ToUtf8();
		Changed.Add(Option->Key, FYelkSettings::Get().GetValue(Option->Key));
		Press(EKeys::Tab);
	}
	// The controls tab hosts the controls page: Down on the strip gives it the
	// keyboard, leaving it gives the keyboard back to the strip.
	ASSERT_EQ(Shown.GetOptionsTab(), 4);
	ASSERT_TRUE(Shown.GetFocusTarget().IsValid());
	EXPECT_EQ(Shown.GetRows().Num(), 2) << "the tab strip and Done";
	Press(EKeys::Down);
	EXPECT_TRUE(Shown.GetFocusTarget()->HasKeyboardFocus() || Shown.GetFocusTarget()->HasFocusedDescendants());
	Press(EKeys::Escape);
	Harness->Frames(2);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Options) << "Escape in the controls page leaves that page only";
	EXPECT_EQ(Shown.GetFocusedRow(), 0);
	EXPECT_TRUE(Shown.HasKeyboardFocus());
	Press(EKeys::Escape);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main);

	// The next start reads what was changed.
	FYelkSettings::DestroyInstanceForTests();
	for (const TPair<FName, double>& Pair : Changed)
	{
		EXPECT_EQ(FYelkSettings::Get().GetValue(Pair.Key), Pair.Value) << Pair.Key.ToString().ToUtf8();
	}
}

TEST_F(MenuTest, NumberRowsStepByLeftAndRightAndNotByEnter)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Options, 1920, 1080, 2);
	const TArray<const FYelkOptionDef*> Options = OptionsOf(2);
	int32 Row = -1;
	for (int32 Index = 0; Index < Options.Num() && Row < 0; ++Index)
	{
		if (Options[Index]->bEnabled && Options[Index]->Kind == EYelkOptionKind::Number)
		{
			Row = Index + 1;
		}
	}
	ASSERT_GT(Row, 0) << "the audio tab has a volume";
	const FYelkOptionDef& Option = *Options[Row - 1];
	FYelkSettings::Get().SetValue(Option.Key, Option.Max, nullptr);
	while (Shown.GetFocusedRow() != Row)
	{
		Press(EKeys::Down);
	}
	Press(EKeys::Enter);
	EXPECT_EQ(FYelkSettings::Get().GetValue(Option.Key), Option.Max) << "Enter leaves a number alone";
	Press(EKeys::Right);
	EXPECT_EQ(FYelkSettings::Get().GetValue(Option.Key), Option.Max) << "no wrap past the maximum";
	Press(EKeys::Left);
	EXPECT_LT(FYelkSettings::Get().GetValue(Option.Key), Option.Max);
	EXPECT_EQ(Shown.GetOptionsTab(), 2) << "Left on an option steps it, not the tab";
}

TEST_F(MenuTest, TheControlsTabIsWiderAndTaller)
{
	// The page's panel: the largest box painted with the panel's brush.
	auto PanelRect = [this]() {
		const FSlateBrush& Panel = GetMenuStyle().PanelBrush;
		FSlateRect Largest;
		for (const FSlateDrawElement& Element : Harness->GetDrawElements())
		{
			const FSlateRect Box(Element.Position, Element.Position + Element.Size);
			if (Element.Kind == EYelkDrawElementKind::Box && Element.Brush.TintColor.GetSpecifiedColor().Equals(Panel.TintColor.GetSpecifiedColor(), 0.001f) &&
				Box.GetSize().X * Box.GetSize().Y > Largest.GetSize().X * Largest.GetSize().Y)
			{
				Largest = Box;
			}
		}
		return Largest;
	};
	struct FCase
	{
		int32 Width;
		int32 Height;
		float ControlsList; // the options list's 500, the controls page's 600, less what a low screen lacks
	};
	for (const FCase& Case : { FCase{ 1920, 1080, 600.0f }, FCase{ 1280, 720, 720.0f - 200.0f } })
	{
		SCOPED_TRACE(Case.Height);
		Open(EYelkMenuPage::Options, Case.Width, Case.Height, 0);
		const FSlateRect Narrow = PanelRect();
		Open(EYelkMenuPage::Options, Case.Width, Case.Height, 4);
		const FSlateRect Wide = PanelRect();
		EXPECT_NEAR(Narrow.GetSize().X, 900.0f, 0.5f);
		EXPECT_NEAR(Wide.GetSize().X, 1180.0f, 0.5f);
		ASSERT_TRUE(Menu->GetFocusTarget().IsValid());
		EXPECT_NEAR(Harness->GetRect(Menu->GetFocusTarget()).GetSize().Y, Case.ControlsList, 0.5f) << "the controls page fills the taller list";
		EXPECT_NEAR(Wide.GetSize().Y - Narrow.GetSize().Y, Case.ControlsList - 500.0f, 0.5f) << "the panel grows by the list's extra height";
		EXPECT_LE(Wide.Bottom, Case.Height) << "nothing cut off";
	}
}

TEST_F(MenuTest, TheWheelScrollsTheOptionsListButNotTheFocus)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Options, 1920, 1080, 1);
	// The graphics tab is longer than its list.
	const FSlateRect First = Harness->GetRect(Shown.GetRows()[2].Widget);
	ASSERT_FALSE(First.IsEmpty());
	const int32 Focused = Shown.GetFocusedRow();
	EXPECT_TRUE(Harness->MouseWheel(First.GetTopLeft() + First.GetSize() * 0.5, -2.0f));
	Harness->Frames(2);
	const FSlateRect Moved = Harness->GetRect(Shown.GetRows()[2].Widget);
	EXPECT_NEAR(First.Top - Moved.Top, 2.0f * SScrollBox::WheelScrollAmount, 0.5f) << "the rows moved up by two notches";
	EXPECT_EQ(Shown.GetFocusedRow(), Focused);
	EXPECT_EQ(Shown.GetOptionsTab(), 1);
}

TEST_F(MenuTest, DraggingASliderFocusesItsRowAndSetsTheValue)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Options, 1920, 1080, 2);
	const TArray<const FYelkOptionDef*> Options = OptionsOf(2);
	int32 Row = -1;
	for (int32 Index = 0; Index < Options.Num() && Row < 0; ++Index)
	{
		if (Options[Index]->bEnabled && Options[Index]->Kind == EYelkOptionKind::Number)
		{
			Row = Index + 1;
		}
	}
	ASSERT_GT(Row, 0);
	ASSERT_NE(Shown.GetFocusedRow(), Row) << "the tab strip has the focus first";
	const FYelkOptionDef& Option = *Options[Row - 1];
	// The slider is the 190 wide box left of the 84 wide value text, at the
	// row's right edge inside its padding.
	const FSlateRect Rect = Harness->GetRect(Shown.GetRows()[Row].Widget);
	const float SliderRight = Rect.Right - 10.0f - 84.0f;
	const FVector2D Start(SliderRight - 190.0f + 20.0f, (Rect.Top + Rect.Bottom) * 0.5f);
	Harness->MouseDown(Start);
	Harness->MouseMove(Start + FVector2D(75.0, 0.0));
	Harness->MouseUp(Start + FVector2D(75.0, 0.0));
	Harness->Frames(2);
	EXPECT_EQ(Shown.GetFocusedRow(), Row);
	const double Value = FYelkSettings::Get().GetValue(Option.Key);
	EXPECT_GT(Value, Option.Min + (Option.Max - Option.Min) * 0.3) << "about half way along";
	EXPECT_LT(Value, Option.Min + (Option.Max - Option.Min) * 0.7);
}

TEST_F(MenuTest, ARowButtonOutsideTheRowsIsAPlainButton)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Pause);
	const FYelkMenuStyle& Style = GetMenuStyle();
	const TSharedRef<SButton> Button =
		MakeRowButton(Shown, 99, &Style.ButtonBrush, &Style.ButtonFocusBrush, FMargin(4.0f), MakeMenuText(TEXT("x"), 12.0f, Style.TextColor, TEXT("Bold")));
	FYelkSlateHarness Alone(Button, 200, 100);
	Alone.Frame();
	EXPECT_TRUE(Alone.ClickWidget(Button));
	EXPECT_EQ(Shown.GetFocusedRow(), 0);
	EXPECT_FALSE(Shown.HasPendingAction());
}

TEST_F(MenuTest, TheLanguageRowCarriesTheFlagOfTheShownLanguage)
{
	const FYelkOptionDef* Language = FYelkSettings::Get().FindOption(TEXT("language"));
	ASSERT_NE(Language, nullptr);
	const int32 Row = OptionsOf(Language->Tab).Find(Language) + 1;
	// The flag's shapes: the custom triangles painted inside the row, and
	// their colours.
	auto FlagInRow = [this, Row](FSlateRect& OutBounds) {
		const FSlateRect RowRect = Harness->GetRect(Menu->GetRows()[Row].Widget);
		TArray<uint32> Colours;
		OutBounds = FSlateRect(1e9f, 1e9f, -1e9f, -1e9f);
		for (const FSlateDrawElement& Element : Harness->GetDrawElements())
		{
			if (Element.Kind != EYelkDrawElementKind::CustomVerts)
			{
				continue;
			}
			for (const FSlateVertex& Vertex : Element.Vertices)
			{
				const FVector2f At = Vertex.Position;
				if (RowRect.ContainsPoint(FVector2D(At.X, At.Y)))
				{
					Colours.AddUnique(Vertex.Color.ToPackedARGB());
					OutBounds = FSlateRect(FMath::Min(OutBounds.Left, At.X), FMath::Min(OutBounds.Top, At.Y), FMath::Max(OutBounds.Right, At.X),
						FMath::Max(OutBounds.Bottom, At.Y));
				}
			}
		}
		Colours.Sort();
		return Colours;
	};
	Open(EYelkMenuPage::Options, 1920, 1080, Language->Tab);
	FSlateRect English;
	const TArray<uint32> EnglishColours = FlagInRow(English);
	ASSERT_FALSE(EnglishColours.IsEmpty()) << "a flag in the language's row";
	EXPECT_LE(English.GetSize().Y, 22.5f) << "22 high";
	const TArray<const FSlateDrawElement*> Chip = Harness->FindTexts(TEXT("‹  ") + FYelkSettings::Get().GetOptionValueText(*Language) + TEXT("  ›"));
	ASSERT_EQ(Chip.Num(), 1);
	EXPECT_LT(English.Right, Chip[0]->Position.X) << "before the chip";

	// The language changes: the flag follows.
	FYelkLoc::SetLanguage(TEXT("cs"));
	++FYelkSettings::Get().ChangeCounter;
	Harness->Frames(2);
	FSlateRect Czech;
	EXPECT_NE(FlagInRow(Czech), EnglishColours) << "another flag";
	KeepPicture(*Harness, "options_language_flag");
}

TEST_F(MenuTest, TheRayTracingNoticeShowsWhileTheOptionDiffersFromTheStart)
{
	// The engine started with ray tracing on.
	IConsoleVariable* RayTracing = IConsoleManager::Get().FindConsoleVariable(TEXT("r.RayTracing"));
	ASSERT_NE(RayTracing, nullptr);
	const int32 Before = RayTracing->GetInt();
	RayTracing->Set(1, ECVF_SetByConsole);
	FYelkSettings::DestroyInstanceForTests();
	FYelkSettings::Get().SetValue(TEXT("rayTracing"), 1.0, nullptr);
	const FString Notice = FYelkLoc::Text(TEXT("gpu.rt.restart"), TEXT("Ray tracing: the change takes effect after restarting the game."));
	Open(EYelkMenuPage::Options, 1920, 1080, FYelkSettings::Get().FindOption(TEXT("rayTracing"))->Tab);
	EXPECT_TRUE(Harness->FindTexts(Notice).IsEmpty()) << "as it started: no notice";

	FYelkSettings::Get().SetValue(TEXT("rayTracing"), 0.0, nullptr);
	Harness->Frames(2);
	EXPECT_EQ(Harness->FindTexts(Notice).Num(), 1) << "switched off: the notice asks for a restart";
	RayTracing->Set(Before, ECVF_SetByConsole);
}
