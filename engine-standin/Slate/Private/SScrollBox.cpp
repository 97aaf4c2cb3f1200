/*
 * Shows a vertical stack of children through a clipped window that scrolls. The children live in
 * an inner vertical box; arranging moves that box up by the scroll offset, and painting clips it
 * and adds a bar when the content is taller than the window. A request to bring a descendant into
 * view is only stored, and is resolved after a paint, when the descendant's place is known. Tick
 * then moves the offset towards the target if the request asked for animation.
 */
#include "Widgets/Layout/SScrollBox.h"

#include "Brushes/SlateColorBrush.h"

namespace
{
	// An animated scroll closes this share of the remaining distance per
	// second (frame-rate independent enough for a headless window), and
	// snaps once within half a unit.
	constexpr float AnimationRate = 15.0f;
	constexpr float ScrollBarWidth = 4.0f;
	// Room kept free for the bar beside the content, when there is a bar.
	constexpr float ScrollBarGap = 2.0f;
}

void SScrollBox::Construct(const FArguments& InArgs)
{
	SAssignNew(Panel, SVerticalBox);
	for (const FSlot& Given : InArgs._Slots)
	{
		FSlot& Added = Panel->AddSlot();
		// Copying the given slot overwrites Owner as well. The panel's own pointer is saved first
		// and put back before the widget is set through the slot.
		SBoxPanel* Owner = Added.Owner;
		Added = Given;
		Added.Owner = Owner;
		Added.AutoHeight();
		Added[Given.Widget];
	}
	ChildSlot.AttachWidget(Panel.ToSharedRef());
}

SScrollBox::FSlot& SScrollBox::AddSlot()
{
	return Panel->AddSlot().AutoHeight();
}

void SScrollBox::ClearChildren()
{
	Panel->ClearChildren();
}

FVector2D SScrollBox::ComputeDesiredSize(float) const
{
	return Panel->GetDesiredSize();
}

// The largest useful offset: content of 500 in a box of 200 gives 300, and content that fits gives
// 0.
float SScrollBox::GetScrollOffsetOfEnd() const
{
	return FMath::Max(0.0f, static_cast<float>(Panel->GetDesiredSize().Y - GetCachedGeometry().GetLocalSize().Y));
}

float SScrollBox::ClampOffset(float Offset) const
{
	return FMath::Clamp(Offset, 0.0f, GetScrollOffsetOfEnd());
}

void SScrollBox::SetScrollOffset(float NewScrollOffset)
{
	ScrollOffset = ClampOffset(NewScrollOffset);
	// The target moves along and the animation ends, or the next Tick would pull the view back to
	// the old target.
	TargetOffset = ScrollOffset;
	bAnimating = false;
}

void SScrollBox::ScrollDescendantIntoView(const TSharedPtr<SWidget>& WidgetToFind, bool InAnimateScroll, EDescendantScrollDestination InDestination,
	float Padding)
{
	// A new request replaces one still waiting, and a null widget cancels it.
	Request.Widget = WidgetToFind;
	Request.bAnimate = InAnimateScroll;
	Request.Destination = InDestination;
	Request.Padding = Padding;
	Request.bPending = WidgetToFind.IsValid();
}

void SScrollBox::ResolveScrollRequest() const
{
	const TSharedPtr<SWidget> Widget = Request.Widget.Pin();
	// A widget not painted yet leaves the request pending, so it may be made before the descendant
	// has been laid out.
	if (!Request.bPending || !Widget.IsValid() || !Widget->WasPaintedLastFrame())
	{
		return;
	}
	Request.bPending = false;
	// The descendant's place in the content, from where it was just painted.
	const float ViewHeight = static_cast<float>(GetCachedGeometry().GetLocalSize().Y);
	// The painted distance from the box's top already has the scroll taken off, so it is added
	// back. Painted 50 below the top at offset 100, the widget lies at 150 in the content.
	const float Top = static_cast<float>(Widget->GetCachedGeometry().GetAbsolutePosition().Y - GetCachedGeometry().GetAbsolutePosition().Y) + ScrollOffset;
	const float Bottom = Top + static_cast<float>(Widget->GetCachedGeometry().GetLocalSize().Y);
	const float Padding = Request.Padding;
	float Target = ScrollOffset;
	// Example with a view of 200 at offset 100, a widget from 350 to 380 and no padding: top gives
	// 350, centre 265, bottom 180. The default case also gives 180, as 380 lies below the view's
	// end at 300.
	switch (Request.Destination)
	{
	case EDescendantScrollDestination::TopOrLeft:
		Target = Top - Padding;
		break;
	case EDescendantScrollDestination::Center:
		Target = (Top + Bottom) * 0.5f - ViewHeight * 0.5f;
		break;
	case EDescendantScrollDestination::BottomOrRight:
		Target = Bottom + Padding - ViewHeight;
		break;
	default:
		// Only as far as needed: above the window to its top, below it to its bottom.
		if (Top - Padding < ScrollOffset)
		{
			Target = Top - Padding;
		}
		else if (Bottom + Padding > ScrollOffset + ViewHeight)
		{
			Target = Bottom + Padding - ViewHeight;
		}
		break;
	}
	TargetOffset = ClampOffset(Target);
	bAnimating = Request.bAnimate && TargetOffset != ScrollOffset;
	if (!Request.bAnimate)
	{
		// The children of this paint are already placed, so the jump shows from the next
		// arrangement on.
		ScrollOffset = TargetOffset;
	}
}

void SScrollBox::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	if (!bAnimating)
	{
		return;
	}
	// A frame of 0.02 s closes 0.3 of the gap, 30 of 100. The cap of 1 makes a long frame land on
	// the target instead of passing it.
	const float Step = FMath::Min(1.0f, InDeltaTime * AnimationRate);
	ScrollOffset += (TargetOffset - ScrollOffset) * Step;
	if (FMath::Abs(TargetOffset - ScrollOffset) < 0.5f)
	{
		ScrollOffset = TargetOffset;
		bAnimating = false;
	}
}

void SScrollBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	const float ContentHeight = FMath::Max(static_cast<float>(Panel->GetDesiredSize().Y), static_cast<float>(Size.Y));
	// Clamped again because the content may have shrunk since the offset was stored. Only the
	// local copy is corrected.
	const float Offset = FMath::Clamp(ScrollOffset, 0.0f, FMath::Max(0.0f, ContentHeight - static_cast<float>(Size.Y)));
	// Content taller than the box leaves the bar its own strip at the right.
	const bool bBar = Panel->GetDesiredSize().Y > Size.Y;
	const double Width = FMath::Max(0.0, Size.X - (bBar ? ScrollBarWidth + ScrollBarGap : 0.0f));
	ArrangedChildren.AddWidget(FArrangedWidget(Panel.ToSharedRef(), AllottedGeometry.MakeChild(FVector2D(0.0, -Offset), FVector2D(Width, ContentHeight))));
}

int32 SScrollBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	OutDrawElements.PushClip(FSlateClippingZone(AllottedGeometry));
	const int32 MaxLayer = SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	OutDrawElements.PopClip();
	// Must follow the children's paint, which gives the geometry the request is measured from.
	ResolveScrollRequest();

	// The bar: the window's share of the content, at its place.
	const float ViewHeight = static_cast<float>(AllottedGeometry.GetLocalSize().Y);
	const float ContentHeight = static_cast<float>(Panel->GetDesiredSize().Y);
	if (ContentHeight <= ViewHeight || ViewHeight <= 0.0f)
	{
		return MaxLayer;
	}
	static const FSlateColorBrush BarBrush(FLinearColor(1.0f, 1.0f, 1.0f, 0.25f));
	// With a view of 200 and content of 800 the thumb is 50 high. At offset 400 it starts at 100,
	// and at the end, 600, it starts at 150 and touches the bottom.
	const float ThumbHeight = ViewHeight * ViewHeight / ContentHeight;
	const float ThumbTop = ScrollOffset / ContentHeight * ViewHeight;
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(MaxLayer + 1),
		AllottedGeometry.ToPaintGeometry(FVector2D(AllottedGeometry.GetLocalSize().X - ScrollBarWidth, ThumbTop), FVector2D(ScrollBarWidth, ThumbHeight)),
		&BarBrush);
	return MaxLayer + 1;
}

FReply SScrollBox::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const float Before = ScrollOffset;
	// Wheel up (positive) shows what lies above.
	SetScrollOffset(ScrollOffset - MouseEvent.GetWheelDelta() * WheelScrollAmount);
	// At either end nothing moves and the wheel stays unhandled, so a scroll box further out can
	// take it.
	return ScrollOffset != Before ? FReply::Handled() : FReply::Unhandled();
}
