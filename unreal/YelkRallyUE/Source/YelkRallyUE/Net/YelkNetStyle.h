// The online page's look and the small widget builders its views share:
// texts in the default font family, buttons on rounded brushes (the primary
// one orange, the others lit by an outline while hovered), labelled field
// rows and the two-arrow choice rows of the lobby room. The brushes are
// referenced by address from widgets, so the style is built once and never
// moves.
#pragma once

#include "CoreMinimal.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Math/Color.h"
#include "Styling/SlateTypes.h"

class STextBlock;
class SWidget;

struct FYelkNetStyle
{
	FSlateRoundedBoxBrush PanelBrush;         // page frame
	FSlateRoundedBoxBrush ButtonBrush;        // button at rest
	FSlateRoundedBoxBrush ButtonHoverBrush;   // hovered button
	FSlateRoundedBoxBrush ButtonPrimaryBrush; // primary button
	FSlateRoundedBoxBrush ListBrush;          // lobby list, player list, chat column
	FEditableTextBoxStyle TextBoxStyle;       // the page's text boxes

	FLinearColor TextColor;      // ordinary text, button labels
	FLinearColor AccentColor;    // section titles
	FLinearColor DimColor;       // labels, secondary text, disabled button labels
	FLinearColor HighlightColor; // page title, lobby header, the player's own entries
	FLinearColor ErrorColor;     // status line after a failed connection
	FLinearColor ReadyColor;     // "ready" of a player

	FYelkNetStyle();
};

// The one style of the process, built on first use.
YELKRALLYUE_API const FYelkNetStyle& GetNetStyle();

// The text cut to fit Width pixels in the font, ending in "…" when cut (at a
// code-point boundary); the text itself when it fits.
YELKRALLYUE_API FString FitNetText(const FString& Text, float Size, const TCHAR* Typeface, float Width);

// A text block in the default UI font, typeface "Regular", "Bold" or "Black".
YELKRALLYUE_API TSharedRef<STextBlock> MakeNetText(const FString& Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface);
// The same with a text read every frame.
YELKRALLYUE_API TSharedRef<STextBlock> MakeNetText(TFunction<FString()> Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface);

// A button: a border of padding 14, 7 on the primary brush when bPrimary,
// else on the hover brush while hovered and the rest brush otherwise; the
// label "Bold" 11, dim when not enabled, white on a primary button, the text
// colour otherwise; a label longer than the room the button is given wraps.
// A button made disabled is drawn at half opacity.
YELKRALLYUE_API TSharedRef<SWidget> MakeNetButton(const FString& Label, TFunction<void()> Action, bool bPrimary, bool bEnabled);

// A label in a box 150 wide, then the widget in a box Width wide, both
// vertically centred. The widget's box grows past Width when the widget
// needs more (a text box's hint), so that no hint is cut off.
YELKRALLYUE_API TSharedRef<SWidget> MakeNetFieldRow(const FString& Label, const TSharedRef<SWidget>& Widget, float Width);

// A choice row: the label in a box 110 wide, "‹", the value (read every
// frame) in a box 200 wide, "›"; the arrows step by -1 and +1 and are
// switched on and off by Enabled every frame.
YELKRALLYUE_API TSharedRef<SWidget> MakeNetStepperRow(const FString& Label, TFunction<FString()> Value, TFunction<void(int32)> Step,
	TFunction<bool()> Enabled);
