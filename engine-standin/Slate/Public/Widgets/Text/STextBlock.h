// STextBlock: a text in one font and colour. Its desired size is the text's
// measured size (FreeType metrics). With AutoWrapText the lines break at
// spaces to fit the width the block was last given; WrapTextAt breaks at a
// fixed width. Lines are justified left, centred or right inside the block.
// A shadow offset and a shadow colour with some opacity draw the glyphs
// once more under the text; with the ellipsis overflow policy a line wider
// than the block is cut and ends in "…" (its desired size stays the whole
// text's, so a cell that has the room shows it all).
#pragma once

#include "Fonts/SlateFontInfo.h"
#include "Layout/Margin.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateColor.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class STextBlock : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(STextBlock)
		: _Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f)), _ColorAndOpacity(FSlateColor(FLinearColor::White)),
		  _Justification(ETextJustify::Left), _AutoWrapText(false), _WrapTextAt(0.0f), _Margin(FMargin(0.0f)), _ShadowOffset(FVector2D::ZeroVector),
		  _ShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f)), _OverflowPolicy(ETextOverflowPolicy::Clip)
	{
	}
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	SLATE_ATTRIBUTE(bool, AutoWrapText)
	SLATE_ATTRIBUTE(float, WrapTextAt)
	SLATE_ATTRIBUTE(FMargin, Margin)
	SLATE_ATTRIBUTE(FVector2D, ShadowOffset)
	SLATE_ATTRIBUTE(FLinearColor, ShadowColorAndOpacity)
	SLATE_ARGUMENT(ETextOverflowPolicy, OverflowPolicy)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	const FText& GetText() const { return BoundText.Get(); }
	void SetText(const TAttribute<FText>& InText) { BoundText = InText; }
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColor) { ColorAndOpacity = InColor; }
	void SetFont(const TAttribute<FSlateFontInfo>& InFont) { Font = InFont; }
	void SetAutoWrapText(const TAttribute<bool>& InAutoWrapText) { AutoWrapText = InAutoWrapText; }
	FSlateFontInfo GetFont() const { return Font.Get(); }
	FLinearColor GetColor() const { return ColorAndOpacity.Get().GetSpecifiedColor(); }
	void SetShadowOffset(const TAttribute<FVector2D>& InShadowOffset) { ShadowOffset = InShadowOffset; }
	void SetShadowColorAndOpacity(const TAttribute<FLinearColor>& InShadowColor) { ShadowColorAndOpacity = InShadowColor; }
	void SetOverflowPolicy(ETextOverflowPolicy InOverflowPolicy) { OverflowPolicy = InOverflowPolicy; }
	FVector2D GetShadowOffset() const { return ShadowOffset.Get(FVector2D::ZeroVector); }
	FLinearColor GetShadowColorAndOpacity() const { return ShadowColorAndOpacity.Get(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f)); }

	// The lines as the block breaks them for its current width.
	TArray<FString> GetWrappedLines() const;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	float GetWrapWidth() const;

	TAttribute<FText> BoundText;
	TAttribute<FSlateFontInfo> Font;
	TAttribute<FSlateColor> ColorAndOpacity;
	TAttribute<ETextJustify::Type> Justification;
	TAttribute<bool> AutoWrapText;
	TAttribute<float> WrapTextAt;
	TAttribute<FMargin> Margin;
	TAttribute<FVector2D> ShadowOffset;
	TAttribute<FLinearColor> ShadowColorAndOpacity;
	ETextOverflowPolicy OverflowPolicy = ETextOverflowPolicy::Clip;
	// The width the block was last painted at, for wrapping to it.
	mutable float LastWidth = 0.0f;
};
