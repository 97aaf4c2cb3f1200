/*
 * Measures the whole text first, then tries ever shorter starts, longest first, so the first one
 * that fits is the answer.
 */
#include "Common/YelkTextFit.h"

#include "Fonts/FontMeasure.h"

FString FitTextToWidth(const FString& Text, const FSlateFontInfo& Font, float Width)
{
	const TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	if (Measure->Measure(Text, Font).X <= Width)
	{
		return Text;
	}
	const FString Ellipsis = TEXT("\u2026");
	for (int32 Len = Text.Len() - 1; Len > 0; --Len)
	{
		// Never between the two halves of a surrogate pair.
		if (Text[Len] >= 0xDC00 && Text[Len] <= 0xDFFF)
		{
			// A low surrogate at Text[Len] means the cut would end in its lone high half.
			continue;
		}
		const FString Cut = Text.Left(Len) + Ellipsis;
		if (Measure->Measure(Cut, Font).X <= Width)
		{
			return Cut;
		}
	}
	return Ellipsis;
}
