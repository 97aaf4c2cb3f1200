// SButton: content on a brush of its style that changes when the pointer
// hovers over it, presses it or the button holds keyboard focus (shown as
// hovered). A left click (press and release on the button) or Enter, the
// space bar or game-pad A while it has focus calls OnClicked. It takes
// keyboard focus when pressed unless IsFocusable is false. OnHovered runs
// when the pointer enters it.
#pragma once

#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

DECLARE_DELEGATE_RetVal(FReply, FOnClicked)

class SButton : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SButton)
		: _ButtonStyle(&FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("Button"))), _HAlign(HAlign_Fill), _VAlign(VAlign_Fill),
		  _IsFocusable(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ARGUMENT(bool, IsFocusable)
	SLATE_EVENT(FOnClicked, OnClicked)
	SLATE_EVENT(FSimpleDelegate, OnHovered)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot.AttachWidget(InContent); }

	bool IsPressed() const { return bIsPressed; }
	bool SupportsKeyboardFocus() const override { return bIsFocusable; }

	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	const FSlateBrush* GetBorderBrush() const;
	FReply Click();

	const FButtonStyle* Style = nullptr;
	FOnClicked OnClicked;
	FSimpleDelegate OnHovered;
	bool bIsFocusable = true;
	bool bIsPressed = false;
};
