// SSpacer: empty room of a given size.
#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// The size is an attribute read whenever the desired size is asked for, so a bound one can change
// later.
class SSpacer : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SSpacer) : _Size(FVector2D::ZeroVector) {}
	SLATE_ATTRIBUTE(FVector2D, Size)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs) { Size = InArgs._Size; }

protected:
	FVector2D ComputeDesiredSize(float) const override { return Size.Get(); }
	int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&,
		bool) const override
	{
		// Hands back the layer it was given, as nothing was drawn on it.
		return LayerId;
	}

private:
	TAttribute<FVector2D> Size;
};
