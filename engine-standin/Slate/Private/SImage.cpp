/*
 * Draws one brush over the whole widget, tinted by a colour attribute, and asks for the brush's
 * own image size as its desired size.
 */
#include "Widgets/Images/SImage.h"

void SImage::Construct(const FArguments& InArgs)
{
	Image = InArgs._Image;
	ColorAndOpacity = InArgs._ColorAndOpacity;
}

FVector2D SImage::ComputeDesiredSize(float) const
{
	const FSlateBrush* Brush = Image.Get();
	// Without a brush the image asks for no room instead of reading through a null pointer.
	return Brush != nullptr ? Brush->ImageSize : FVector2D::ZeroVector;
}

int32 SImage::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId), AllottedGeometry.ToPaintGeometry(), Image.Get(), ESlateDrawEffect::None,
		ColorAndOpacity.Get().GetSpecifiedColor());
	return LayerId;
}
