/*
 * Draws a box with an optional mark to the left of its content and flips between checked and
 * unchecked on a left click or an activation key. Both inputs end in ToggleCheckedState, which
 * updates the state and tells the owner. Desired size, arrangement and painting all build on
 * BoxSize, and the first two also on ContentGap, so a change to the layout has to be made in each
 * of them.
 */
#include "Widgets/Input/SCheckBox.h"

namespace
{
	// Room between the box and the content.
	constexpr float ContentGap = 4.0f;
}

void SCheckBox::Construct(const FArguments& InArgs)
{
	Style = InArgs._Style != nullptr ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>(TEXT("Checkbox"));
	IsCheckedAttribute = InArgs._IsChecked;
	OnCheckStateChanged = InArgs._OnCheckStateChanged;
	ChildSlot.VAlign(VAlign_Center);
	if (InArgs._Content.IsValid())
	{
		ChildSlot.AttachWidget(InArgs._Content.ToSharedRef());
	}
}

void SCheckBox::ToggleCheckedState()
{
	// Worked out before the attribute is written, since the callback below must report the state
	// being entered.
	const ECheckBoxState NewState = IsChecked() ? ECheckBoxState::Unchecked : ECheckBoxState::Checked;
	// A bound attribute follows the owner's flag; a plain one keeps the state itself.
	if (!IsCheckedAttribute.IsBound())
	{
		IsCheckedAttribute.Set(NewState);
	}
	// With a bound attribute this call is the only notice of the toggle: unless the owner stores
	// the new state, the box goes on showing the old one.
	OnCheckStateChanged.ExecuteIfBound(NewState);
}

FReply SCheckBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bIsPressed = true;
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SCheckBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bIsPressed)
	{
		return FReply::Unhandled();
	}
	bIsPressed = false;
	if (MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
	{
		ToggleCheckedState();
	}
	// A release after dragging off the box toggles nothing but is still handled, and it still has
	// to give back the capture taken on the press.
	return FReply::Handled().ReleaseMouseCapture();
}

FReply SCheckBox::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey& Key = InKeyEvent.GetKey();
	if ((Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom) && !InKeyEvent.IsRepeat())
	{
		ToggleCheckedState();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FVector2D SCheckBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FVector2D Content = SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
	// With a BoxSize of 16, content of 50 by 12 asks for 16 + 4 + 50 = 70 by 16; the taller of box
	// and content sets the height.
	return FVector2D(BoxSize + ContentGap + Content.X, FMath::Max(static_cast<double>(BoxSize), Content.Y));
}

void SCheckBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	const float Left = BoxSize + ContentGap;
	// In a room narrower than the box and gap the content's width stops at zero instead of going
	// negative.
	ChildSlot.Arrange(AllottedGeometry.MakeChild(FVector2D(Left, 0.0), FVector2D(FMath::Max(0.0, Size.X - Left), Size.Y)), ArrangedChildren);
}

int32 SCheckBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Centres the box vertically, in line with the slot's centred content: a height of 30 and a
	// BoxSize of 16 give a top of 7.
	const float Top = (static_cast<float>(AllottedGeometry.GetLocalSize().Y) - BoxSize) * 0.5f;
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId),
		AllottedGeometry.ToPaintGeometry(FVector2D(0.0, Top), FVector2D(BoxSize, BoxSize)), &Style->BackgroundImage);
	// Focus lights the box's outline.
	if (HasKeyboardFocus() || IsHovered())
	{
		FSlateBrush Lit = Style->BackgroundImage;
		Lit.OutlineSettings.Color = FSlateColor(FLinearColor::White);
		// Same layer and rectangle as the plain box; equal layers are painted in the order they
		// were added, so this one must come second to show.
		FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId),
			AllottedGeometry.ToPaintGeometry(FVector2D(0.0, Top), FVector2D(BoxSize, BoxSize)), &Lit);
	}
	if (IsChecked())
	{
		// An inset of 4 on every side takes 8 off the width and height, and the next layer puts
		// the mark above both boxes.
		FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId + 1),
			AllottedGeometry.ToPaintGeometry(FVector2D(4.0, Top + 4.0f), FVector2D(BoxSize - 8.0f, BoxSize - 8.0f)), &Style->CheckedImage);
	}
	return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
}
