// SImage: a brush drawn at its image size (a colour brush makes a coloured
// block), tinted by ColorAndOpacity.
#pragma once

#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// A leaf widget, so it has no child slots; its whole state is two attributes, each a fixed value
// or a bound getter.
class SImage : public SLeafWidget
{
public:
	// White multiplies to no change, so an unset tint keeps the brush's own colours.
	SLATE_BEGIN_ARGS(SImage) : _Image(nullptr), _ColorAndOpacity(FSlateColor(FLinearColor::White)) {}
	SLATE_ATTRIBUTE(const FSlateBrush*, Image)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	// Replaces the whole attribute, dropping any earlier binding; the tint stays.
	void SetImage(const TAttribute<const FSlateBrush*>& InImage) { Image = InImage; }

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// Non-owning: the supplier must keep the brush alive while this widget can use it.
	TAttribute<const FSlateBrush*> Image;
	TAttribute<FSlateColor> ColorAndOpacity;
};
