// STextBlock: a text in one font and colour. Its desired size is the text's
// measured size (FreeType metrics). With AutoWrapText the lines break at
// spaces to fit the width the block was last given; WrapTextAt breaks at a
// fixed width. Lines are justified left, centred or right inside the block.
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
		  _Justification(ETextJustify::Left), _AutoWrapText(false), _WrapTextAt(0.0f), _Margin(FMargin(0.0f))
	{
	}
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	SLATE_ATTRIBUTE(bool, AutoWrapText)
	SLATE_ATTRIBUTE(float, WrapTextAt)
	SLATE_ATTRIBUTE(FMargin, Margin)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	const FText& GetText() const { return BoundText.Get(); }
	void SetText(const TAttribute<FText>& InText) { BoundText = InText; }
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColor) { ColorAndOpacity = InColor; }
	void SetFont(const TAttribute<FSlateFontInfo>& InFont) { Font = InFont; }
	void SetAutoWrapText(const TAttribute<bool>& InAutoWrapText) { AutoWrapText = InAutoWrapText; }
	FSlateFontInfo GetFont() const { return Font.Get(); }
	FLinearColor GetColor() const { return ColorAndOpacity.Get().GetSpecifiedColor(); }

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
	// The width the block was last painted at, for wrapping to it.
	mutable float LastWidth = 0.0f;
};
