// SCheckBox: a small box, ticked or not, followed by its content. A click or
// Enter, the space bar or game-pad A while focused toggles it and reports the
// new state; IsChecked may be bound to the flag it shows.
#pragma once

#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

DECLARE_DELEGATE_OneParam(FOnCheckStateChanged, ECheckBoxState)

class SCheckBox : public SCompoundWidget
{
public:
	// The side of the box.
	static constexpr float BoxSize = 16.0f;

	SLATE_BEGIN_ARGS(SCheckBox) : _Style(&FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>(TEXT("Checkbox"))), _IsChecked(ECheckBoxState::Unchecked) {}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_STYLE_ARGUMENT(FCheckBoxStyle, Style)
	SLATE_ATTRIBUTE(ECheckBoxState, IsChecked)
	SLATE_EVENT(FOnCheckStateChanged, OnCheckStateChanged)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	ECheckBoxState GetCheckedState() const { return IsCheckedAttribute.Get(); }
	bool IsChecked() const { return GetCheckedState() == ECheckBoxState::Checked; }
	void ToggleCheckedState();

	bool SupportsKeyboardFocus() const override { return true; }
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	const FCheckBoxStyle* Style = nullptr;
	TAttribute<ECheckBoxState> IsCheckedAttribute;
	FOnCheckStateChanged OnCheckStateChanged;
	bool bIsPressed = false;
};
