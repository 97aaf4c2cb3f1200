// FYelkControlsStyle: the controls page's look: its brushes (rounded boxes),
// the two button styles copied from the engine's "Button", its fonts and the
// three text colours. Built once, on first use.
#pragma once

#include "CoreMinimal.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateTypes.h"

struct FYelkControlsStyle
{
	FSlateRoundedBoxBrush Background;
	FSlateRoundedBoxBrush Panel;
	FSlateRoundedBoxBrush Dim;
	FSlateRoundedBoxBrush BarBrush;
	FButtonStyle Button;
	FButtonStyle AccentButton;
	FSlateFontInfo BodyFont;
	FSlateFontInfo SmallFont;
	FSlateFontInfo BoldFont;
	FSlateFontInfo TitleFont;

	static const FLinearColor Accent;
	static const FLinearColor TextColor;
	static const FLinearColor DimColor;
	static const FLinearColor White;
	static const FLinearColor PadConnected;

	// The process's style (a thread-safe local static).
	static const FYelkControlsStyle& Get();

private:
	FYelkControlsStyle();
};
