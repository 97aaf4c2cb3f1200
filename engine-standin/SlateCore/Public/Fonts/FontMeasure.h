// FSlateFontMeasure: how much room a text takes in a font, from the glyph
// metrics of the font files (FreeType, the DejaVu Sans family), so sizes and
// wrapping are those the painter draws.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Math/Vector2D.h"

class FSlateFontMeasure
{
public:
	static TSharedRef<FSlateFontMeasure> Create();

	// Width of one line (the glyph advances) and the font's line height.
	FVector2D Measure(const FString& Text, const FSlateFontInfo& InFontInfo) const;
	// The line height of the font (ascender to descender plus line gap).
	uint16 GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo) const;
	// The distance from a line's top to its baseline.
	int16 GetBaseline(const FSlateFontInfo& InFontInfo) const;
};
