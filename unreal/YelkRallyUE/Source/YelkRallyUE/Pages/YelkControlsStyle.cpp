/*
 * Builds the look of the controls page once and hands out the same object afterwards. The
 * constructor copies the engine's button style twice through MakeButton, changing brushes and
 * paddings, and Get returns a function-local static. Widgets keep raw pointers to these brushes
 * and button styles, so the object has to stay at one address while they live.
 */
#include "Pages/YelkControlsStyle.h"

#include "Styling/CoreStyle.h"

const FLinearColor FYelkControlsStyle::Accent(0.81f, 0.36f, 0.044f, 1.0f);
const FLinearColor FYelkControlsStyle::TextColor(0.85f, 0.87f, 0.90f, 1.0f);
const FLinearColor FYelkControlsStyle::DimColor(0.50f, 0.53f, 0.58f, 1.0f);
const FLinearColor FYelkControlsStyle::White(1.0f, 1.0f, 1.0f, 1.0f);
const FLinearColor FYelkControlsStyle::PadConnected(0.35f, 0.8f, 0.4f, 1.0f);

namespace
{
	FButtonStyle MakeButton(const FLinearColor& Normal, const FLinearColor& Hovered, const FLinearColor& Pressed, const FMargin& Padding)
	{
		FButtonStyle Style = FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("Button"));
		// Equal paddings for both states keep the label from shifting while the button is pressed.
		Style.SetNormal(FSlateRoundedBoxBrush(Normal, 4.0f))
			.SetHovered(FSlateRoundedBoxBrush(Hovered, 4.0f))
			.SetPressed(FSlateRoundedBoxBrush(Pressed, 4.0f))
			.SetNormalPadding(Padding)
			.SetPressedPadding(Padding);
		return Style;
	}
}

// The hover colour of AccentButton repeats the numbers of Accent, so the two have to be changed
// together.
FYelkControlsStyle::FYelkControlsStyle()
	: Background(FLinearColor(0.004f, 0.005f, 0.008f, 0.97f), 0.0f), Panel(FLinearColor(0.014f, 0.017f, 0.024f, 1.0f), 8.0f),
	  Dim(FLinearColor(0.0f, 0.0f, 0.0f, 0.7f), 0.0f), BarBrush(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f), 4.0f),
	  Button(MakeButton(FLinearColor(0.045f, 0.052f, 0.07f, 1.0f), FLinearColor(0.1f, 0.115f, 0.15f, 1.0f), FLinearColor(0.4f, 0.18f, 0.02f, 1.0f),
		  FMargin(8.0f, 3.0f, 8.0f, 3.0f))),
	  AccentButton(MakeButton(FLinearColor(0.4f, 0.18f, 0.02f, 1.0f), FLinearColor(0.81f, 0.36f, 0.044f, 1.0f), FLinearColor(0.4f, 0.18f, 0.02f, 1.0f),
		  FMargin(18.0f, 5.0f, 18.0f, 5.0f))),
	  BodyFont(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 11.0f)), SmallFont(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9.0f)),
	  BoldFont(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 11.0f)), TitleFont(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 20.0f))
{
}

const FYelkControlsStyle& FYelkControlsStyle::Get()
{
	static const FYelkControlsStyle Style;
	return Style;
}
