/*
 * Gives a single child a size ruled by optional overrides and limits, each axis on its own.
 * ComputeDesiredSize puts both axes through SizeAlong, and OnArrangeChildren later reads that
 * result back with GetDesiredSize, so the desired size has to be computed before the children are
 * arranged.
 */
#include "Widgets/Layout/SBox.h"

void SBox::Construct(const FArguments& InArgs)
{
	WidthOverride = InArgs._WidthOverride;
	HeightOverride = InArgs._HeightOverride;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	MinDesiredHeight = InArgs._MinDesiredHeight;
	MaxDesiredWidth = InArgs._MaxDesiredWidth;
	MaxDesiredHeight = InArgs._MaxDesiredHeight;
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding);
	if (InArgs._Content.IsValid())
	{
		ChildSlot.AttachWidget(InArgs._Content.ToSharedRef());
	}
}

float SBox::SizeAlong(float ChildDesired, const TAttribute<FOptionalSize>& Override, const TAttribute<FOptionalSize>& Min,
	const TAttribute<FOptionalSize>& Max) const
{
	// A fixed size wins over the limits; a minimum wins over a maximum.
	if (Override.Get().IsSet())
	{
		return Override.Get().Get();
	}
	// For a child of 300, a maximum of 200 and a minimum of 250, the size drops to 200 and is then
	// raised to 250; with the two steps swapped it would end at 200.
	float Size = ChildDesired;
	if (Max.Get().IsSet())
	{
		Size = FMath::Min(Size, Max.Get().Get());
	}
	if (Min.Get().IsSet())
	{
		Size = FMath::Max(Size, Min.Get().Get());
	}
	return Size;
}

FVector2D SBox::ComputeDesiredSize(float) const
{
	const FVector2D Child = ChildSlot.GetDesiredSize();
	return FVector2D(SizeAlong(static_cast<float>(Child.X), WidthOverride, MinDesiredWidth, MaxDesiredWidth),
		SizeAlong(static_cast<float>(Child.Y), HeightOverride, MinDesiredHeight, MaxDesiredHeight));
}

void SBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	// The box keeps to its own size inside the room it was given; the child
	// is then aligned inside the box.
	const FVector2D& Room = AllottedGeometry.GetLocalSize();
	FVector2D Size = Room;
	// Without an override or a maximum the slot spans the whole room. An override of 100 takes 100
	// of a room of 300, but 80 of a room of 80.
	if (WidthOverride.Get().IsSet() || MaxDesiredWidth.Get().IsSet())
	{
		Size.X = FMath::Min(Room.X, GetDesiredSize().X);
	}
	if (HeightOverride.Get().IsSet() || MaxDesiredHeight.Get().IsSet())
	{
		Size.Y = FMath::Min(Room.Y, GetDesiredSize().Y);
	}
	ChildSlot.Arrange(AllottedGeometry.MakeChild(FVector2D::ZeroVector, Size), ArrangedChildren);
}
