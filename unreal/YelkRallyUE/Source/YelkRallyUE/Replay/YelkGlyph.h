// SYelkGlyph: the transport symbols of the replay bar drawn as shapes (a
// triangle of vertical lines, a filled bar), so they need no font or image.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

enum class EYelkGlyph : uint8
{
	Start = 0,
	Back = 1,
	StepBack = 2,
	Play = 3,
	Pause = 4,
	StepForward = 5,
	Forward = 6,
	End = 7,
};

class YELKRALLYUE_API SYelkGlyph : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkGlyph) : _Glyph(EYelkGlyph::Play) {}
	SLATE_ATTRIBUTE(EYelkGlyph, Glyph)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs) { Glyph = InArgs._Glyph; }

	TAttribute<EYelkGlyph> Glyph;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(26.0, 18.0); }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
		int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};

// A glyph with a fixed symbol.
YELKRALLYUE_API TSharedRef<SYelkGlyph> MakeGlyph(EYelkGlyph Glyph);
