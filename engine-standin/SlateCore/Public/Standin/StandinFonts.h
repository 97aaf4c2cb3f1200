// The stand-in's font service: the default font family's typefaces ("Regular"
// is DejaVu Sans, "Bold" and "Black" DejaVu Sans Bold, from Debian's
// fonts-dejavu-core; "Light" DejaVu Sans ExtraLight and "Italic" DejaVu Sans
// Oblique, from fonts-dejavu-extra, each drawn in the regular face when its
// file is missing) opened with FreeType, glyphs hinted and rendered to 8-bit coverage, kept in
// a cache. Sizes are points at 96 dots per inch.
//
// Everything is integer arithmetic inside FreeType and here, so a text
// measures and draws alike with every compiler. When a font file is missing
// the failure is logged once and texts measure by an estimate (0.6 of the
// size per character, 1.6 of the size per line) and draw nothing.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

struct FYelkGlyph
{
	int32 Advance = 0;  // pixels the pen moves on
	int32 Left = 0;     // bitmap's left edge from the pen
	int32 Top = 0;      // bitmap's top edge above the baseline
	int32 Width = 0;
	int32 Height = 0;
	TArray<uint8> Coverage; // Width x Height, rows from the top
};

struct FYelkFontMetrics
{
	int32 Ascender = 0;   // pixels above the baseline
	int32 LineHeight = 0; // pixels from one line's top to the next
};

namespace YelkStandinFonts
{
	// The font file of a typeface, or empty when it is not one of ours.
	FString GetFontPath(const FSlateFontInfo& Font);
	// Whether the typeface's file could be opened.
	bool IsFontAvailable(const FSlateFontInfo& Font);
	FYelkFontMetrics GetMetrics(const FSlateFontInfo& Font);
	// The glyph of a Unicode code point (a missing one is the font's notdef).
	const FYelkGlyph& GetGlyph(const FSlateFontInfo& Font, uint32 CodePoint);
	// The code points of a UTF-16 text (unpaired surrogates become U+FFFD).
	TArray<uint32> DecodeText(const FString& Text);
	// The pixels the font's letter spacing adds between two characters: its
	// thousandths of the em, rounded to a whole pixel (may be negative).
	int32 GetLetterSpacingPixels(const FSlateFontInfo& Font);
	// Width in pixels of one line: the glyph advances and the letter spacing
	// between them.
	int32 MeasureWidth(const FString& Text, const FSlateFontInfo& Font);
	// The longest start of Text that, followed by an ellipsis (U+2026), is at
	// most MaxWidth wide, with the ellipsis; Text itself when it fits, the
	// ellipsis alone when not even one character does.
	FString EllipsizeText(const FString& Text, const FSlateFontInfo& Font, float MaxWidth);
	// The text broken into lines no wider than WrapWidth at spaces (a word
	// longer than the width keeps a line of its own; the words of a broken
	// paragraph are joined by one space, a paragraph that fits keeps its
	// spacing); line breaks in the text always break. WrapWidth <= 0 breaks
	// only at line breaks.
	TArray<FString> WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth);
}
