// FYelkDebugPalette: the debug panel's colours and brushes, made once per
// process on first use: a dark, rounded, semi-transparent window with a warm
// accent on the selected row.
#pragma once

#include "Brushes/SlateRoundedBoxBrush.h"
#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

struct YELKRALLYUE_API FYelkDebugPalette
{
	FSlateRoundedBoxBrush PanelBrush;
	FSlateRoundedBoxBrush TitleBarBrush;
	FSlateRoundedBoxBrush RowBrush;
	FSlateRoundedBoxBrush SelectedRowBrush;
	FSlateRoundedBoxBrush ButtonBrush;
	FLinearColor TextColour;
	FLinearColor AccentColour;
	FLinearColor MutedColour;
	FLinearColor TitleColour;

	static const FYelkDebugPalette& Get();
	// The engine's default UI font in a typeface ("Regular", "Bold", "Black").
	static FSlateFontInfo Font(const TCHAR* Typeface, float Size);

private:
	FYelkDebugPalette();
};
