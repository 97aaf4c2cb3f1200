// SYelkCarView: the car page's picture of the turning car. It draws the
// view frame at 14:9, as large as fits and centred, and inside it the car
// preview's render target, or a caption while there is no car to show. A
// left-button drag reports the pointer's movement, which the page turns into
// an orbit of its preview.
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class UTextureRenderTarget2D;

class YELKRALLYUE_API SYelkCarView : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkCarView) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, TFunction<void(float, float)> InOnDrag);

	// Draws the target at its own size; a null target keeps the brush.
	void SetRenderTarget(UTextureRenderTarget2D* Target);

	FString Caption;
	TWeakPtr<SWidget> OwnerPage;
	bool bHasModel = false;

	bool IsDragging() const { return bDragging; }
	const FSlateBrush& GetTargetBrush() const { return TargetBrush; }

	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(700.0, 450.0); }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
		int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	TWeakObjectPtr<UTextureRenderTarget2D> RenderTarget;
	FSlateBrush TargetBrush;
	TFunction<void(float, float)> OnDrag;
	bool bDragging = false;
};
