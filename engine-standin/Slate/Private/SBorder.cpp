/*
 * Paints one brush as a box behind a single child: Construct stores the arguments and fills the
 * slot, and each paint emits the box at the incoming layer, then hands the child the next one.
 */
#include "Widgets/Layout/SBorder.h"

void SBorder::Construct(const FArguments& InArgs)
{
	BorderImage = InArgs._BorderImage;
	BorderBackgroundColor = InArgs._BorderBackgroundColor;
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding);
	if (InArgs._Content.IsValid())
	{
		ChildSlot.AttachWidget(InArgs._Content.ToSharedRef());
	}
}

int32 SBorder::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Image and colour are read through Get() at every paint, so a bound attribute can change the
	// look without rebuilding the widget.
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId), AllottedGeometry.ToPaintGeometry(), BorderImage.Get(),
		ESlateDrawEffect::None, BorderBackgroundColor.Get().GetSpecifiedColor());
	// The content lies above the border's own box.
	return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
}
