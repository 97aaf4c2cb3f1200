/*
 * Feeds mouse and finger input to the touch zones and draws the result. Each handler turns its
 * event into a pointer id and calls PointerDown, PointerMove or PointerUp, which let Pointers
 * update the TouchState shared through FYelkInputConfig. OnPaint reads that same record and
 * Pointers, so the picture follows the input without a copy of its own. ShowTouchPad creates and
 * removes the widget and resets the record along with it.
 */
#include "Input/YelkTouchPad.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Fonts/FontMeasure.h"
#include "Styling/CoreStyle.h"
#include "Input/YelkInputConfig.h"
#include "Input/YelkTouchPaint.h"

TSharedPtr<SYelkTouchPad> GYelkTouchPad;

namespace
{
	constexpr int32 TouchPadZOrder = 10;
	// Written out rather than FLinearColor::White, which may not be made yet
	// when this file's statics are.
	const FSlateRoundedBoxBrush WhiteRounded(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f), 8.0f);
}

void ShowTouchPad(UWorld* World, bool bShow)
{
	UGameViewportClient* Viewport = GEngine != nullptr ? GEngine->GameViewport : nullptr;
	// Showing always starts afresh: the old pad goes, and with it every
	// steering, pedal and button it held.
	if (GYelkTouchPad.IsValid() && Viewport != nullptr)
	{
		Viewport->RemoveViewportWidgetContent(GYelkTouchPad.ToSharedRef());
	}
	// Dropped even without a viewport, so the global never keeps a pad from before this call.
	GYelkTouchPad.Reset();
	// A reference, so the assignment below resets the shared record itself and not a copy.
	FYelkTouchState& State = FYelkInputConfig::Get().TouchState;
	State = FYelkTouchState();
	if (!bShow || Viewport == nullptr)
	{
		return;
	}
	GYelkTouchPad = SNew(SYelkTouchPad);
	Viewport->AddViewportWidgetContent(GYelkTouchPad.ToSharedRef(), TouchPadZOrder);
	State.bActive = true;
}

// One entry for each zone and a last one for the knob; a further zone needs a further entry.
SYelkTouchPad::SYelkTouchPad()
	: Brushes { WhiteRounded, WhiteRounded, WhiteRounded, WhiteRounded, WhiteRounded, WhiteRounded, WhiteRounded, WhiteRounded }
{
}

void SYelkTouchPad::Construct(const FArguments& InArgs)
{
}

FVector2D SYelkTouchPad::ComputeDesiredSize(float) const
{
	return FVector2D(1280.0, 720.0);
}

FReply SYelkTouchPad::PointerDown(int32 PointerId, const FGeometry& MyGeometry, const FVector2D& ScreenPosition)
{
	const FVector2D Size = MyGeometry.GetLocalSize();
	// The zones are laid out from the widget's local size, so the position has to be in local
	// units too.
	if (!Pointers.PointerDown(PointerId, MyGeometry.AbsoluteToLocal(ScreenPosition), static_cast<float>(Size.X), static_cast<float>(Size.Y),
			FYelkInputConfig::Get().TouchState))
	{
		return FReply::Unhandled();
	}
	// Capture keeps the moves and the release coming to this widget even when the pointer leaves
	// it.
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SYelkTouchPad::PointerMove(int32 PointerId, const FGeometry& MyGeometry, const FVector2D& ScreenPosition)
{
	const bool bHeld = Pointers.PointerMove(PointerId, MyGeometry.AbsoluteToLocal(ScreenPosition), static_cast<float>(MyGeometry.GetLocalSize().Y),
		FYelkInputConfig::Get().TouchState);
	return bHeld ? FReply::Handled() : FReply::Unhandled();
}

FReply SYelkTouchPad::PointerUp(int32 PointerId)
{
	if (!Pointers.PointerUp(PointerId, FYelkInputConfig::Get().TouchState))
	{
		return FReply::Unhandled();
	}
	FReply Reply = FReply::Handled();
	// Capture is kept while another pointer is down: with one finger steering and one on the
	// pedals, lifting the first must not cut off the second.
	if (!Pointers.HasActivePointers())
	{
		Reply.ReleaseMouseCapture();
	}
	return Reply;
}

FReply SYelkTouchPad::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Fingers come through the touch handlers; their mouse echo is ignored.
	if (MouseEvent.IsTouchEvent() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	return PointerDown(MousePointerId, MyGeometry, MouseEvent.GetScreenSpacePosition());
}

FReply SYelkTouchPad::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Another button's release must not end a press the left button still holds.
	if (MouseEvent.IsTouchEvent() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	return PointerUp(MousePointerId);
}

FReply SYelkTouchPad::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.IsTouchEvent())
	{
		return FReply::Unhandled();
	}
	// No button is checked here: moves without a press come through too, and Pointers decides
	// whether the mouse holds a zone.
	return PointerMove(MousePointerId, MyGeometry, MouseEvent.GetScreenSpacePosition());
}

FReply SYelkTouchPad::OnTouchStarted(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent)
{
	// Finger 0 becomes 100 and finger 1 becomes 101, so neither can share id 0 with the mouse.
	return PointerDown(FingerPointerBase + static_cast<int32>(InTouchEvent.GetPointerIndex()), MyGeometry, InTouchEvent.GetScreenSpacePosition());
}

FReply SYelkTouchPad::OnTouchMoved(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent)
{
	return PointerMove(FingerPointerBase + static_cast<int32>(InTouchEvent.GetPointerIndex()), MyGeometry, InTouchEvent.GetScreenSpacePosition());
}

FReply SYelkTouchPad::OnTouchEnded(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent)
{
	return PointerUp(FingerPointerBase + static_cast<int32>(InTouchEvent.GetPointerIndex()));
}

int32 SYelkTouchPad::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const FYelkTouchPaint Paint =
		BuildTouchPaint(static_cast<float>(Size.X), static_cast<float>(Size.Y), LayerId, FYelkInputConfig::Get().TouchState, Pointers);
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), static_cast<float>(Paint.FontSize));
	const TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	int32 BoxIndex = 0;
	for (const FYelkTouchPaintItem& Item : Paint.Items)
	{
		const uint32 Layer = static_cast<uint32>(Item.Layer);
		switch (Item.Kind)
		{
		case EYelkTouchPaintKind::Box:
		{
			// The zones' boxes come in table order, one per zone.
			FSlateRoundedBoxBrush& Brush = Brushes[FMath::Min(BoxIndex++, YelkNumTouchZones - 1)];
			// Each zone has its own brush, so setting one radius leaves the others alone. The
			// index stops short of the last brush, which is the knob's.
			Brush.OutlineSettings.CornerRadii = FVector4(Item.CornerRadius, Item.CornerRadius, Item.CornerRadius, Item.CornerRadius);
			FSlateDrawElement::MakeBox(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(Item.Position, Item.Size), &Brush, ESlateDrawEffect::None,
				Item.Tint);
			break;
		}
		case EYelkTouchPaintKind::Knob:
		{
			FSlateRoundedBoxBrush& Knob = Brushes[YelkNumTouchZones];
			const double Radius = Item.Size.Y * 0.5;
			Knob.OutlineSettings.CornerRadii = FVector4(Radius, Radius, Radius, Radius);
			FSlateDrawElement::MakeBox(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(Item.Position, Item.Size), &Knob, ESlateDrawEffect::None,
				Item.Tint);
			break;
		}
		case EYelkTouchPaintKind::Bar:
			FSlateDrawElement::MakeBox(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(Item.Position, Item.Size),
				FCoreStyle::Get().GetBrush(TEXT("WhiteBrush")), ESlateDrawEffect::None, Item.Tint);
			break;
		case EYelkTouchPaintKind::Text:
		{
			// Centred on the item's box by the text's measured size.
			const FVector2D TextSize = Measure->Measure(Item.Text, Font);
			// The item's box is only an estimate of the text's size: in a box 80 wide, text
			// measuring 60 starts 10 in, and text wider than the box overhangs both sides equally.
			const FVector2D Position = Item.Position + (Item.Size - TextSize) * 0.5;
			FSlateDrawElement::MakeText(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(Position, TextSize), Item.Text, Font,
				ESlateDrawEffect::None, Item.Tint);
			break;
		}
		}
	}
	// Tells Slate how far up this widget's layers reach, so that later content can be put above
	// them.
	return Paint.MaxLayer;
}
