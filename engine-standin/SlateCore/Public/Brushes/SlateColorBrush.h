// FSlateColorBrush: a brush that fills its box with one colour.
#pragma once

#include "Styling/SlateBrush.h"

struct FSlateColorBrush : public FSlateBrush
{
	explicit FSlateColorBrush(const FLinearColor& InColor)
	{
		DrawAs = ESlateBrushDrawType::Image;
		TintColor = FSlateColor(InColor);
	}
	explicit FSlateColorBrush(const FColor& InColor) : FSlateColorBrush(FLinearColor(InColor)) {}
};
