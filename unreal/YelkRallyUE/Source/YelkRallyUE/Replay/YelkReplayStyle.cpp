/*
 * Holds the dark and orange palette of the replay widgets and the small text helpers that go with
 * it. The first GetReplayStyle call builds the style object and later calls return the same one,
 * so a brush address taken from it stays valid. MakeBoldLabel reads its colour there and builds on
 * MakeReplayText, while FormatReplayTime needs no style.
 */
#include "Replay/YelkReplayStyle.h"

#include "Common/YelkMenuStyle.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	FLinearColor Hex(const TCHAR* Colour, float Alpha = 1.0f)
	{
		return MenuColor(Colour, Alpha);
	}
}

FYelkReplayStyle::FYelkReplayStyle()
	: Panel(Hex(TEXT("14120f"), 0.86f), 12.0f, Hex(TEXT("3a352c")), 1.0f),
	  Button(Hex(TEXT("26231f")), 7.0f, Hex(TEXT("3a352c")), 1.0f),
	  ButtonActive(Hex(TEXT("b8661c")), 7.0f, Hex(TEXT("f0a050")), 1.0f),
	  ButtonHover(Hex(TEXT("2f2b25")), 7.0f, Hex(TEXT("f0a050")), 1.5f),
	  Row(FLinearColor::Transparent, 6.0f, FLinearColor::Transparent, 1.0f),
	  RowSelected(Hex(TEXT("2a2620")), 6.0f, Hex(TEXT("f0a050")), 1.5f),
	  SeekTrack(Hex(TEXT("2a2620")), 4.0f, Hex(TEXT("4a443a")), 1.0f),
	  SeekPlayed(Hex(TEXT("b8661c")), 4.0f, Hex(TEXT("f0a050")), 1.0f),
	  White(FLinearColor::White),
	  Dim(FLinearColor(0.0f, 0.0f, 0.0f, 0.55f)),
	  Text(Hex(TEXT("e8e4dc"))),
	  Accent(Hex(TEXT("ffb35c"))),
	  Muted(Hex(TEXT("a59d8f"))),
	  Title(Hex(TEXT("ffd29a")))
{
}

const FYelkReplayStyle& GetReplayStyle()
{
	static const FYelkReplayStyle Style;
	return Style;
}

TSharedRef<STextBlock> MakeReplayText(const TAttribute<FText>& Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface)
{
	return SNew(STextBlock).Text(Text).Font(FCoreStyle::GetDefaultFontStyle(Typeface, Size)).ColorAndOpacity(FSlateColor(Colour));
}

TSharedRef<STextBlock> MakeBoldLabel(const FString& Text)
{
	return MakeReplayText(FText::FromString(Text), 11.0f, GetReplayStyle().Text, TEXT("Bold"));
}

FString FormatReplayTime(int32 Frames)
{
	// Example: 1220 frames are 61 s, so Minutes is 1 and the rest is 1 s, padded to "1:01.00".
	// Minutes are cut rather than rounded, which keeps the remainder from going negative.
	const double Seconds = FMath::Max(Frames, 0) * 0.05;
	const int32 Minutes = static_cast<int32>(Seconds / 60.0);
	return FString::Printf(TEXT("%d:%05.2f"), Minutes, Seconds - Minutes * 60.0);
}
