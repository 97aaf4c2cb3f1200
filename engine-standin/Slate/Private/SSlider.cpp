/*
 * Maps a value between a minimum and a maximum to a handle on a horizontal bar, and pointer
 * positions back to values. Presses, drags and the left and right keys compute a clamped value and
 * hand it to one commit step, which stores and reports it. Painting reads the attribute afresh and
 * places the handle from the normalised value. Both directions take the width less one handle as
 * the track, so the handle's centre sits under the pointer.
 */
#include "Widgets/Input/SSlider.h"

namespace
{
	constexpr float DesiredWidth = 100.0f;
}

void SSlider::Construct(const FArguments& InArgs)
{
	Style = InArgs._Style != nullptr ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(TEXT("Slider"));
	ValueAttribute = InArgs._Value;
	MinValue = InArgs._MinValue;
	// A maximum below the minimum is raised to it. The range is then empty, and GetNormalizedValue
	// returns 0 instead of dividing by zero.
	MaxValue = FMath::Max(InArgs._MaxValue, InArgs._MinValue);
	StepSize = InArgs._StepSize;
	bMouseUsesStep = InArgs._MouseUsesStep;
	SliderBarColor = InArgs._SliderBarColor;
	SliderHandleColor = InArgs._SliderHandleColor;
	OnValueChanged = InArgs._OnValueChanged;
}

float SSlider::GetNormalizedValue() const
{
	if (MaxValue <= MinValue)
	{
		return 0.0f;
	}
	return FMath::Clamp((ValueAttribute.Get() - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

float SSlider::ValueAtPosition(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const
{
	const float Handle = static_cast<float>(Style->NormalThumbImage.ImageSize.X);
	// At least 1, because the position is divided by it and the widget may be no wider than its
	// handle.
	const float Track = FMath::Max(1.0f, static_cast<float>(MyGeometry.GetLocalSize().X) - Handle);
	// Measured from where the handle's centre sits at the minimum. Width 110 and a handle of 10
	// give a track of 100; a pointer at 30 is 25 along it, which is 2.5 in a range of 0 to 10, and
	// a step of 2 rounds that to 2.
	const float Local = static_cast<float>(MyGeometry.AbsoluteToLocal(AbsolutePosition).X) - Handle * 0.5f;
	float Value = MinValue + FMath::Clamp(Local / Track, 0.0f, 1.0f) * (MaxValue - MinValue);
	const float Step = StepSize.Get(0.0f);
	if (bMouseUsesStep && Step > 0.0f)
	{
		// Steps count from the minimum, not from zero.
		Value = MinValue + FMath::RoundToFloat((Value - MinValue) / Step) * Step;
	}
	// Rounding can pass the maximum: in a range of 0 to 10 with a step of 6, the far end rounds to
	// 12 and is brought back to 10.
	return FMath::Clamp(Value, MinValue, MaxValue);
}

void SSlider::CommitValue(float NewValue)
{
	// Setting a bound attribute would replace the binding. Its owner has to take the new value
	// from OnValueChanged, or the handle stays where it was.
	if (!ValueAttribute.IsBound())
	{
		ValueAttribute.Set(NewValue);
	}
	OnValueChanged.ExecuteIfBound(NewValue);
}

FReply SSlider::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bDragging = true;
	CommitValue(ValueAtPosition(MyGeometry, MouseEvent.GetScreenSpacePosition()));
	// With the capture, moves and the release arrive even when the pointer has left the slider.
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SSlider::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging)
	{
		return FReply::Unhandled();
	}
	bDragging = false;
	return FReply::Handled().ReleaseMouseCapture();
}

FReply SSlider::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging)
	{
		return FReply::Unhandled();
	}
	const float NewValue = ValueAtPosition(MyGeometry, MouseEvent.GetScreenSpacePosition());
	// Moves that yield the same value, such as those within one step, do not call the handler
	// again.
	if (NewValue != ValueAttribute.Get())
	{
		CommitValue(NewValue);
	}
	return FReply::Handled();
}

FReply SSlider::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey& Key = InKeyEvent.GetKey();
	// Without a step size the keys move by 0.01 in value units, whatever the range. A negative
	// step counts as 0.
	const float Step = FMath::Max(StepSize.Get(0.01f), 0.0f);
	float Direction = 0.0f;
	if (Key == EKeys::Left || Key == EKeys::Gamepad_DPad_Left)
	{
		Direction = -1.0f;
	}
	else if (Key == EKeys::Right || Key == EKeys::Gamepad_DPad_Right)
	{
		Direction = 1.0f;
	}
	if (Direction == 0.0f)
	{
		return FReply::Unhandled();
	}
	CommitValue(FMath::Clamp(ValueAttribute.Get() + Direction * Step, MinValue, MaxValue));
	return FReply::Handled();
}

FVector2D SSlider::ComputeDesiredSize(float) const
{
	return FVector2D(DesiredWidth, Style->NormalThumbImage.ImageSize.Y);
}

int32 SSlider::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	const FVector2D Handle = Style->NormalThumbImage.ImageSize;
	// The bar starts half a handle in and is one handle shorter than the widget, so the handle's
	// centre travels exactly from end to end.
	const float Track = FMath::Max(0.0f, static_cast<float>(Size.X - Handle.X));
	const float BarTop = (static_cast<float>(Size.Y) - Style->BarThickness) * 0.5f;
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId),
		AllottedGeometry.ToPaintGeometry(FVector2D(Handle.X * 0.5, BarTop), FVector2D(Track, Style->BarThickness)), &Style->NormalBarImage,
		ESlateDrawEffect::None, SliderBarColor.Get().GetSpecifiedColor());
	const FVector2D HandlePosition(Track * GetNormalizedValue(), (Size.Y - Handle.Y) * 0.5);
	FLinearColor HandleColor = SliderHandleColor.Get().GetSpecifiedColor();
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId + 1), AllottedGeometry.ToPaintGeometry(HandlePosition, Handle),
		&Style->NormalThumbImage, ESlateDrawEffect::None, HandleColor);
	// Focus rings the handle in white.
	if (HasKeyboardFocus())
	{
		// Works on a copy, so the style's own brush keeps its tint and outline. The clear fill
		// leaves the handle below visible.
		FSlateBrush Ring = Style->NormalThumbImage;
		Ring.TintColor = FSlateColor(FLinearColor::Transparent);
		Ring.OutlineSettings.Color = FSlateColor(FLinearColor::White);
		Ring.OutlineSettings.Width = 2.0f;
		FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId + 1), AllottedGeometry.ToPaintGeometry(HandlePosition, Handle), &Ring);
	}
	return LayerId + 1;
}
