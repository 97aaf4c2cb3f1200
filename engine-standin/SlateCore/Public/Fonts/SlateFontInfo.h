// FSlateFontInfo: a typeface of the default font family, its size in points
// (at 96 dots per inch, so size 12 is 16 pixels) and its letter spacing in
// thousandths of an em (the font's pixel size), added between characters.
#pragma once

#include "CoreMinimal.h"

struct FSlateFontInfo
{
	FName TypefaceFontName = FName(TEXT("Regular"));
	float Size = 10.0f;
	int32 LetterSpacing = 0;

	FSlateFontInfo() = default;
	FSlateFontInfo(FName InTypeface, float InSize) : TypefaceFontName(InTypeface), Size(InSize) {}

	bool IsBold() const;
	bool operator==(const FSlateFontInfo& Other) const
	{
		return TypefaceFontName == Other.TypefaceFontName && Size == Other.Size && LetterSpacing == Other.LetterSpacing;
	}
};
