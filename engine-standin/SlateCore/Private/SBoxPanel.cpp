/*
 * Lays children out one after another along the axis that Orientation picks, and reports the size
 * needed to hold them. Desired sizes must be current first: SWidget::SlatePrepass measures the
 * children, and both ComputeDesiredSize and OnArrangeChildren then read those cached sizes.
 * Arranging goes over the slots twice, once to total the fixed room and the fill coefficients, and
 * once to place the children. Painting arranges afresh from the geometry it is given and draws the
 * children from a common starting layer.
 */
#include "Widgets/SBoxPanel.h"

namespace
{
	// Along and Across let one layout routine serve both orientations. For a size of (30, 10) a
	// horizontal box gets 30 along and 10 across, and a vertical box gets the reverse.
	float Along(const FVector2D& V, bool bHorizontal) { return static_cast<float>(bHorizontal ? V.X : V.Y); }
	float Across(const FVector2D& V, bool bHorizontal) { return static_cast<float>(bHorizontal ? V.Y : V.X); }

	// A slot's share of the box along its axis, before padding: its child's
	// desired size, capped by MaxSize when one is set.
	float DesiredAlong(const SBoxPanel::FSlot& Slot, bool bHorizontal)
	{
		const float Desired = Along(Slot.Widget->GetDesiredSize(), bHorizontal);
		return Slot.MaxSize > 0.0f ? FMath::Min(Desired, Slot.MaxSize) : Desired;
	}
}

SBoxPanel::FSlot& SBoxPanel::AddSlot()
{
	// Each slot is a shared object of its own, so the returned reference survives growth of Slots
	// and stays good until the slot is dropped, as ClearChildren does. No parent is assigned here,
	// since the caller has yet to fill in the widget.
	TSharedRef<FSlot> NewSlot = MakeShared<FSlot>();
	NewSlot->Owner = this;
	Slots.Add(NewSlot);
	return *NewSlot;
}

void SBoxPanel::ConstructSlots(const TArray<FSlot>& InSlots)
{
	for (const FSlot& Given : InSlots)
	{
		FSlot& Added = AddSlot();
		Added = Given;
		// The copy can overwrite the Owner that AddSlot set, so it is set again before the child
		// is attached.
		Added.Owner = this;
		AttachChild(Added.Widget);
	}
}

void SBoxPanel::ClearChildren()
{
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		// Children may outlive the panel's slots through other references, so their parent link is
		// cut before the slots go.
		Entry->Widget->AssignParentWidget(nullptr);
	}
	Slots.Reset();
}

void SBoxPanel::AttachChild(const TSharedRef<SWidget>& Child)
{
	// AsShared needs a shared owner to exist already. The null widget is one object standing in
	// many slots, so no single panel may become its parent.
	if (DoesSharedInstanceExist() && Child != SNullWidget::NullWidget)
	{
		Child->AssignParentWidget(AsShared());
	}
}

void SBoxPanel::GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const
{
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		OutChildren.Add(Entry->Widget);
	}
}

FVector2D SBoxPanel::ComputeDesiredSize(float) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	float SumAlong = 0.0f;
	float MaxAcross = 0.0f;
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		// A collapsed child gives up its padding as well as its size, so no gap is left where it
		// stood.
		if (Entry->Widget->GetVisibility().IsCollapsed())
		{
			continue;
		}
		SumAlong += DesiredAlong(*Entry, bHorizontal) + Entry->SlotPadding.GetTotalSpaceAlong(bHorizontal);
		MaxAcross = FMath::Max(MaxAcross, Across(Entry->Widget->GetDesiredSize(), bHorizontal) + Entry->SlotPadding.GetTotalSpaceAlong(!bHorizontal));
	}
	return bHorizontal ? FVector2D(SumAlong, MaxAcross) : FVector2D(MaxAcross, SumAlong);
}

void SBoxPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const float Length = Along(AllottedGeometry.GetLocalSize(), bHorizontal);
	const float Thickness = Across(AllottedGeometry.GetLocalSize(), bHorizontal);

	// The room the automatic slots and every padding take; the rest is shared
	// by the filling slots.
	float FixedTotal = 0.0f;
	// For a horizontal box 300 long with an automatic slot of 60 padded by 10 on both sides, and
	// two unpadded fillers with coefficients 1 and 3, FixedTotal is 80 and FillTotal is 4. The
	// free 220 is then split into 55 and 165.
	float FillTotal = 0.0f;
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		if (Entry->Widget->GetVisibility().IsCollapsed())
		{
			continue;
		}
		FixedTotal += Entry->SlotPadding.GetTotalSpaceAlong(bHorizontal);
		if (Entry->bAuto)
		{
			FixedTotal += DesiredAlong(*Entry, bHorizontal);
		}
		else
		{
			FillTotal += Entry->FillCoefficient;
		}
	}
	// When the fixed slots need more than the box has, the fillers shrink to nothing instead of
	// taking negative sizes.
	const float FreeSpace = FMath::Max(0.0f, Length - FixedTotal);

	float Position = 0.0f;
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		// This test must match the one in the first pass. It also has to come before Position
		// moves on, because the later filtering in ArrangeChildren could not close a gap left
		// here.
		if (Entry->Widget->GetVisibility().IsCollapsed())
		{
			continue;
		}
		const FMargin& Padding = Entry->SlotPadding;
		// The FillTotal check avoids a division by zero when the filling slots have coefficients
		// that add up to 0.
		float Size = Entry->bAuto ? DesiredAlong(*Entry, bHorizontal) : (FillTotal > 0.0f ? FreeSpace * Entry->FillCoefficient / FillTotal : 0.0f);
		if (Entry->MaxSize > 0.0f)
		{
			Size = FMath::Min(Size, Entry->MaxSize);
		}
		const FVector2D& Desired = Entry->Widget->GetDesiredSize();
		FVector2D Offset;
		FVector2D ChildSize;
		if (bHorizontal)
		{
			// Size leaves the padding out, while the alignment helper is given the slot's outer
			// extent, as with Thickness on the other axis. The padding is therefore added back
			// before the call.
			const FYelkAlignmentResult X = YelkAlignHorizontally(Size + Padding.Left + Padding.Right, static_cast<float>(Desired.X), Padding, Entry->HAlignment);
			const FYelkAlignmentResult Y = YelkAlignVertically(Thickness, static_cast<float>(Desired.Y), Padding, Entry->VAlignment);
			Offset = FVector2D(Position + X.Offset, Y.Offset);
			ChildSize = FVector2D(X.Size, Y.Size);
		}
		else
		{
			const FYelkAlignmentResult X = YelkAlignHorizontally(Thickness, static_cast<float>(Desired.X), Padding, Entry->HAlignment);
			const FYelkAlignmentResult Y = YelkAlignVertically(Size + Padding.Top + Padding.Bottom, static_cast<float>(Desired.Y), Padding, Entry->VAlignment);
			Offset = FVector2D(X.Offset, Position + Y.Offset);
			ChildSize = FVector2D(X.Size, Y.Size);
		}
		ArrangedChildren.AddWidget(FArrangedWidget(Entry->Widget, AllottedGeometry.MakeChild(Offset, ChildSize)));
		// Moves by the slot's full extent, not by the aligned child's size: a slot of 60 with 10
		// of padding on both sides puts the next one 80 further on.
		Position += Size + Padding.GetTotalSpaceAlong(bHorizontal);
	}
}

int32 SBoxPanel::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren Children;
	ArrangeChildren(AllottedGeometry, Children);
	return PaintArrangedChildren(Args, Children, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}
