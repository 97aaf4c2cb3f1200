// SSlider: a horizontal bar with a handle for a value between a minimum and
// a maximum. Dragging with the left button (or a finger) moves it, in steps
// of StepSize when MouseUsesStep; Left and Right (and the game pad's
// directional pad) step it while it has keyboard focus. Every change is
// reported with OnValueChanged; Value may be bound to the field it shows.
#pragma once

#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

DECLARE_DELEGATE_OneParam(FOnFloatValueChanged, float)

class SSlider : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SSlider)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(TEXT("Slider"))), _Value(0.0f), _MinValue(0.0f), _MaxValue(1.0f),
		  _StepSize(0.01f), _MouseUsesStep(false), _SliderBarColor(FLinearColor::White), _SliderHandleColor(FLinearColor::White)
	{
	}
	SLATE_STYLE_ARGUMENT(FSliderStyle, Style)
	SLATE_ATTRIBUTE(float, Value)
	SLATE_ARGUMENT(float, MinValue)
	SLATE_ARGUMENT(float, MaxValue)
	SLATE_ATTRIBUTE(float, StepSize)
	SLATE_ARGUMENT(bool, MouseUsesStep)
	SLATE_ATTRIBUTE(FSlateColor, SliderBarColor)
	SLATE_ATTRIBUTE(FSlateColor, SliderHandleColor)
	SLATE_EVENT(FOnFloatValueChanged, OnValueChanged)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	float GetValue() const { return ValueAttribute.Get(); }
	// The value the handle's place shows, 0 to 1.
	float GetNormalizedValue() const;
	void SetValue(const TAttribute<float>& InValue) { ValueAttribute = InValue; }

	bool SupportsKeyboardFocus() const override { return true; }
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// The value at a local x: clamped, and snapped to the step when asked.
	float ValueAtPosition(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const;
	void CommitValue(float NewValue);

	const FSliderStyle* Style = nullptr;
	TAttribute<float> ValueAttribute;
	float MinValue = 0.0f;
	float MaxValue = 1.0f;
	TAttribute<float> StepSize;
	bool bMouseUsesStep = false;
	TAttribute<FSlateColor> SliderBarColor;
	TAttribute<FSlateColor> SliderHandleColor;
	FOnFloatValueChanged OnValueChanged;
	bool bDragging = false;
};
