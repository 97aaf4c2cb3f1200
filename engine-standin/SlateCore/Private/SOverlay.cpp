/*
 * Stacks children on top of one another in the same area, each aligned within the whole of it.
 * AddSlot places new slots by z-order, and the order of Slots then decides the order of arranging
 * and painting, with later slots on top. The overlay asks for the largest width and the largest
 * height among its children, using sizes that the prepass has cached. Painting raises the layer
 * from child to child, unlike a box panel, whose children start from the same layer.
 */
#include "Widgets/SOverlay.h"

void SOverlay::Construct(const FArguments& InArgs)
{
	for (const FOverlaySlot& Given : InArgs._Slots)
	{
		FOverlaySlot& Added = AddSlot();
		Added = Given;
		// Copying the given slot can replace the Owner that AddSlot set, so it is restored here.
		Added.Owner = this;
		AttachChild(Added.Widget);
	}
}

SOverlay::FOverlaySlot& SOverlay::AddSlot(int32 ZOrder)
{
	// Without a z-order the slot goes one above the last one, or at 0 in an empty overlay. With
	// slots at 0 and 5, a default slot gets 6 and lands at the end, while an explicit 0 goes in at
	// index 1, after the existing 0.
	if (ZOrder == INDEX_NONE)
	{
		ZOrder = Slots.Num() > 0 ? Slots.Last()->ZOrder + 1 : 0;
	}
	TSharedRef<FOverlaySlot> NewSlot = MakeShared<FOverlaySlot>();
	NewSlot->ZOrder = ZOrder;
	NewSlot->Owner = this;
	// After every slot of the same or a lower z-order.
	int32 Index = 0;
	while (Index < Slots.Num() && Slots[Index]->ZOrder <= ZOrder)
	{
		++Index;
	}
	Slots.Insert(NewSlot, Index);
	return *NewSlot;
}

bool SOverlay::RemoveSlot(const TSharedRef<SWidget>& Widget)
{
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		if (Slots[Index]->Widget == Widget)
		{
			// The parent link is cut before RemoveAt because Widget may be a reference into the
			// very slot being dropped. The search stops at the first match, so the shifted indices
			// are not used again.
			Widget->AssignParentWidget(nullptr);
			Slots.RemoveAt(Index);
			return true;
		}
	}
	return false;
}

void SOverlay::ClearChildren()
{
	for (const TSharedRef<FOverlaySlot>& Slot : Slots)
	{
		Slot->Widget->AssignParentWidget(nullptr);
	}
	Slots.Reset();
}

void SOverlay::AttachChild(const TSharedRef<SWidget>& Child)
{
	// The shared null widget can fill several slots at once and so is given no parent.
	if (DoesSharedInstanceExist() && Child != SNullWidget::NullWidget)
	{
		Child->AssignParentWidget(AsShared());
	}
}

void SOverlay::GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const
{
	for (const TSharedRef<FOverlaySlot>& Slot : Slots)
	{
		OutChildren.Add(Slot->Widget);
	}
}

FVector2D SOverlay::ComputeDesiredSize(float) const
{
	FVector2D Desired = FVector2D::ZeroVector;
	for (const TSharedRef<FOverlaySlot>& Slot : Slots)
	{
		if (!Slot->Widget->GetVisibility().IsCollapsed())
		{
			const FVector2D Size = Slot->Widget->GetDesiredSize() + Slot->SlotPadding.GetDesiredSize();
			// Width and height are maximised separately, so they may come from different children:
			// 100 by 20 and 40 by 60 give 100 by 60.
			Desired = FVector2D(FMath::Max(Desired.X, Size.X), FMath::Max(Desired.Y, Size.Y));
		}
	}
	return Desired;
}

void SOverlay::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	for (const TSharedRef<FOverlaySlot>& Slot : Slots)
	{
		// Collapsed children need no test here, as slots do not push one another along and
		// ArrangeChildren drops them later.
		const FVector2D& Desired = Slot->Widget->GetDesiredSize();
		const FYelkAlignmentResult X = YelkAlignHorizontally(static_cast<float>(Size.X), static_cast<float>(Desired.X), Slot->SlotPadding, Slot->HAlignment);
		const FYelkAlignmentResult Y = YelkAlignVertically(static_cast<float>(Size.Y), static_cast<float>(Desired.Y), Slot->SlotPadding, Slot->VAlignment);
		ArrangedChildren.AddWidget(FArrangedWidget(Slot->Widget, AllottedGeometry.MakeChild(FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size))));
	}
}

int32 SOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren Children;
	ArrangeChildren(AllottedGeometry, Children);
	// Each layer of the overlay lies above everything the one before drew.
	int32 MaxLayer = LayerId;
	for (const FArrangedWidget& Child : Children.GetInternalArray())
	{
		// Starting from layer 4, the first child paints at 5. If it returns 7, the next child
		// starts at 8.
		MaxLayer = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, MaxLayer + 1, InWidgetStyle, bParentEnabled);
	}
	return MaxLayer;
}
