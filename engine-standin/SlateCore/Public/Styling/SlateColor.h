// FSlateColor: a colour a widget is tinted with (linear RGBA).
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

// Wraps one linear colour, white by default; the constructor is not explicit, so an FLinearColor
// converts by itself, and UseForeground gives plain white rather than an inherited colour.
class FSlateColor
{
public:
	FSlateColor() = default;
	FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor) {}

	const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }
	static FSlateColor UseForeground() { return FSlateColor(FLinearColor::White); }

	bool operator==(const FSlateColor& Other) const { return SpecifiedColor == Other.SpecifiedColor; }

private:
	FLinearColor SpecifiedColor = FLinearColor::White;
};
