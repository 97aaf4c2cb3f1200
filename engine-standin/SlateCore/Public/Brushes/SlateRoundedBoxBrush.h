// FSlateRoundedBoxBrush: a filled box with rounded corners and an optional
// outline drawn inside its edge.
#pragma once

#include "Styling/SlateBrush.h"

// Fills in the inherited brush fields for a rounded box: the fill colour goes into TintColor, the
// radius and any outline into OutlineSettings, and the FLinearColor constructors wrap their
// colours and delegate to the FSlateColor ones.
struct FSlateRoundedBoxBrush : public FSlateBrush
{
	FSlateRoundedBoxBrush(const FSlateColor& InFillColor, float InRadius)
	{
		DrawAs = ESlateBrushDrawType::RoundedBox;
		TintColor = InFillColor;
		// Only the radius is passed, so outline colour and width keep what
		// FSlateBrushOutlineSettings gives them.
		OutlineSettings = FSlateBrushOutlineSettings(InRadius);
	}
	FSlateRoundedBoxBrush(const FSlateColor& InFillColor, float InRadius, const FSlateColor& InOutlineColor, float InOutlineWidth)
	{
		DrawAs = ESlateBrushDrawType::RoundedBox;
		TintColor = InFillColor;
		OutlineSettings = FSlateBrushOutlineSettings(InRadius, InOutlineColor, InOutlineWidth);
	}
	FSlateRoundedBoxBrush(const FLinearColor& InFillColor, float InRadius) : FSlateRoundedBoxBrush(FSlateColor(InFillColor), InRadius) {}
	FSlateRoundedBoxBrush(const FLinearColor& InFillColor, float InRadius, const FLinearColor& InOutlineColor, float InOutlineWidth)
		: FSlateRoundedBoxBrush(FSlateColor(InFillColor), InRadius, FSlateColor(InOutlineColor), InOutlineWidth)
	{
	}
};
