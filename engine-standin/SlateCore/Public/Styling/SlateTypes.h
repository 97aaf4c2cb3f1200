// The widget styles the game copies from the core style and adjusts.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Margin.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"

struct FButtonStyle
{
	FSlateBrush Normal;
	FSlateBrush Hovered;
	FSlateBrush Pressed;
	FSlateBrush Disabled;
	FMargin NormalPadding;
	FMargin PressedPadding;

	FButtonStyle& SetNormal(const FSlateBrush& InBrush)
	{
		Normal = InBrush;
		return *this;
	}
	FButtonStyle& SetHovered(const FSlateBrush& InBrush)
	{
		Hovered = InBrush;
		return *this;
	}
	FButtonStyle& SetPressed(const FSlateBrush& InBrush)
	{
		Pressed = InBrush;
		return *this;
	}
	FButtonStyle& SetDisabled(const FSlateBrush& InBrush)
	{
		Disabled = InBrush;
		return *this;
	}
	FButtonStyle& SetNormalPadding(const FMargin& InPadding)
	{
		NormalPadding = InPadding;
		return *this;
	}
	FButtonStyle& SetPressedPadding(const FMargin& InPadding)
	{
		PressedPadding = InPadding;
		return *this;
	}
};

struct FCheckBoxStyle
{
	FSlateBrush UncheckedImage;
	FSlateBrush CheckedImage;
	FSlateBrush BackgroundImage;
	FSlateColor ForegroundColor;
	FMargin Padding;
};

struct FSliderStyle
{
	FSlateBrush NormalBarImage;
	FSlateBrush NormalThumbImage;
	float BarThickness = 2.0f;
};

struct FTextBlockStyle
{
	FSlateFontInfo Font;
	FSlateColor ColorAndOpacity;

	FTextBlockStyle& SetFont(const FSlateFontInfo& InFont)
	{
		Font = InFont;
		return *this;
	}
	FTextBlockStyle& SetColorAndOpacity(const FSlateColor& InColor)
	{
		ColorAndOpacity = InColor;
		return *this;
	}
};

// The look of an editable text box: its background by state, the padding
// around the text, the font and the colours of the text, the hint and the
// caret.
struct FEditableTextBoxStyle
{
	FSlateBrush BackgroundImageNormal;
	FSlateBrush BackgroundImageHovered;
	FSlateBrush BackgroundImageFocused;
	FMargin Padding = FMargin(8.0f, 4.0f, 8.0f, 4.0f);
	FSlateFontInfo TextStyle_Font;
	FSlateColor ForegroundColor;
	FSlateColor HintColor;
	FSlateColor CaretColor;

	FEditableTextBoxStyle& SetFont(const FSlateFontInfo& InFont)
	{
		TextStyle_Font = InFont;
		return *this;
	}
	FEditableTextBoxStyle& SetForegroundColor(const FSlateColor& InColor)
	{
		ForegroundColor = InColor;
		return *this;
	}
};
