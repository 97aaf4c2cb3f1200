/*
 * Builds a bordered card of fixed size with the flag name centred in it, the text scaled to the
 * card's height.
 */
#include "Pages/YelkLanguageFlag.h"

#include "Brushes/SlateRoundedBoxBrush.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Text/STextBlock.h"
#include "Loc/YelkLoc.h"

TSharedRef<SWidget> MakeLanguageFlag(const FString& LanguageCode, float Height)
{
	// Static because the border keeps the brush's address, which must stay valid after this
	// function returns.
	static const FSlateRoundedBoxBrush Card(FLinearColor(0.08f, 0.08f, 0.09f, 1.0f), 3.0f, FLinearColor(0.3f, 0.3f, 0.3f, 1.0f), 1.0f);
	const float SafeHeight = FMath::Clamp(Height, 1.0f, 1000.0f);
	// The text size is 0.3 of the height but at least 6: a height of 38 gives 11.4, and heights
	// below 20 stay at 6.
	return SNew(SBox)
		.WidthOverride(SafeHeight * 1.5f)
		.HeightOverride(SafeHeight)
		[SNew(SBorder)
			.BorderImage(&Card)
			.HAlign(HAlign_Center)
			.VAlign(VAlign_Center)
			[SNew(STextBlock)
				.Text(FText::FromString(FYelkLoc::FlagOf(LanguageCode).ToUpper()))
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), FMath::Max(6.0f, SafeHeight * 0.3f)))
				.ColorAndOpacity(FLinearColor(0.8f, 0.8f, 0.8f, 1.0f))]];
}
