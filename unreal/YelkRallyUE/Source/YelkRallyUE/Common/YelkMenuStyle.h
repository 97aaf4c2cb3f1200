// The menu's one look: dark warm panels with rounded corners, orange accents
// and a focus outline that follows keyboard, pad and mouse alike. Brushes are
// referenced by address from widgets, so the style is built once and never
// moves.
#pragma once

#include "CoreMinimal.h"
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Layout/Margin.h"
#include "Math/Color.h"

class SButton;
class STextBlock;
class SWidget;

struct FYelkMenuStyle
{
	FSlateRoundedBoxBrush PanelBrush;
	FSlateRoundedBoxBrush CardBrush;
	FSlateRoundedBoxBrush CardFocusBrush;
	FSlateRoundedBoxBrush ButtonBrush;
	FSlateRoundedBoxBrush ButtonFocusBrush;
	FSlateRoundedBoxBrush PrimaryBrush;
	FSlateRoundedBoxBrush PrimaryFocusBrush;
	FSlateRoundedBoxBrush PrimaryDisabledBrush;
	FSlateRoundedBoxBrush RowBrush;
	FSlateRoundedBoxBrush ChipFocusBrush;
	FSlateRoundedBoxBrush WellBrush;
	FSlateRoundedBoxBrush ChipBrush;
	FSlateRoundedBoxBrush TabBrush;
	FSlateRoundedBoxBrush TabActiveBrush;
	FSlateRoundedBoxBrush TabActiveFocusBrush;
	FSlateColorBrush WhiteBrush;
	FSlateColorBrush MenuBackdrop;
	FSlateColorBrush MenuBackdropLight;

	FLinearColor TextColor;
	FLinearColor AccentColor;
	FLinearColor MutedColor;
	FLinearColor TitleColor;
	FLinearColor WarningColor;

	FYelkMenuStyle();
};

// The one style of the run, built on first use.
YELKRALLYUE_API const FYelkMenuStyle& GetMenuStyle();

// A six-digit sRGB hex colour as linear colour with the given alpha.
YELKRALLYUE_API FLinearColor MenuColor(const TCHAR* Hex, float Alpha = 1.0f);

// A text block in the default font family: typeface "Regular", "Bold" or
// "Black" at Size points, drawn in Colour.
YELKRALLYUE_API TSharedRef<STextBlock> MakeMenuText(const FString& Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface);

// The smoothed frame rate, "%d fps": the first frame sets the smoothed frame
// time, later ones move it 5 % of the way; 0 fps while it is not above 1e-5 s.
struct FYelkFpsSmoother
{
	float Smoothed = 0.0f;
	FString Next(float DeltaTime);
};

// The frames-per-second box of the screen flow, fed by FYelkFpsSmoother.
YELKRALLYUE_API TSharedRef<SWidget> MakeFpsCounter();
