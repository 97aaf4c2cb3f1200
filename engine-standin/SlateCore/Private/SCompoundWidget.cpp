/*
 * Gives a widget a single padded, aligned child slot and forwards its layout to it.
 * FYelkSingleSlot holds the child and does the measuring and placing, while SCompoundWidget
 * exposes that child to the prepass, arrange and paint passes of SWidget. The child's desired size
 * has to be computed before the slot is measured or arranged, which SlatePrepass does by visiting
 * children first.
 */
#include "Widgets/SCompoundWidget.h"

// Starting with the null widget means Widget refers to a real object from the outset, so the
// layout code needs no null check.
FYelkSingleSlot::FYelkSingleSlot(SWidget& InOwner) : SlotPadding(FMargin(0.0f)), Owner(InOwner), Widget(SNullWidget::NullWidget) {}

void FYelkSingleSlot::AttachWidget(const TSharedRef<SWidget>& InWidget)
{
	Widget = InWidget;
	// The owner is made by SNew before its Construct fills the slot, so it
	// is already shared.
	if (Owner.DoesSharedInstanceExist() && InWidget != SNullWidget::NullWidget)
	{
		InWidget->AssignParentWidget(Owner.AsShared());
	}
}

FVector2D FYelkSingleSlot::GetDesiredSize() const
{
	// A collapsed child drops the padding too, so an otherwise empty compound widget asks for no
	// room.
	if (Widget->GetVisibility().IsCollapsed())
	{
		return FVector2D::ZeroVector;
	}
	return Widget->GetDesiredSize() + SlotPadding.Get().GetDesiredSize();
}

void FYelkSingleSlot::Arrange(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	// The padding is an attribute, so it is read once here and both axes use the same value.
	const FMargin Padding = SlotPadding.Get();
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	const FVector2D& Desired = Widget->GetDesiredSize();
	const FYelkAlignmentResult X = YelkAlignHorizontally(static_cast<float>(Size.X), static_cast<float>(Desired.X), Padding, HAlignment);
	const FYelkAlignmentResult Y = YelkAlignVertically(static_cast<float>(Size.Y), static_cast<float>(Desired.Y), Padding, VAlignment);
	// The child is added even when collapsed; SWidget::ArrangeChildren filters it out afterwards.
	ArrangedChildren.AddWidget(FArrangedWidget(Widget, AllottedGeometry.MakeChild(FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size))));
}

void SCompoundWidget::GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const
{
	OutChildren.Add(ChildSlot.GetWidget());
}

FVector2D SCompoundWidget::ComputeDesiredSize(float) const
{
	return ChildSlot.GetDesiredSize();
}

void SCompoundWidget::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	ChildSlot.Arrange(AllottedGeometry, ArrangedChildren);
}

int32 SCompoundWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren Children;
	ArrangeChildren(AllottedGeometry, Children);
	return PaintArrangedChildren(Args, Children, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}
