// SYelkBar: the controls page's live bar of one input (steering, throttle,
// brake, handbrake): a faint track with the value's fill in the accent
// colour; a centred bar fills from its middle and shows the centre line.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class YELKRALLYUE_API SYelkBar : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkBar) : _Value(0.0f), _bCentered(false) {}
	SLATE_ATTRIBUTE(float, Value)
	SLATE_ARGUMENT(bool, bCentered)
	SLATE_END_ARGS()

	~SYelkBar() override;
	void Construct(const FArguments& InArgs);

protected:
	// Always 120 x 10.
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	TAttribute<float> Value;
	bool bCentered = false;
};
