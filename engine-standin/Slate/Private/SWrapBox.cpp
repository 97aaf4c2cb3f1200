/*
 * Places children left to right and starts a new row when the next one would not fit. One
 * placement routine serves both the desired size and the arrangement, so they follow the same
 * rules. With the allotted size in use, arranging records the width it was given, and the next
 * desired size is computed from that instead of the preferred size.
 */
#include "Widgets/Layout/SWrapBox.h"

SWrapBox::FSlot& SWrapBox::FSlot::operator[](const TSharedRef<SWidget>& InWidget)
{
	Widget = InWidget;
	// A slot without an owner merely holds its widget. Construct sets the widget again through a
	// slot of this box, and that attaches it.
	if (Owner != nullptr)
	{
		Owner->AttachChild(InWidget);
	}
	return *this;
}

void SWrapBox::Construct(const FArguments& InArgs)
{
	PreferredSize = InArgs._PreferredSize;
	InnerSlotPadding = InArgs._InnerSlotPadding;
	bUseAllottedSize = InArgs._UseAllottedSize;
	for (const FSlot& Given : InArgs._Slots)
	{
		FSlot& Added = AddSlot();
		Added.SlotPadding = Given.SlotPadding;
		Added[Given.Widget];
	}
}

SWrapBox::FSlot& SWrapBox::AddSlot()
{
	TSharedRef<FSlot> NewSlot = MakeShared<FSlot>();
	NewSlot->Owner = this;
	Slots.Add(NewSlot);
	return *NewSlot;
}

void SWrapBox::ClearChildren()
{
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		// The widgets may live on through other references, so their parent link is cut before the
		// slots go.
		Entry->Widget->AssignParentWidget(nullptr);
	}
	Slots.Reset();
}

void SWrapBox::AttachChild(const TSharedRef<SWidget>& Child)
{
	// AsShared needs an existing shared pointer to this box. The null widget is shared by many
	// slots and must not be given a parent.
	if (DoesSharedInstanceExist() && Child != SNullWidget::NullWidget)
	{
		Child->AssignParentWidget(AsShared());
	}
}

void SWrapBox::GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const
{
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		OutChildren.Add(Entry->Widget);
	}
}

float SWrapBox::GetWrapWidth() const
{
	// Before the first arrangement no width is known, so the preferred size stands in for it.
	return bUseAllottedSize && LastWidth > 0.0f ? LastWidth : PreferredSize.Get(100.0f);
}

TArray<SWrapBox::FPlaced> SWrapBox::PlaceChildren(float Width, FVector2D* OutExtent) const
{
	TArray<FPlaced> Placed;
	float X = 0.0f;
	float Y = 0.0f;
	float RowHeight = 0.0f;
	float Widest = 0.0f;
	bool bRowEmpty = true;
	for (const TSharedRef<FSlot>& Entry : Slots)
	{
		FPlaced Item;
		if (Entry->Widget->GetVisibility().IsCollapsed())
		{
			// A collapsed child still gets an empty entry, because OnArrangeChildren pairs the
			// result with Slots by index.
			Placed.Add(Item);
			continue;
		}
		const FMargin& Padding = Entry->SlotPadding;
		const FVector2D Desired = Entry->Widget->GetDesiredSize();
		const float ItemWidth = static_cast<float>(Desired.X) + Padding.Left + Padding.Right;
		const float ItemHeight = static_cast<float>(Desired.Y) + Padding.Top + Padding.Bottom;
		// The spacing goes between items, never before a row's first.
		const float Gap = bRowEmpty ? 0.0f : static_cast<float>(InnerSlotPadding.X);
		// With a width of 100, a gap of 5 and items of 40, two fit and end at 85; the third would
		// need 130 and moves down. The first item of a row is placed even when it is wider than
		// the box, so no empty rows arise.
		if (!bRowEmpty && X + Gap + ItemWidth > Width)
		{
			Y += RowHeight + static_cast<float>(InnerSlotPadding.Y);
			X = 0.0f;
			RowHeight = 0.0f;
			bRowEmpty = true;
		}
		const float Start = bRowEmpty ? 0.0f : X + static_cast<float>(InnerSlotPadding.X);
		Item.Offset = FVector2D(Start + Padding.Left, Y + Padding.Top);
		Item.Size = Desired;
		Placed.Add(Item);
		X = Start + ItemWidth;
		RowHeight = FMath::Max(RowHeight, ItemHeight);
		Widest = FMath::Max(Widest, X);
		bRowEmpty = false;
	}
	if (OutExtent != nullptr)
	{
		*OutExtent = FVector2D(Widest, bRowEmpty && Y == 0.0f ? 0.0f : Y + RowHeight);
	}
	return Placed;
}

FVector2D SWrapBox::ComputeDesiredSize(float) const
{
	FVector2D Extent;
	PlaceChildren(GetWrapWidth(), &Extent);
	return Extent;
}

void SWrapBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	// Kept for the next GetWrapWidth, so the desired height follows the real width from the next
	// measuring pass on.
	LastWidth = static_cast<float>(AllottedGeometry.GetLocalSize().X);
	const TArray<FPlaced> Placed = PlaceChildren(bUseAllottedSize ? LastWidth : GetWrapWidth());
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		if (!Slots[Index]->Widget->GetVisibility().IsCollapsed())
		{
			ArrangedChildren.AddWidget(FArrangedWidget(Slots[Index]->Widget, AllottedGeometry.MakeChild(Placed[Index].Offset, Placed[Index].Size)));
		}
	}
}

int32 SWrapBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren Children;
	ArrangeChildren(AllottedGeometry, Children);
	return PaintArrangedChildren(Args, Children, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}
