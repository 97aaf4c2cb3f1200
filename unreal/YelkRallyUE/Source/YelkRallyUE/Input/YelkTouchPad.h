// SYelkTouchPad: the on-screen touch controls laid over the whole game
// viewport: a steering pad at the lower left, a pedal strip at the right and
// five small buttons (the zones of YelkTouchZones.h). It follows fingers and
// the left mouse button and writes what they do into the touch record of
// FYelkInputConfig, which the drive input mixes in. At most one pad is shown
// (GYelkTouchPad). Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"
#include "Input/YelkTouchZones.h"

class UWorld;

class YELKRALLYUE_API SYelkTouchPad : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkTouchPad) {}
	SLATE_END_ARGS()

	SYelkTouchPad();
	void Construct(const FArguments& InArgs);

	// Engine overrides, in their table order.
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnTouchStarted(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) override;
	FReply OnTouchMoved(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) override;
	FReply OnTouchEnded(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) override;

	const FYelkTouchPointers& GetPointers() const { return Pointers; }

	// Pointer ids: the left mouse button, and a finger's index from here on.
	static constexpr int32 MousePointerId = 0;
	static constexpr int32 FingerPointerBase = 100;

protected:
	// Always 1280 x 720: the pad takes whatever room the viewport gives it.
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	FReply PointerDown(int32 PointerId, const FGeometry& MyGeometry, const FVector2D& ScreenPosition);
	FReply PointerMove(int32 PointerId, const FGeometry& MyGeometry, const FVector2D& ScreenPosition);
	FReply PointerUp(int32 PointerId);

	FYelkTouchPointers Pointers;
	// One brush per zone and the steering knob's; painting sets their radii.
	mutable FSlateRoundedBoxBrush Brushes[YelkNumTouchZones + 1];
};

// The pad now shown, or none.
extern YELKRALLYUE_API TSharedPtr<SYelkTouchPad> GYelkTouchPad;

// Removes the shown pad and clears the touch record; then, with bShow and a
// game viewport, shows a new pad over the viewport (z-order 10) and marks the
// record active.
YELKRALLYUE_API void ShowTouchPad(UWorld* World, bool bShow);
