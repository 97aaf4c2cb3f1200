// SOverlay: children stacked on top of each other, each over the whole area
// (by its slot's alignment and padding). Slots are drawn in order of their
// z-order (equal ones in the order added), each above the one before.
#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

class SOverlay : public SWidget
{
public:
	class FOverlaySlot
	{
	public:
		FOverlaySlot& HAlign(EHorizontalAlignment InAlignment)
		{
			HAlignment = InAlignment;
			return *this;
		}
		FOverlaySlot& VAlign(EVerticalAlignment InAlignment)
		{
			VAlignment = InAlignment;
			return *this;
		}
		FOverlaySlot& Padding(const FMargin& InPadding)
		{
			SlotPadding = InPadding;
			return *this;
		}
		FOverlaySlot& operator[](const TSharedRef<SWidget>& InWidget)
		{
			Widget = InWidget;
			if (Owner != nullptr)
			{
				Owner->AttachChild(InWidget);
			}
			return *this;
		}

		EHorizontalAlignment HAlignment = HAlign_Fill;
		EVerticalAlignment VAlignment = VAlign_Fill;
		FMargin SlotPadding;
		int32 ZOrder = 0;
		TSharedRef<SWidget> Widget = SNullWidget::NullWidget;
		SOverlay* Owner = nullptr;
	};

	SLATE_BEGIN_ARGS(SOverlay) {}
	SLATE_SLOT_ARGUMENT(FOverlaySlot, Slots)
	SLATE_END_ARGS()

	static FOverlaySlot Slot() { return FOverlaySlot(); }

	void Construct(const FArguments& InArgs);

	// A new slot; ZOrder INDEX_NONE puts it above every other.
	FOverlaySlot& AddSlot(int32 ZOrder = INDEX_NONE);
	// Removes the slot holding the widget; false when none does.
	bool RemoveSlot(const TSharedRef<SWidget>& Widget);
	void ClearChildren();
	int32 GetNumWidgets() const { return Slots.Num(); }

	void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const override;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	friend class FOverlaySlot;
	void AttachChild(const TSharedRef<SWidget>& Child);

	// In drawing order: ascending z-order, equal ones as added.
	TArray<TSharedRef<FOverlaySlot>> Slots;
};
