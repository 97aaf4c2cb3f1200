// FYelkReplayStyle: the one look of the replay widgets (the replay bar, its
// seek bar and glyphs, the replay list): dark rounded panels and buttons with
// an orange active state. Built once on first use and kept until exit, so
// widgets may hold its brushes by address.
#pragma once

#include "CoreMinimal.h"
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Math/Color.h"
#include "Misc/Attribute.h"

class STextBlock;

struct FYelkReplayStyle
{
	FSlateRoundedBoxBrush Panel;        // the bar's and the list's background
	FSlateRoundedBoxBrush Button;
	FSlateRoundedBoxBrush ButtonActive; // a button whose state is on
	FSlateRoundedBoxBrush ButtonHover;
	FSlateRoundedBoxBrush Row;          // a list row
	FSlateRoundedBoxBrush RowSelected;
	FSlateRoundedBoxBrush SeekTrack;
	FSlateRoundedBoxBrush SeekPlayed;
	FSlateColorBrush White;             // tinted boxes: playhead, markers, glyph bars
	FSlateColorBrush Dim;               // the list's full-screen backdrop

	FLinearColor Text;
	FLinearColor Accent;
	FLinearColor Muted;
	FLinearColor Title;

	FYelkReplayStyle();
};

YELKRALLYUE_API const FYelkReplayStyle& GetReplayStyle();

// A text block in the default font: typeface "Regular", "Bold" or "Black".
YELKRALLYUE_API TSharedRef<STextBlock> MakeReplayText(const TAttribute<FText>& Text, float Size, const FLinearColor& Colour,
	const TCHAR* Typeface);
// MakeReplayText(Text, 11, Text colour, "Bold").
YELKRALLYUE_API TSharedRef<STextBlock> MakeBoldLabel(const FString& Text);
// Frames of 0.05 s as "m:ss.hh" ("%d:%05.2f"); negative counts read 0.
YELKRALLYUE_API FString FormatReplayTime(int32 Frames);
