// SHorizontalBox and SVerticalBox: children in a row or a column. A slot is
// either automatic (it takes its child's desired size along the box) or
// fills: the room left after the automatic slots is shared among the filling
// slots in proportion to their coefficients. A slot may cap its size.
#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

// Holds the slots of a row or column and leaves only the direction to its two subclasses. Slots
// arrive in two ways: declared ones are built detached by Slot(), gathered in FArguments and
// passed by Construct to ConstructSlots, while AddSlot serves a panel that already exists. Each
// slot carries its own child, sizing rule, padding and alignment.
class SBoxPanel : public SWidget
{
public:
	class FSlot
	{
	public:
		// The width and height calls write the same fields and do not look at Orientation; the
		// last sizing call in a chain decides, so AutoWidth().FillWidth(2) fills with coefficient
		// 2.
		FSlot& AutoWidth() { return Auto(); }
		FSlot& AutoHeight() { return Auto(); }
		FSlot& FillWidth(float Coefficient) { return Fill(Coefficient); }
		FSlot& FillHeight(float Coefficient) { return Fill(Coefficient); }
		FSlot& MaxWidth(float InMax)
		{
			MaxSize = InMax;
			return *this;
		}
		FSlot& MaxHeight(float InMax)
		{
			MaxSize = InMax;
			return *this;
		}
		FSlot& Padding(const FMargin& InPadding)
		{
			SlotPadding = InPadding;
			return *this;
		}
		FSlot& Padding(float Left, float Top, float Right, float Bottom)
		{
			SlotPadding = FMargin(Left, Top, Right, Bottom);
			return *this;
		}
		FSlot& HAlign(EHorizontalAlignment InAlignment)
		{
			HAlignment = InAlignment;
			return *this;
		}
		FSlot& VAlign(EVerticalAlignment InAlignment)
		{
			VAlignment = InAlignment;
			return *this;
		}
		FSlot& operator[](const TSharedRef<SWidget>& InWidget)
		{
			Widget = InWidget;
			// A slot from Slot() has no Owner, so its child is just stored; a slot with an Owner
			// attaches the child to that panel at once.
			if (Owner != nullptr)
			{
				Owner->AttachChild(InWidget);
			}
			return *this;
		}

		bool bAuto = false;
		float FillCoefficient = 1.0f;
		float MaxSize = 0.0f; // 0: no cap
		FMargin SlotPadding;
		EHorizontalAlignment HAlignment = HAlign_Fill;
		EVerticalAlignment VAlignment = VAlign_Fill;
		TSharedRef<SWidget> Widget = SNullWidget::NullWidget;
		SBoxPanel* Owner = nullptr;

	private:
		FSlot& Auto()
		{
			bAuto = true;
			return *this;
		}
		FSlot& Fill(float Coefficient)
		{
			bAuto = false;
			FillCoefficient = Coefficient;
			return *this;
		}
	};

	FSlot& AddSlot();
	void ClearChildren();
	int32 NumSlots() const { return Slots.Num(); }
	void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const override;

protected:
	explicit SBoxPanel(EOrientation InOrientation) : Orientation(InOrientation) {}
	void ConstructSlots(const TArray<FSlot>& InSlots);

	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	friend class FSlot;
	void AttachChild(const TSharedRef<SWidget>& Child);

	EOrientation Orientation;
	// Shared references keep a slot at one address while the array grows, so a reference to it
	// survives later additions.
	TArray<TSharedRef<FSlot>> Slots;
};

class SHorizontalBox : public SBoxPanel
{
public:
	SLATE_BEGIN_ARGS(SHorizontalBox) {}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_END_ARGS()

	SHorizontalBox() : SBoxPanel(Orient_Horizontal) {}
	// Returned by value: operator+ copies the slot into _Slots, and the copy shares the same
	// child.
	static FSlot Slot() { return FSlot(); }
	void Construct(const FArguments& InArgs) { ConstructSlots(InArgs._Slots); }
};

// Differs from SHorizontalBox only in the orientation given to the base; both use one FSlot type,
// so a slot made by either Slot() fits the other box.
class SVerticalBox : public SBoxPanel
{
public:
	SLATE_BEGIN_ARGS(SVerticalBox) {}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_END_ARGS()

	SVerticalBox() : SBoxPanel(Orient_Vertical) {}
	static FSlot Slot() { return FSlot(); }
	void Construct(const FArguments& InArgs) { ConstructSlots(InArgs._Slots); }
};
