/*
 * Draws a render target, or a caption in its place, inside a centred frame, and turns a
 * primary-button drag into movement deltas for a callback. The press sets bDragging and captures
 * the mouse, each move while the flag is set hands its cursor delta to OnDrag, and the release
 * clears both. Painting only reads what the owner has set: the target, bHasModel and Caption.
 */
#include "Selectors/YelkCarView.h"

#include "Input/YelkMouseInput.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "InputCoreTypes.h"
#include "Rendering/DrawElements.h"
#include "Selectors/YelkSelectorStyle.h"
#include "Styling/CoreStyle.h"

void SYelkCarView::Construct(const FArguments& InArgs, TFunction<void(float, float)> InOnDrag)
{
	OnDrag = MoveTemp(InOnDrag);
	TargetBrush.DrawAs = ESlateBrushDrawType::Image;
}

void SYelkCarView::SetRenderTarget(UTextureRenderTarget2D* Target)
{
	RenderTarget = Target;
	// After a null target the brush still refers to the earlier one, but RenderTarget is null
	// then, so OnPaint does not draw that brush.
	if (Target != nullptr)
	{
		TargetBrush.DrawAs = ESlateBrushDrawType::Image;
		TargetBrush.SetResourceObject(Target);
		TargetBrush.SetImageSize(FVector2D(Target->SizeX, Target->SizeY));
	}
}

FReply SYelkCarView::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!IsPrimaryButton(MouseEvent))
	{
		return FReply::Unhandled();
	}
	bDragging = true;
	// Capture keeps the moves and the release coming here once the pointer leaves the view;
	// without it a release elsewhere would leave bDragging set.
	FReply Reply = FReply::Handled().CaptureMouse(AsShared());
	if (const TSharedPtr<SWidget> Page = OwnerPage.Pin())
	{
		Reply.SetUserFocus(Page.ToSharedRef());
	}
	return Reply;
}

FReply SYelkCarView::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging || !IsPrimaryButton(MouseEvent))
	{
		return FReply::Unhandled();
	}
	bDragging = false;
	return FReply::Handled().ReleaseMouseCapture();
}

FReply SYelkCarView::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging)
	{
		return FReply::Unhandled();
	}
	if (OnDrag)
	{
		const FVector2D Delta = MouseEvent.GetCursorDelta();
		OnDrag(static_cast<float>(Delta.X), static_cast<float>(Delta.Y));
	}
	return FReply::Handled();
}

int32 SYelkCarView::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The largest 14:9 frame that fits, centred.
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	// M is one unit of the ratio: a 700 × 300 area gives min(33.3, 50) = 33.3, so a frame of about
	// 467 × 300 with some 117 free on either side.
	const double M = FMath::Min(Size.Y / 9.0, Size.X / 14.0);
	const FVector2D Frame(14.0 * M, 9.0 * M);
	const FVector2D Corner((Size.X - Frame.X) / 2.0, (Size.Y - Frame.Y) / 2.0);
	const FSlateBrush& FrameBrush = GetSelectorStyle().ViewFrame;
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId), AllottedGeometry.ToPaintGeometry(Corner, Frame), &FrameBrush,
		ESlateDrawEffect::None, FrameBrush.TintColor.GetSpecifiedColor());
	// The picture is inset by 2 on every side, so the frame's outline stays visible. The weak
	// pointer also covers a target destroyed since it was set.
	if (RenderTarget.IsValid() && bHasModel)
	{
		// Drawn opaque: the capture leaves no meaningful alpha.
		FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId + 1),
			AllottedGeometry.ToPaintGeometry(Corner + FVector2D(2.0, 2.0), Frame - FVector2D(4.0, 4.0)), &TargetBrush, ESlateDrawEffect::None,
			FLinearColor::White);
	}
	else if (!Caption.IsEmpty())
	{
		FSlateDrawElement::MakeText(OutDrawElements, static_cast<uint32>(LayerId + 1),
			AllottedGeometry.ToPaintGeometry(Corner + FVector2D(20.0, Frame.Y / 2.0 - 10.0), FVector2D(Frame.X - 40.0, 30.0)), Caption,
			FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 12.0f), ESlateDrawEffect::None, SelectorColor(0x8d877c));
	}
	return LayerId + 1;
}
