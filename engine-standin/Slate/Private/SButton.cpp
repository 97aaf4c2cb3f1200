/*
 * Turns left-button clicks and activation keys into one callback and shows its state through brush
 * and padding. A mouse click spans two events that share bIsPressed: the press sets it and
 * captures the mouse, the release clears it, gives the capture back and clicks if the pointer is
 * still over the button. A key clicks on its down event alone and leaves bIsPressed untouched.
 */
#include "Widgets/Input/SButton.h"

#include "Framework/Application/SlateApplication.h"

namespace
{
	bool IsActivationKey(const FKey& Key)
	{
		return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
	}
}

void SButton::Construct(const FArguments& InArgs)
{
	// The style is kept as a pointer, so one passed in must outlive the button.
	Style = InArgs._ButtonStyle != nullptr ? InArgs._ButtonStyle : &FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("Button"));
	OnClicked = InArgs._OnClicked;
	OnHovered = InArgs._OnHovered;
	bIsFocusable = InArgs._IsFocusable;
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign);
	// The padding follows the pressed state, so it is read every frame.
	ChildSlot.Padding(TAttribute<FMargin>::CreateLambda([this]() { return bIsPressed ? Style->PressedPadding : Style->NormalPadding; }));
	if (InArgs._Content.IsValid())
	{
		ChildSlot.AttachWidget(InArgs._Content.ToSharedRef());
	}
}

FReply SButton::Click()
{
	// With no handler bound the click still counts as handled, so the event does not bubble on to
	// the parent widgets.
	return OnClicked.IsBound() ? OnClicked.Execute() : FReply::Handled();
}

FReply SButton::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bIsPressed = true;
	// Capture brings the release here even when the pointer has left the button; otherwise a drag
	// off it could leave bIsPressed set.
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SButton::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bIsPressed)
	{
		return FReply::Unhandled();
	}
	// Cleared before the handler runs, so the handler already finds the button unpressed.
	bIsPressed = false;
	FReply Reply = FReply::Handled();
	// A click is a release over the button; dragging off it cancels.
	if (MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
	{
		Reply = Click();
	}
	// Added to whichever reply is held, the handler's own included, so the capture ends whether or
	// not the click went through.
	return Reply.ReleaseMouseCapture();
}

FReply SButton::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Repeats are turned away, so holding the key down clicks once.
	if (IsActivationKey(InKeyEvent.GetKey()) && !InKeyEvent.IsRepeat())
	{
		return Click();
	}
	return FReply::Unhandled();
}

const FSlateBrush* SButton::GetBorderBrush() const
{
	if (bIsPressed)
	{
		return &Style->Pressed;
	}
	// Keyboard focus shows as hover, so the focused button is the lit one.
	return IsHovered() || HasKeyboardFocus() ? &Style->Hovered : &Style->Normal;
}

FVector2D SButton::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
}

int32 SButton::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId), AllottedGeometry.ToPaintGeometry(), GetBorderBrush());
	return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
}

void SButton::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	OnHovered.ExecuteIfBound();
}
