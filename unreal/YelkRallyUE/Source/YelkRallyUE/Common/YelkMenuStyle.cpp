/*
 * Builds the menu's shared brushes and colours and its text helpers. Hex colours pass through
 * MenuColor and Rounded into the one FYelkMenuStyle that GetMenuStyle hands out by reference. The
 * frame counter stands apart from that style: its text block pulls a new string from its own
 * FYelkFpsSmoother whenever Slate reads the text.
 */
#include "Common/YelkMenuStyle.h"

#include "Framework/Application/SlateApplication.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	FSlateRoundedBoxBrush Rounded(const FLinearColor& Fill, const FLinearColor& Outline, float OutlineWidth, float Radius)
	{
		return FSlateRoundedBoxBrush(Fill, Radius, Outline, OutlineWidth);
	}
}

FLinearColor MenuColor(const TCHAR* Hex, float Alpha)
{
	// The hex digits are sRGB, so they are decoded to linear first: red b8 is 184 of 255 and
	// becomes about 0.48, not 0.72. Alpha is set afterwards and is not gamma-converted.
	FLinearColor Colour = FLinearColor::FromSRGBColor(FColor::FromHex(FString(Hex)));
	Colour.A = Alpha;
	return Colour;
}

// Card, button, primary and active-tab brushes keep fill and radius when focused and change only
// the outline, from 1 to 2.5 wide, so focus does not alter the shape. Where the resting outline is
// already orange, the focused one is white to stay distinct.
FYelkMenuStyle::FYelkMenuStyle()
	: PanelBrush(Rounded(MenuColor(TEXT("14120f"), 0.92f), MenuColor(TEXT("3a352c")), 1.0f, 14.0f)),
	  CardBrush(Rounded(MenuColor(TEXT("1d1b18")), MenuColor(TEXT("3a352c")), 1.0f, 10.0f)),
	  CardFocusBrush(Rounded(MenuColor(TEXT("1d1b18")), MenuColor(TEXT("f0a050")), 2.5f, 10.0f)),
	  ButtonBrush(Rounded(MenuColor(TEXT("26231f")), MenuColor(TEXT("3a352c")), 1.0f, 9.0f)),
	  ButtonFocusBrush(Rounded(MenuColor(TEXT("26231f")), MenuColor(TEXT("f0a050")), 2.5f, 9.0f)),
	  PrimaryBrush(Rounded(MenuColor(TEXT("b8661c")), MenuColor(TEXT("f0a050")), 1.0f, 9.0f)),
	  PrimaryFocusBrush(Rounded(MenuColor(TEXT("b8661c")), MenuColor(TEXT("ffffff")), 2.5f, 9.0f)),
	  PrimaryDisabledBrush(Rounded(MenuColor(TEXT("3a342c")), MenuColor(TEXT("4a443a")), 1.0f, 9.0f)),
	  RowBrush(Rounded(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f), FLinearColor(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 6.0f)),
	  ChipFocusBrush(Rounded(MenuColor(TEXT("2a2620")), MenuColor(TEXT("f0a050")), 1.5f, 6.0f)),
	  WellBrush(Rounded(MenuColor(TEXT("111111")), MenuColor(TEXT("2a2620")), 1.0f, 8.0f)),
	  ChipBrush(Rounded(MenuColor(TEXT("26231f")), MenuColor(TEXT("3a352c")), 1.0f, 6.0f)),
	  TabBrush(Rounded(MenuColor(TEXT("1d1b18")), MenuColor(TEXT("3a352c")), 1.0f, 8.0f)),
	  TabActiveBrush(Rounded(MenuColor(TEXT("b8661c")), MenuColor(TEXT("f0a050")), 1.0f, 8.0f)),
	  TabActiveFocusBrush(Rounded(MenuColor(TEXT("b8661c")), MenuColor(TEXT("ffffff")), 2.5f, 8.0f)),
	  WhiteBrush(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)),
	  MenuBackdrop(FLinearColor(0.0f, 0.0f, 0.0f, 0.38f)),
	  MenuBackdropLight(FLinearColor(0.0f, 0.0f, 0.0f, 0.18f)),
	  TextColor(MenuColor(TEXT("e8e4dc"))),
	  AccentColor(MenuColor(TEXT("ffb35c"))),
	  MutedColor(MenuColor(TEXT("a59d8f"))),
	  TitleColor(MenuColor(TEXT("ffd29a"))),
	  WarningColor(MenuColor(TEXT("ff7a5c")))
{
}

const FYelkMenuStyle& GetMenuStyle()
{
	static const FYelkMenuStyle Style;
	return Style;
}

TSharedRef<STextBlock> MakeMenuText(const FString& Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface)
{
	return SNew(STextBlock).Text(FText::FromString(Text)).Font(FCoreStyle::GetDefaultFontStyle(Typeface, Size)).ColorAndOpacity(FSlateColor(Colour));
}

FString FYelkFpsSmoother::Next(float DeltaTime)
{
	// Zero or less means no frame time yet. With 0.02 s and then 0.04 s the average goes from 0.02
	// to 0.021, so the text reads 50 fps, then 48 fps.
	Smoothed = Smoothed <= 0.0f ? DeltaTime : Smoothed + (DeltaTime - Smoothed) * 0.05f;
	// Half up: floor(x + 0.5) on the rate.
	const int32 Rate = Smoothed > 1e-5f ? FMath::FloorToInt(1.0 / static_cast<double>(Smoothed) + 0.5) : 0;
	return FString::Printf(TEXT("%d fps"), Rate);
}

TSharedRef<SWidget> MakeFpsCounter()
{
	// The text lambda holds this shared reference, which keeps the smoother alive as long as the
	// text block needs it and gives each counter its own average.
	const TSharedRef<FYelkFpsSmoother> Smoother = MakeShared<FYelkFpsSmoother>();
	// Seen but never hit: the box takes no clicks from the game.
	return SNew(SBox)
		.HAlign(HAlign_Right)
		.VAlign(VAlign_Top)
		.Padding(FMargin(10.0f, 8.0f, 10.0f, 8.0f))
		.Visibility(EVisibility::HitTestInvisible)[SNew(STextBlock)
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 12.0f))
				.ColorAndOpacity(FSlateColor(FLinearColor(1.0f, 0.85f, 0.3f, 1.0f)))
				.Text_Lambda([Smoother]() { return FText::FromString(Smoother->Next(FSlateApplication::Get().GetDeltaTime())); })];
}
