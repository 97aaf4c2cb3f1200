// SWrapBox: children side by side, each at its desired size, starting a new
// row when the next one would not fit the width. With UseAllottedSize the
// width is the one the box was last given (so its desired height follows the
// room it has); otherwise PreferredSize. InnerSlotPadding spaces the items
// of a row (X) and the rows (Y); a slot's own padding goes around its child.
// Rows keep the children's order; a child wider than the box keeps a row of
// its own.
#pragma once

#include "Layout/Margin.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

class SWrapBox : public SWidget
{
public:
	class FSlot
	{
	public:
		FSlot& Padding(const FMargin& InPadding)
		{
			SlotPadding = InPadding;
			return *this;
		}
		FSlot& operator[](const TSharedRef<SWidget>& InWidget);

		FMargin SlotPadding;
		TSharedRef<SWidget> Widget = SNullWidget::NullWidget;
		SWrapBox* Owner = nullptr;
	};

	SLATE_BEGIN_ARGS(SWrapBox) : _PreferredSize(100.0f), _InnerSlotPadding(FVector2D::ZeroVector), _UseAllottedSize(false) {}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_ATTRIBUTE(float, PreferredSize)
	SLATE_ARGUMENT(FVector2D, InnerSlotPadding)
	SLATE_ARGUMENT(bool, UseAllottedSize)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	static FSlot Slot() { return FSlot(); }
	FSlot& AddSlot();
	void ClearChildren();
	int32 NumSlots() const { return Slots.Num(); }
	void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const override;

	// Where each child goes at a width: its offset and size inside the box
	// (the layout, and the desired size, are this one placement).
	struct FPlaced
	{
		FVector2D Offset;
		FVector2D Size;
	};
	TArray<FPlaced> PlaceChildren(float Width, FVector2D* OutExtent = nullptr) const;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	void AttachChild(const TSharedRef<SWidget>& Child);
	float GetWrapWidth() const;

	TArray<TSharedRef<FSlot>> Slots;
	TAttribute<float> PreferredSize;
	FVector2D InnerSlotPadding = FVector2D::ZeroVector;
	bool bUseAllottedSize = false;
	// The width the box was last arranged at, for UseAllottedSize.
	mutable float LastWidth = 0.0f;
};
