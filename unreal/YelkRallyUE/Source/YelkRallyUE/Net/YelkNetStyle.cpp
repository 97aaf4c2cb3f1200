/*
 * Builds the shared look of the online page and the Slate widgets drawn with it. The builders take
 * colours and brushes from the single style object, while text, hover brushes and the enabled
 * state of stepper arrows reach Slate as lambdas it calls again and again, so a changed value
 * shows without rebuilding the widget. The row builders are put together from the text and button
 * builders. Callbacks passed in are stored inside the widgets, so whatever they capture has to
 * stay valid as long as the widget does.
 */
#include "Net/YelkNetStyle.h"

#include "Common/YelkMenuStyle.h"
#include "Common/YelkTextFit.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	FSlateRoundedBoxBrush Rounded(const FLinearColor& Fill, float Radius, const FLinearColor& Outline, float OutlineWidth)
	{
		FSlateRoundedBoxBrush Brush(Fill, Radius, Outline, OutlineWidth);
		// A zero image size keeps the brush from asking for room of its own; padding and content
		// decide the size.
		Brush.ImageSize = FVector2D(0.0, 0.0);
		return Brush;
	}

	// Both measuring and drawing get their font here, so a text cut by FitNetText fits when
	// MakeNetText is given the same typeface and size.
	FSlateFontInfo Font(const TCHAR* Typeface, float Size)
	{
		return FCoreStyle::GetDefaultFontStyle(Typeface, Size);
	}
}

FYelkNetStyle::FYelkNetStyle()
	: PanelBrush(Rounded(MenuColor(TEXT("14120f"), 0.94f), 14.0f, MenuColor(TEXT("3a352c")), 1.0f)),
	  ButtonBrush(Rounded(MenuColor(TEXT("26231f")), 8.0f, MenuColor(TEXT("3a352c")), 1.0f)),
	  ButtonHoverBrush(Rounded(MenuColor(TEXT("26231f")), 8.0f, MenuColor(TEXT("f0a050")), 2.0f)),
	  ButtonPrimaryBrush(Rounded(MenuColor(TEXT("b8661c")), 8.0f, MenuColor(TEXT("f0a050")), 1.0f)),
	  ListBrush(Rounded(MenuColor(TEXT("111111")), 8.0f, MenuColor(TEXT("2a2620")), 1.0f)),
	  TextColor(MenuColor(TEXT("e8e4dc"))),
	  AccentColor(MenuColor(TEXT("ffb35c"))),
	  DimColor(MenuColor(TEXT("a59d8f"))),
	  HighlightColor(MenuColor(TEXT("ffd29a"))),
	  ErrorColor(MenuColor(TEXT("ff7a5c"))),
	  ReadyColor(MenuColor(TEXT("7fdc7f")))
{
	// The text boxes sit on the list colour with the frame's outline; the
	// focused one takes the hover outline of the buttons.
	TextBoxStyle.BackgroundImageNormal = Rounded(MenuColor(TEXT("0d0c0b")), 6.0f, MenuColor(TEXT("3a352c")), 1.0f);
	// Fill, radius and outline width are equal in all three states, so only the outline colour
	// changes under the mouse or on focus.
	TextBoxStyle.BackgroundImageHovered = Rounded(MenuColor(TEXT("0d0c0b")), 6.0f, MenuColor(TEXT("5a5244")), 1.0f);
	TextBoxStyle.BackgroundImageFocused = Rounded(MenuColor(TEXT("0d0c0b")), 6.0f, MenuColor(TEXT("f0a050")), 1.0f);
	TextBoxStyle.Padding = FMargin(8.0f, 5.0f, 8.0f, 5.0f);
	TextBoxStyle.TextStyle_Font = Font(TEXT("Regular"), 11.0f);
	// TextColor and HighlightColor can be read here because the initialiser list has run before
	// the body.
	TextBoxStyle.ForegroundColor = FSlateColor(TextColor);
	TextBoxStyle.HintColor = FSlateColor(MenuColor(TEXT("6b6458")));
	TextBoxStyle.CaretColor = FSlateColor(HighlightColor);
}

const FYelkNetStyle& GetNetStyle()
{
	static const FYelkNetStyle Style;
	return Style;
}

FString FitNetText(const FString& Text, float Size, const TCHAR* Typeface, float Width)
{
	return FitTextToWidth(Text, Font(Typeface, Size), Width);
}

TSharedRef<STextBlock> MakeNetText(const FString& Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface)
{
	return SNew(STextBlock).Text(FText::FromString(Text)).Font(Font(Typeface, Size)).ColorAndOpacity(FSlateColor(Colour));
}

// Text must be bound, since the lambda calls it without a test. The colour, unlike the text, is
// fixed at creation.
TSharedRef<STextBlock> MakeNetText(TFunction<FString()> Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface)
{
	return SNew(STextBlock)
		.Text_Lambda([Text = MoveTemp(Text)]() { return FText::FromString(Text()); })
		.Font(Font(Typeface, Size))
		.ColorAndOpacity(FSlateColor(Colour));
}

TSharedRef<SWidget> MakeNetButton(const FString& Label, TFunction<void()> Action, bool bPrimary, bool bEnabled)
{
	const FYelkNetStyle& Style = GetNetStyle();
	const ISlateStyle& Core = FCoreStyle::Get();
	TSharedPtr<SButton> Button;
	// The "NoBorder" style leaves the drawing to the SBorder set as content below.
	SAssignNew(Button, SButton)
		.ButtonStyle(&Core.GetWidgetStyle<FButtonStyle>(TEXT("NoBorder")))
		.IsEnabled(bEnabled)
		.RenderOpacity(bEnabled ? 1.0f : 0.5f)
		.OnClicked_Lambda([Action = MoveTemp(Action)]() {
			// An empty Action is allowed: the click is still handled and does nothing.
			if (Action)
			{
				Action();
			}
			return FReply::Handled();
		});
	// The button owns the border and the border owns the lambda, so a strong pointer in the lambda
	// would form a cycle and the button would never be freed.
	const TWeakPtr<SButton> WeakButton = Button;
	// Disabled wins over primary: a disabled primary button has a dim label on the primary brush.
	const FLinearColor LabelColour = !bEnabled ? Style.DimColor : (bPrimary ? FLinearColor::White : Style.TextColor);
	Button->SetContent(SNew(SBorder)
			.Padding(FMargin(14.0f, 7.0f, 14.0f, 7.0f))
			.BorderImage_Lambda([WeakButton, bPrimary]() -> const FSlateBrush* {
				const FYelkNetStyle& Look = GetNetStyle();
				if (bPrimary)
				{
					return &Look.ButtonPrimaryBrush;
				}
				const TSharedPtr<SButton> Pinned = WeakButton.Pin();
				return Pinned.IsValid() && Pinned->IsHovered() ? &Look.ButtonHoverBrush : &Look.ButtonBrush;
			})[SNew(STextBlock)
				.Text(FText::FromString(Label))
				.Font(Font(TEXT("Bold"), 11.0f))
				.ColorAndOpacity(FSlateColor(LabelColour))
				.AutoWrapText(true)]);
	return Button.ToSharedRef();
}

// The label box has a fixed width, so in stacked rows every widget starts at 150 whatever the
// label's length.
TSharedRef<SWidget> MakeNetFieldRow(const FString& Label, const TSharedRef<SWidget>& Widget, float Width)
{
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(150.0f)[MakeNetText(Label, 11.0f, GetNetStyle().DimColor, TEXT("Bold"))]]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).MinDesiredWidth(Width)[Widget]];
}

TSharedRef<SWidget> MakeNetStepperRow(const FString& Label, TFunction<FString()> Value, TFunction<void(int32)> Step, TFunction<bool()> Enabled)
{
	// Both arrows share one Step on the heap, so a callable that keeps state sees the clicks of
	// both instead of each arrow working on its own copy.
	const TSharedRef<TFunction<void(int32)>> SharedStep = MakeShared<TFunction<void(int32)>>(MoveTemp(Step));
	const TSharedRef<TFunction<bool()>> SharedEnabled = MakeShared<TFunction<bool()>>(MoveTemp(Enabled));
	// An unbound Enabled means the arrows stay on.
	auto IsOn = [SharedEnabled]() { return *SharedEnabled ? (*SharedEnabled)() : true; };
	auto Arrow = [SharedStep](int32 Delta) {
		return [SharedStep, Delta]() {
			if (*SharedStep)
			{
				(*SharedStep)(Delta);
			}
		};
	};
	// MakeNetButton fixes its enabled look at creation, so the arrows are made enabled and the box
	// around each one is switched instead. A click on the left arrow runs Step(-1), on the right
	// one Step(1).
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(110.0f)[MakeNetText(Label, 11.0f, GetNetStyle().DimColor, TEXT("Bold"))]]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).IsEnabled_Lambda(IsOn)[MakeNetButton(TEXT("\u2039"), Arrow(-1), false, true)]]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(200.0f).VAlign(VAlign_Center).Padding(FMargin(10.0f, 0.0f, 10.0f, 0.0f))
			[MakeNetText(MoveTemp(Value), 13.0f, FLinearColor::White, TEXT("Bold"))]]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).IsEnabled_Lambda(IsOn)[MakeNetButton(TEXT("\u203A"), Arrow(1), false, true)]];
}
