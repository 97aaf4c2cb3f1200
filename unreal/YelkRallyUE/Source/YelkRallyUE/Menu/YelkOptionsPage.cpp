// The options page: the tab strip (row 0), one row per option of the
// selected tab from the settings store's option table, and "Done". Every
// change goes through the store, which rounds, clamps, applies and saves;
// the value texts are bound to the store, so a change shows without a
// rebuild.
#include "Flow/YelkFlowActor.h"
#include "Framework/Application/SlateApplication.h"
#include "Loc/YelkLoc.h"
#include "Menu/YelkMenu.h"
#include "Common/YelkMenuStyle.h"
#include "Menu/YelkRowButton.h"
#include "Pages/YelkControls.h"
#include "Pages/YelkFlag.h"
#include "Settings/YelkSettings.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// The controls page lives on the last tab; no option row lies there.
	constexpr int32 ControlsTab = 4;
	// A disabled option is drawn faint: its texts at 40 % opacity.
	constexpr float DisabledOpacity = 0.4f;
	// What the panel needs besides its list: the page margins, the panel's
	// padding, the header, the tab strip and the footer.
	constexpr float PanelChromeHeight = 200.0f;
	constexpr float LanguageFlagHeight = 22.0f;

	// Takes the colour by value, so the shared style stays as it is and only the copy's alpha
	// drops: an alpha of 0.5 becomes 0.2 for a disabled option.
	FLinearColor Faded(FLinearColor Colour, bool bEnabled)
	{
		if (!bEnabled)
		{
			Colour.A *= DisabledOpacity;
		}
		return Colour;
	}

	// Looks the option up by its key again whenever the text is read, so the lambda holds no
	// pointer into the option table. A key that is not found gives an empty text, without Before
	// and After either.
	TSharedRef<STextBlock> BoundValueText(const FName Key, float Size, const FLinearColor& Colour, const FString& Before = FString(), const FString& After = FString())
	{
		return SNew(STextBlock)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), Size))
			.ColorAndOpacity(FSlateColor(Colour))
			.Text_Lambda([Key, Before, After]() {
				const FYelkSettings& Settings = FYelkSettings::Get();
				const FYelkOptionDef* Row = Settings.FindOption(Key);
				return FText::FromString(Row != nullptr ? Before + Settings.GetOptionValueText(*Row) + After : FString());
			});
	}
}

// Registers the rows in the order they are drawn: the tab strip, then the selected tab's options,
// then "Done". Each AddRow call comes before the widget that uses its index, and the keyboard
// order follows these calls, so moving one changes both.
TSharedRef<SWidget> SYelkMenu::BuildOptionsPage()
{
	const FYelkMenuStyle& Style = GetMenuStyle();
	const bool bControls = OptionsTab == ControlsTab;
	// The widget lambdas below hold the menu weakly: the menu owns these widgets, and a strong
	// pointer inside them would keep it alive in a cycle.
	const TWeakPtr<SYelkMenu> WeakMenu = StaticCastSharedRef<SYelkMenu>(AsShared());

	// Row 0: the tab strip; Left and Right on it switch the tab.
	const int32 TabRow = AddRow(nullptr, true, [this](int32 Step) { SelectOptionsTab(OptionsTab + Step); });

	TSharedRef<SVerticalBox> Panel = SNew(SVerticalBox);
	const FString Where = ReturnPage == EYelkMenuPage::Pause
							  ? FYelkLoc::Text(TEXT("options.where.pause"), TEXT("race paused – physics options apply after restart"))
							  : FYelkLoc::Text(TEXT("options.where.main"), TEXT("main menu"));
	Panel->AddSlot().AutoHeight()[SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom)[MakeMenuText(FYelkLoc::Text(TEXT("options.title"), TEXT("Options")), 20.0f, Style.TitleColor, TEXT("Black"))]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom).Padding(FMargin(12.0f, 0.0f, 0.0f, 3.0f))[MakeMenuText(Where, 10.0f, Style.MutedColor, TEXT("Regular"))]];

	TSharedRef<SHorizontalBox> Strip = SNew(SHorizontalBox);
	// Tab is captured by value below, so each button keeps its own index after the loop has moved
	// on.
	for (int32 Tab = 0; Tab < GetOptionTabs().Num(); ++Tab)
	{
		// The button does not take the keyboard focus, so a click on a tab leaves the keys with
		// the menu.
		Strip->AddSlot().AutoWidth().Padding(FMargin(0.0f, 0.0f, 6.0f, 0.0f))[SNew(SButton)
				.ButtonStyle(&FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("NoBorder")))
				.IsFocusable(false)
				.OnClicked_Lambda([WeakMenu, Tab]() {
					if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
					{
						Pinned->SelectOptionsTab(Tab);
					}
					return FReply::Handled();
				})[SNew(SBorder)
					.Padding(FMargin(14.0f, 7.0f, 14.0f, 7.0f))
					.BorderImage_Lambda([WeakMenu, Tab, TabRow]() -> const FSlateBrush* {
						const FYelkMenuStyle& Look = GetMenuStyle();
						const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin();
						// A tab that is not selected looks the same whether or not the strip has
						// the focus.
						if (!Pinned.IsValid() || Pinned->GetOptionsTab() != Tab)
						{
							return &Look.TabBrush;
						}
						// Read while drawing, so both a tab change and moving on or off the strip
						// show on the selected tab without new widgets.
						return Pinned->GetFocusedRow() == TabRow ? &Look.TabActiveFocusBrush : &Look.TabActiveBrush;
					})[MakeMenuText(GetOptionTabName(Tab), 11.0f, FLinearColor::White, TEXT("Bold"))]]];
	}
	Panel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 4.0f))[Strip];

	TSharedPtr<SWidget> List;
	if (bControls)
	{
		// Down or Enter on the tab strip moves the keyboard into the page;
		// leaving it gives the keyboard back to the tab strip.
		const TSharedRef<SYelkControlsPage> Controls = MakeControlsPage(GetMenuWorld(), FSimpleDelegate::CreateLambda([WeakMenu]() {
			if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
			{
				// Index 0 is the tab strip, the first row added above. The row is set before the
				// keyboard returns, so the next key already acts on the strip.
				Pinned->FocusedRow = 0;
				Pinned->FocusSelf();
			}
		}));
		// The same widget is both the page's content and the target that the menu hands the
		// keyboard to.
		FocusTarget = Controls;
		List = Controls;
	}
	else
	{
		const TSharedRef<SScrollBox> Scroll = SNew(SScrollBox);
		OptionsList = Scroll;
		FString LastSection;
		for (const FYelkOptionDef& Option : FYelkSettings::Get().Options)
		{
			// Skipped before the section test, so options of other tabs neither draw a heading nor
			// change LastSection.
			if (Option.Tab != OptionsTab)
			{
				continue;
			}
			// Compares with the previous option shown only, so the table has to keep a section's
			// options together: sections A, A, B, A would give three headings.
			if (!Option.Section.Equals(LastSection, ESearchCase::IgnoreCase))
			{
				LastSection = Option.Section;
				Scroll->AddSlot().Padding(FMargin(8.0f, 12.0f, 8.0f, 4.0f))[MakeMenuText(FYelkSettings::GetSectionLabel(Option), 10.0f, Style.AccentColor, TEXT("Bold"))];
			}
			const FName Key = Option.Key;
			// Read once while building: the row, its colours and the slider's guard all use this
			// copy, so a later change of the option's enabled state shows only after a rebuild.
			const bool bEnabled = Option.bEnabled;
			TFunction<void()> Activate;
			// A number has no activation and changes only by steps or by its slider. The other
			// kinds, actions included, go through StepValue with step 1 and a third argument of
			// true, where the left and right steps pass false.
			if (Option.Kind != EYelkOptionKind::Number)
			{
				Activate = [this, Key]() { FYelkSettings::Get().StepValue(Key, 1, true, GetMenuWorld()); };
			}
			// Disabled and info options get a row too, so their buttons have an index of their
			// own; the false flag is what marks them as not usable.
			const int32 Row = AddRow(MoveTemp(Activate), bEnabled && Option.Kind != EYelkOptionKind::Info,
				[this, Key](int32 Step) { FYelkSettings::Get().StepValue(Key, Step, false, GetMenuWorld()); });

			TSharedPtr<SWidget> Value;
			switch (Option.Kind)
			{
			case EYelkOptionKind::Toggle:
				// The minimum width keeps the chip from changing size between short value texts.
				Value = SNew(SBox).MinDesiredWidth(64.0f)[SNew(SBorder).BorderImage(&Style.ChipBrush).Padding(FMargin(12.0f, 4.0f, 12.0f, 4.0f)).HAlign(HAlign_Center)[SNew(STextBlock)
						.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 11.0f))
						.Text_Lambda([Key]() {
							const FYelkSettings& Settings = FYelkSettings::Get();
							const FYelkOptionDef* Def = Settings.FindOption(Key);
							return FText::FromString(Def != nullptr ? Settings.GetOptionValueText(*Def) : FString());
						})
						.ColorAndOpacity_Lambda([Key, bEnabled]() {
							const FYelkMenuStyle& Look = GetMenuStyle();
							// Any value other than exactly 0 counts as on and takes the accent
							// colour.
							return FSlateColor(Faded(FYelkSettings::Get().GetValue(Key) != 0.0 ? Look.AccentColor : Look.MutedColor, bEnabled));
						})]];
				break;
			case EYelkOptionKind::Choice:
				// The arrows are part of the bound text, not buttons; a click on them activates
				// the whole row.
				Value = SNew(SBorder).BorderImage(&Style.ChipBrush).Padding(FMargin(12.0f, 4.0f, 12.0f, 4.0f))[BoundValueText(
					Key, 11.0f, Faded(Style.TextColor, bEnabled), TEXT("‹  "), TEXT("  ›"))];
				// The language's chip carries the flag of the language shown,
				// which follows a change at once.
				if (Key == FName(TEXT("language")))
				{
					// The old Value is placed in the second slot before the assignment replaces
					// the pointer, so the chip built above lives on inside the new box.
					Value = SNew(SHorizontalBox)
						+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0.0f, 0.0f, 10.0f, 0.0f))[MakeCurrentLanguageFlag(LanguageFlagHeight)]
						+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[Value.ToSharedRef()];
				}
				break;
			case EYelkOptionKind::Number:
			{
				// Copied for the slider's lambdas, which outlive this pass of the loop.
				const double Min = Option.Min;
				const double Max = Option.Max;
				// The slider works in 0..1 and the store in the option's own units. With Min 50
				// and Max 150, a value of 75 puts the handle at 0.25, and dragging it there gives
				// 50 + 0.25 x 100 = 75. The lower bound of 1e-9 avoids a division by zero when Min
				// equals Max.
				Value = SNew(SHorizontalBox)
					+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(190.0f)[SNew(SSlider)
							.SliderBarColor(FSlateColor(MenuColor(TEXT("5a5244"))))
							.SliderHandleColor(FSlateColor(Style.AccentColor))
							.Value_Lambda([Key, Min, Max]() {
								// A range of one value shows the handle at the start.
								return static_cast<float>((FYelkSettings::Get().GetValue(Key) - Min) / FMath::Max(Max - Min, 1e-9));
							})
							.OnValueChanged_Lambda([WeakMenu, Key, Min, Max, Row, bEnabled](float X) {
								const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin();
								// The slider itself is not disabled, so this test is what makes a
								// greyed option ignore a drag.
								if (!Pinned.IsValid() || !bEnabled)
								{
									return;
								}
								// Dragging moves the row focus as well, so the highlight and the
								// next key press belong to the option being changed.
								Pinned->FocusRowIfEnabled(Row);
								// The handle and the value text both read the store, so after a
								// drag they show the value as stored, not the raw slider position.
								FYelkSettings::Get().SetValue(Key, Min + X * (Max - Min), Pinned->GetMenuWorld());
							})]]
					+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(84.0f).HAlign(HAlign_Right)[BoundValueText(
						Key, 11.0f, Faded(Style.TextColor, bEnabled))]];
				break;
			}
			case EYelkOptionKind::Action:
				// An action has no value to show, so its mark is a fixed text and not bound to the
				// store.
				Value = MakeMenuText(TEXT("›"), 14.0f, Faded(Style.AccentColor, bEnabled), TEXT("Bold"));
				break;
			case EYelkOptionKind::Info:
			// A kind without a case of its own falls back to the plain value text, so Value is set
			// before ToSharedRef below, which needs a valid pointer.
			default:
				Value = BoundValueText(Key, 11.0f, Faded(Style.TextColor, bEnabled));
				break;
			}

			TSharedRef<SVerticalBox> Texts = SNew(SVerticalBox);
			Texts->AddSlot().AutoHeight()[MakeMenuText(FYelkSettings::GetOptionLabel(Option), 12.0f, Faded(Style.TextColor, bEnabled), TEXT("Bold"))];
			const FString Hint = FYelkSettings::GetOptionHint(Option);
			// Both texts must be present: an option without a hint in the table shows none,
			// whatever GetOptionHint returns, and an empty result adds no blank line.
			if (!Option.Hint.IsEmpty() && !Hint.IsEmpty())
			{
				Texts->AddSlot().AutoHeight()[SNew(STextBlock)
						.Text(FText::FromString(Hint))
						.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9.0f))
						.ColorAndOpacity(FSlateColor(Faded(Style.MutedColor, bEnabled)))
						.AutoWrapText(true)];
			}
			// The texts take the width left over and wrap within it, which keeps the values lined
			// up at the right edge.
			const TSharedRef<SWidget> Content = SNew(SHorizontalBox)
				+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[Texts]
				+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(12.0f, 0.0f, 0.0f, 0.0f))[Value.ToSharedRef()];
			// The row must have been added already, since the button registers itself as the
			// widget of this index.
			Scroll->AddSlot().Padding(FMargin(0.0f, 1.0f, 6.0f, 1.0f))[MakeRowButton(*this, Row, &Style.RowBrush, &Style.ChipFocusBrush, FMargin(10.0f, 5.0f, 10.0f, 5.0f), Content)];
		}
		List = Scroll;
	}
	// The list keeps its height where the screen has room; on a low screen
	// it gives up what the rest of the panel and the margins need, so nothing
	// is cut off (the Controls tab's 600 would not fit 720 lines).
	const float ListHeight = bControls ? 600.0f : 500.0f;
	Panel->AddSlot().AutoHeight()[SNew(SBox).HeightOverride_Lambda([WeakMenu, ListHeight]() {
		const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin();
		// The size is 0 until the menu has been laid out once; the list then takes its full
		// height.
		const float Screen = Pinned.IsValid() ? static_cast<float>(Pinned->GetCachedGeometry().GetLocalSize().Y) : 0.0f;
		// On a 720 high screen 520 is left, so the options list keeps its 500 and the controls
		// page shrinks to 520. On a 350 high one the lower bound gives 200 instead of 150.
		return FOptionalSize(Screen > 0.0f ? FMath::Clamp(Screen - PanelChromeHeight, 200.0f, ListHeight) : ListHeight);
	})[List.ToSharedRef()]];

	// Added after the options, which makes it the last row whatever their number.
	const int32 DoneRow = AddRow([this]() { CloseOptions(); });
	TSharedRef<SVerticalBox> Notes = SNew(SVerticalBox);
	Notes->AddSlot().AutoHeight()[SNew(STextBlock)
			.Text(FText::FromString(FYelkLoc::Text(TEXT("options.hint"),
				TEXT("Tab / ← → tabs · ↑ ↓ move · Space / Enter change · Esc close · greyed = not in the Unreal version yet"))))
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9.0f))
			.ColorAndOpacity(FSlateColor(MenuColor(TEXT("8f877a"))))
			.AutoWrapText(true)];
	// Bound to the store, so the note comes and goes with the setting while the page stays open.
	Notes->AddSlot().AutoHeight()[SNew(STextBlock)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 10.0f))
			.ColorAndOpacity(FSlateColor(Style.WarningColor))
			.AutoWrapText(true)
			.Text_Lambda([]() {
				return FText::FromString(FYelkSettings::Get().NeedsRestartForRayTracing()
											 ? FYelkLoc::Text(TEXT("gpu.rt.restart"), TEXT("Ray tracing: the change takes effect after restarting the game."))
											 : FString());
			})];
	Panel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[Notes]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(12.0f, 0.0f, 0.0f, 0.0f))[MakeRowButton(*this, DoneRow, &Style.PrimaryBrush,
			&Style.PrimaryFocusBrush, FMargin(26.0f, 9.0f, 26.0f, 9.0f), MakeMenuText(FYelkLoc::Text(TEXT("options.done"), TEXT("Done")), 12.0f, FLinearColor::White, TEXT("Bold")))]];

	// The controls page gets a wider panel than the option rows; the height follows from the
	// content.
	return SNew(SBox).WidthOverride(bControls ? 1180.0f : 900.0f)[SNew(SBorder).BorderImage(&Style.PanelBrush).Padding(FMargin(16.0f))[Panel]];
}
