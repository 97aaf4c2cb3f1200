/*
 * Builds the brushes, colours and small text widgets the selection pages draw with. Hex colours go
 * through SelectorColor into linear space, Box and Plain make rounded brushes of them, and the
 * FYelkSelectorStyle constructor fills the table. GetSelectorStyle hands out that one table, from
 * which the badge maker takes its brushes.
 */
#include "Selectors/YelkSelectorStyle.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// FillAlpha thins the fill alone; the outline keeps full alpha, as on ButtonDisabled and
	// BadgeDark.
	FSlateRoundedBoxBrush Box(int32 Fill, float Radius, int32 Outline, float Width, float FillAlpha = 1.0f)
	{
		return FSlateRoundedBoxBrush(SelectorColor(Fill, FillAlpha), Radius, SelectorColor(Outline), Width);
	}

	// A box without an outline. A FillAlpha of 0, as for RingOff, leaves nothing visible.
	FSlateRoundedBoxBrush Plain(int32 Fill, float Radius, float FillAlpha = 1.0f)
	{
		return FSlateRoundedBoxBrush(SelectorColor(Fill, FillAlpha), Radius, FLinearColor(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
	}
}

FLinearColor SelectorColor(int32 Rgb, float Alpha)
{
	// Shifts and masks pick out the bytes: 0xf0a050 gives 240, 160 and 80. Alpha is not part of
	// the sRGB curve, so it is set after the conversion, unchanged.
	FLinearColor Colour = FLinearColor::FromSRGBColor(FColor(static_cast<uint8>((Rgb >> 16) & 0xff), static_cast<uint8>((Rgb >> 8) & 0xff), static_cast<uint8>(Rgb & 0xff)));
	Colour.A = Alpha;
	return Colour;
}

// Each family keeps one corner radius (tiles 12, buttons 9, chips 7, cards 8), so a change of
// state alters fill and outline but not the shape.
FYelkSelectorStyle::FYelkSelectorStyle()
	: PageBackground(SelectorColor(0x0b0a08)),
	  TileNormal(Box(0x1d1b18, 12.0f, 0x3a352c, 1.0f)),
	  TileHover(Box(0x1d1b18, 12.0f, 0xf0a050, 1.0f)),
	  TileCurrent(Box(0x2b2116, 12.0f, 0xf0a050, 2.0f)),
	  TileCurrentFocus(Box(0x2b2116, 12.0f, 0xffffff, 2.5f)),
	  TileFocus(Box(0x1d1b18, 12.0f, 0xffffff, 2.5f)),
	  PanelFrame(Box(0x1b1916, 14.0f, 0x4a4134, 1.0f)),
	  ImageWell(Plain(0x111111, 8.0f)),
	  ViewFrame(Box(0x1a1814, 12.0f, 0x3a352c, 1.0f)),
	  ButtonNormal(Box(0x26231f, 9.0f, 0x3a352c, 1.0f)),
	  ButtonHover(Box(0x322d27, 9.0f, 0xf0a050, 1.0f)),
	  ButtonPrimary(Box(0xb8661c, 9.0f, 0xf0a050, 1.0f)),
	  ButtonPrimaryHover(Box(0xd07a26, 9.0f, 0xffd29a, 1.0f)),
	  ButtonDisabled(Box(0x26231f, 9.0f, 0x3a352c, 1.0f, 0.6f)),
	  ChipNormal(Box(0x1d1b18, 7.0f, 0x3a352c, 1.0f)),
	  ChipHover(Box(0x26231f, 7.0f, 0xf0a050, 1.0f)),
	  ChipSelected(Box(0xb8661c, 7.0f, 0xf0a050, 1.0f)),
	  BadgeAccent(Plain(0xb8661c, 6.0f)),
	  BadgeDark(Box(0x000000, 6.0f, 0x8a7350, 1.0f, 0.72f)),
	  PipOn(Plain(0xf0a050, 2.0f)),
	  PipOff(Plain(0x3d372d, 2.0f)),
	  RingOn(Plain(0xb8661c, 18.0f)),
	  RingOff(Plain(0x000000, 18.0f, 0.0f)),
	  CardNormal(Box(0x4a453d, 8.0f, 0x3a352c, 1.0f)),
	  CardHover(Box(0x575148, 8.0f, 0xf0a050, 1.0f)),
	  CardSelected(Box(0x6a5236, 8.0f, 0xffffff, 2.5f)),
	  RingOn14(Plain(0xb8661c, 14.0f)),
	  RingOff14(Plain(0x000000, 14.0f, 0.0f)),
	  Line(SelectorColor(0x3a352c))
{
}

const FYelkSelectorStyle& GetSelectorStyle()
{
	// Widgets keep plain pointers to these brushes, so the table's address must stay fixed while
	// they live; a function-local static gives that.
	static const FYelkSelectorStyle Style;
	return Style;
}

TSharedRef<STextBlock> MakeSelectorText(const FString& Text, int32 Size, int32 Rgb, const TCHAR* Typeface)
{
	return SNew(STextBlock)
		.Text(FText::FromString(Text))
		.Font(FCoreStyle::GetDefaultFontStyle(Typeface, static_cast<float>(Size)))
		.ColorAndOpacity(FSlateColor(SelectorColor(Rgb)));
}

TSharedRef<SWidget> MakeSelectorBadge(const FString& Text, bool bAccent)
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	return SNew(SBorder)
		.BorderImage(bAccent ? &Style.BadgeAccent : &Style.BadgeDark)
		.Padding(FMargin(7.0f, 2.0f, 7.0f, 2.0f))[MakeSelectorText(Text, 8, bAccent ? 0xffffff : 0xffd29a, TEXT("Bold"))];
}
