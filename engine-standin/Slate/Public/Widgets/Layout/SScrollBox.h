// SScrollBox: a column of slots taller than the room it has; it shows a
// window onto them at its scroll offset and clips the rest. A descendant can
// be scrolled into view, at once or animated (the offset then eases towards
// its target over the following frames). When the content is taller than
// the box, a thin bar in a strip of its own at the right shows the window's
// place. The mouse wheel does not scroll it.
#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SCompoundWidget.h"

class SScrollBox : public SCompoundWidget
{
public:
	// Slots of a scroll box stack like automatic slots of a vertical box.
	using FSlot = SBoxPanel::FSlot;

	SLATE_BEGIN_ARGS(SScrollBox) {}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_END_ARGS()

	static FSlot Slot()
	{
		FSlot NewSlot;
		NewSlot.AutoHeight();
		return NewSlot;
	}

	void Construct(const FArguments& InArgs);

	FSlot& AddSlot();
	void ClearChildren();

	// Scrolls so that WidgetToFind, a descendant, lies inside the box with
	// Padding to spare at the edge it is nearer to. The request is carried
	// out once the box has painted the descendant (at the end of its next
	// paint), so it works for a box that was just built.
	void ScrollDescendantIntoView(const TSharedPtr<SWidget>& WidgetToFind, bool InAnimateScroll = true,
		EDescendantScrollDestination InDestination = EDescendantScrollDestination::IntoView, float Padding = 0.0f);
	void SetScrollOffset(float NewScrollOffset);
	float GetScrollOffset() const { return ScrollOffset; }
	// The offset an animated scroll is heading for.
	float GetDesiredScrollOffset() const { return TargetOffset; }
	float GetScrollOffsetOfEnd() const;
	void ScrollToStart() { SetScrollOffset(0.0f); }
	// To the end as the last layout measured it.
	void ScrollToEnd() { SetScrollOffset(GetScrollOffsetOfEnd()); }

	bool ClipsChildren() const override { return true; }
	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	// A wheel notch scrolls WheelScrollAmount units; handled while the box can move that way.
	FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	static constexpr float WheelScrollAmount = 48.0f;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	float ClampOffset(float Offset) const;
	void ResolveScrollRequest() const;

	TSharedPtr<SVerticalBox> Panel;
	mutable float ScrollOffset = 0.0f;
	mutable float TargetOffset = 0.0f;
	mutable bool bAnimating = false;

	// The scroll-into-view request waiting for the next paint.
	struct FScrollRequest
	{
		TWeakPtr<SWidget> Widget;
		bool bAnimate = true;
		EDescendantScrollDestination Destination = EDescendantScrollDestination::IntoView;
		float Padding = 0.0f;
		bool bPending = false;
	};
	mutable FScrollRequest Request;
};
