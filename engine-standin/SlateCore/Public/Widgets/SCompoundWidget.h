// SCompoundWidget: a widget made of one child, its ChildSlot, which the
// widget fills in its Construct; most of the game's pages are compound
// widgets.
#pragma once

#include "Layout/Children.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

// The one slot of a compound widget (and of borders and boxes).
class FYelkSingleSlot
{
public:
	explicit FYelkSingleSlot(SWidget& InOwner);

	FYelkSingleSlot& HAlign(EHorizontalAlignment InAlignment)
	{
		HAlignment = InAlignment;
		return *this;
	}
	FYelkSingleSlot& VAlign(EVerticalAlignment InAlignment)
	{
		VAlignment = InAlignment;
		return *this;
	}
	FYelkSingleSlot& Padding(const TAttribute<FMargin>& InPadding)
	{
		SlotPadding = InPadding;
		return *this;
	}
	FYelkSingleSlot& operator[](const TSharedRef<SWidget>& InWidget)
	{
		AttachWidget(InWidget);
		return *this;
	}
	void AttachWidget(const TSharedRef<SWidget>& InWidget);
	const TSharedRef<SWidget>& GetWidget() const { return Widget; }

	// The child's desired size plus the padding (nothing when collapsed).
	FVector2D GetDesiredSize() const;
	// Arranges the child inside the allotted geometry.
	void Arrange(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const;

	EHorizontalAlignment HAlignment = HAlign_Fill;
	EVerticalAlignment VAlignment = VAlign_Fill;
	TAttribute<FMargin> SlotPadding;

private:
	SWidget& Owner;
	TSharedRef<SWidget> Widget;
};

class SCompoundWidget : public SWidget
{
public:
	void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const override;

protected:
	SCompoundWidget() : ChildSlot(*this) {}

	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	FYelkSingleSlot ChildSlot;
};
