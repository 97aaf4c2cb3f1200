// SYelkSeekBar: the replay's time line: the track, the played part, the
// playhead at the frame reached and, while a seek runs, a marker at its
// target. Clicking or dragging seeks; every move of a drag retargets the
// running seek.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class UYelkReplayControl;

class YELKRALLYUE_API SYelkSeekBar : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkSeekBar) {}
	SLATE_ARGUMENT(UYelkReplayControl*, Control)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs) { Control = InArgs._Control; }

	TWeakObjectPtr<UYelkReplayControl> Control;
	bool bDragging = false;

	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnTouchStarted(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) override;
	FReply OnTouchMoved(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) override;
	FReply OnTouchEnded(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) override;

	// The frame a pointer at local X of a bar Width wide points at, for a
	// replay of Length frames.
	static int32 FrameAt(double X, double Width, int32 Length);

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(600.0, 22.0); }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
		int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	void SeekFromPointer(const FGeometry& MyGeometry, const FPointerEvent& Event) const;
};
