/*
 * Supplies the debug panel's shared colours, brushes and font from one constant object built on
 * first use.
 */
#include "Debug/YelkDebugPalette.h"

#include "Styling/CoreStyle.h"

namespace
{
	FLinearColor Srgb(const TCHAR* Hex, float Alpha = 1.0f)
	{
		// The hex digits are sRGB while FLinearColor is linear. Six digits decode as opaque, so
		// the alpha is set afterwards.
		FLinearColor Colour = FLinearColor::FromSRGBColor(FColor::FromHex(FString(Hex)));
		Colour.A = Alpha;
		return Colour;
	}

	const FLinearColor Clear(0.0f, 0.0f, 0.0f, 0.0f);
}

FYelkDebugPalette::FYelkDebugPalette()
	: PanelBrush(Srgb(TEXT("14120f"), 0.93f), 10.0f, Srgb(TEXT("3a352c")), 1.0f),
	  TitleBarBrush(Srgb(TEXT("2a2620")), 8.0f, Srgb(TEXT("3a352c")), 1.0f),
	  RowBrush(Clear, 5.0f, Clear, 1.0f),
	  SelectedRowBrush(Srgb(TEXT("2a2620")), 5.0f, Srgb(TEXT("f0a050")), 1.5f),
	  ButtonBrush(Srgb(TEXT("26231f")), 5.0f, Srgb(TEXT("4a443a")), 1.0f),
	  TextColour(Srgb(TEXT("e8e4dc"))),
	  AccentColour(Srgb(TEXT("ffb35c"))),
	  MutedColour(Srgb(TEXT("a59d8f"))),
	  TitleColour(Srgb(TEXT("ffd29a")))
{
}

const FYelkDebugPalette& FYelkDebugPalette::Get()
{
	// Widgets keep the address of these brushes, as the title bar does, so the object must outlive
	// them.
	static const FYelkDebugPalette Palette;
	return Palette;
}

FSlateFontInfo FYelkDebugPalette::Font(const TCHAR* Typeface, float Size)
{
	return FCoreStyle::GetDefaultFontStyle(Typeface, Size);
}
