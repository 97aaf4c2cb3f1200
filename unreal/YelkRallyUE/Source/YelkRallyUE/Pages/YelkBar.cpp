/*
 * Paints a bar as up to three boxes: a track over the whole widget, the value's fill above it and,
 * when centred, a line at the middle. The value is an attribute read again at each paint, so a
 * bound one needs no call to update the bar. ComputeBarFill does the arithmetic and tells whether
 * there is a fill to draw.
 */
#include "Pages/YelkBar.h"

#include "Styling/CoreStyle.h"
#include "Pages/YelkBarFill.h"
#include "Pages/YelkControlsStyle.h"

SYelkBar::~SYelkBar() = default;

void SYelkBar::Construct(const FArguments& InArgs)
{
	Value = InArgs._Value;
	bCentered = InArgs._bCentered;
}

FVector2D SYelkBar::ComputeDesiredSize(float) const
{
	// Only the size asked for: OnPaint scales to the geometry it is given, so a wider slot gives a
	// longer bar.
	return FVector2D(120.0, 10.0);
}

int32 SYelkBar::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	// The track.
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId), AllottedGeometry.ToPaintGeometry(), &Style.BarBrush,
		ESlateDrawEffect::None, FLinearColor(0.5f, 0.5f, 0.5f, 0.25f));
	// The fill, from the middle or from the left.
	const FYelkBarFill Fill = ComputeBarFill(Value.Get(0.0f), bCentered, static_cast<float>(Size.X));
	if (Fill.bDraw)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId + 1),
			AllottedGeometry.ToPaintGeometry(FVector2D(Fill.X, 0.0), FVector2D(Fill.Width, Size.Y)), &Style.BarBrush, ESlateDrawEffect::None,
			FYelkControlsStyle::Accent);
	}
	// The centre line of a centred bar.
	if (bCentered)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId + 1),
			AllottedGeometry.ToPaintGeometry(FVector2D(Size.X * 0.5, 0.0), FVector2D(1.0, Size.Y)), FCoreStyle::Get().GetBrush(TEXT("WhiteBrush")),
			ESlateDrawEffect::None, FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	}
	// The highest layer the bar may use, returned even when neither fill nor line was drawn, so
	// what is painted next starts from a steady layer.
	return LayerId + 1;
}
