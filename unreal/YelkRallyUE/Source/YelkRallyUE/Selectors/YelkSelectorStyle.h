// The look shared by the track and car selection pages: one process-wide
// table of brushes (flat colours and rounded boxes) and the text and badge
// makers every selector widget draws with. Created on first use, never freed.
#pragma once

#include "CoreMinimal.h"
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"

class STextBlock;
class SWidget;

struct YELKRALLYUE_API FYelkSelectorStyle
{
	FYelkSelectorStyle();

	FSlateColorBrush PageBackground;
	FSlateRoundedBoxBrush TileNormal;
	FSlateRoundedBoxBrush TileHover;
	FSlateRoundedBoxBrush TileCurrent;
	FSlateRoundedBoxBrush TileCurrentFocus;
	FSlateRoundedBoxBrush TileFocus;
	FSlateRoundedBoxBrush PanelFrame;
	FSlateRoundedBoxBrush ImageWell;
	FSlateRoundedBoxBrush ViewFrame;
	FSlateRoundedBoxBrush ButtonNormal;
	FSlateRoundedBoxBrush ButtonHover;
	FSlateRoundedBoxBrush ButtonPrimary;
	FSlateRoundedBoxBrush ButtonPrimaryHover;
	FSlateRoundedBoxBrush ButtonDisabled;
	FSlateRoundedBoxBrush ChipNormal;
	FSlateRoundedBoxBrush ChipHover;
	FSlateRoundedBoxBrush ChipSelected;
	FSlateRoundedBoxBrush BadgeAccent;
	FSlateRoundedBoxBrush BadgeDark;
	FSlateRoundedBoxBrush PipOn;
	FSlateRoundedBoxBrush PipOff;
	FSlateRoundedBoxBrush RingOn;
	FSlateRoundedBoxBrush RingOff;
	FSlateRoundedBoxBrush CardNormal;
	FSlateRoundedBoxBrush CardHover;
	FSlateRoundedBoxBrush CardSelected;
	FSlateRoundedBoxBrush RingOn14;
	FSlateRoundedBoxBrush RingOff14;
	FSlateColorBrush Line;
};

YELKRALLYUE_API const FYelkSelectorStyle& GetSelectorStyle();

// An sRGB 0xRRGGBB colour as a linear one.
YELKRALLYUE_API FLinearColor SelectorColor(int32 Rgb, float Alpha = 1.0f);

// A text block in the default font; Typeface "Bold" or "Regular".
YELKRALLYUE_API TSharedRef<STextBlock> MakeSelectorText(const FString& Text, int32 Size, int32 Rgb, const TCHAR* Typeface);

// A small badge over a thumbnail: the accent look for the current item.
YELKRALLYUE_API TSharedRef<SWidget> MakeSelectorBadge(const FString& Text, bool bAccent);
