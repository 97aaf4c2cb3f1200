/*
 * Provides the shared placeholder for empty slots: a leaf widget that asks for no room, draws
 * nothing and uses up no layer.
 */
#include "Widgets/SNullWidget.h"

#include "Widgets/SLeafWidget.h"

namespace
{
	class SStandinNullWidget : public SLeafWidget
	{
	protected:
		FVector2D ComputeDesiredSize(float) const override { return FVector2D::ZeroVector; }
		int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&,
			bool) const override
		{
			return LayerId;
		}
	};
}

TSharedRef<SWidget> SNullWidget::NullWidget = MakeShared<SStandinNullWidget>();
