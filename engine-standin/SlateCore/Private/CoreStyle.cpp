/*
 * Holds the one built-in style that widgets fall back on when their arguments name no other.
 * FCoreStyle::Get builds it on first use, and its constructor fills in every brush, padding, font
 * and colour. After that it is only read: the lookups return pointers or references to its
 * members, never copies, so widgets can keep them. An unknown name gets a default instead of a
 * failure.
 */
#include "Styling/CoreStyle.h"

#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"

namespace
{
	// The engine's look, our own values: dark grey buttons with rounded
	// corners, a light check box and a thin slider bar.
	class FStandinCoreStyle : public ISlateStyle
	{
	public:
		// The default brush is loud magenta, so a misspelt brush name shows up on screen.
		FStandinCoreStyle()
			: WhiteBrush(FLinearColor::White), DefaultBrush(FLinearColor(1.0f, 0.0f, 1.0f, 1.0f))
		{
			// Pressing moves the content down one unit without resizing the button: the top and
			// bottom paddings go from 2 + 2 to 3 + 1, and both add up to 4. Keep the sums equal,
			// or the button's neighbours would shift on each press.
			Button.SetNormal(FSlateRoundedBoxBrush(FLinearColor(0.1f, 0.1f, 0.1f, 1.0f), 4.0f))
				.SetHovered(FSlateRoundedBoxBrush(FLinearColor(0.2f, 0.2f, 0.2f, 1.0f), 4.0f))
				.SetPressed(FSlateRoundedBoxBrush(FLinearColor(0.05f, 0.05f, 0.05f, 1.0f), 4.0f))
				.SetDisabled(FSlateRoundedBoxBrush(FLinearColor(0.1f, 0.1f, 0.1f, 0.5f), 4.0f))
				.SetNormalPadding(FMargin(2.0f, 2.0f, 2.0f, 2.0f))
				.SetPressedPadding(FMargin(2.0f, 3.0f, 2.0f, 1.0f));
			// "NoBorder": a button that draws nothing of its own, for content
			// that brings its look (menu rows and tabs).
			NoBorder.Normal.DrawAs = ESlateBrushDrawType::NoDrawType;
			NoBorder.Hovered.DrawAs = ESlateBrushDrawType::NoDrawType;
			NoBorder.Pressed.DrawAs = ESlateBrushDrawType::NoDrawType;
			NoBorder.Disabled.DrawAs = ESlateBrushDrawType::NoDrawType;
			// Both paddings are zero, so content in such a button does not move when pressed.
			NoBorder.SetNormalPadding(FMargin(0.0f)).SetPressedPadding(FMargin(0.0f));
			CheckBox.BackgroundImage = FSlateRoundedBoxBrush(FLinearColor(0.02f, 0.02f, 0.02f, 1.0f), 2.0f, FLinearColor(0.4f, 0.4f, 0.4f, 1.0f), 1.0f);
			CheckBox.CheckedImage = FSlateRoundedBoxBrush(FLinearColor(0.85f, 0.85f, 0.85f, 1.0f), 1.0f);
			// An unticked box shows just the background image, so its own mark draws nothing.
			CheckBox.UncheckedImage.DrawAs = ESlateBrushDrawType::NoDrawType;
			CheckBox.Padding = FMargin(0.0f);
			Slider.NormalBarImage = FSlateColorBrush(FLinearColor::White);
			// A radius of 6 is half the 12 unit image size set below, which makes the handle a
			// circle; change the two together.
			Slider.NormalThumbImage = FSlateRoundedBoxBrush(FLinearColor::White, 6.0f);
			Slider.NormalThumbImage.ImageSize = FVector2D(12.0, 12.0);
			Slider.BarThickness = 4.0f;
			NormalText.Font = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f);
			// A dark field with a thin light rim that brightens on hover and
			// turns the accent colour while the box has keyboard focus.
			EditableTextBox.BackgroundImageNormal =
				FSlateRoundedBoxBrush(FLinearColor(0.03f, 0.03f, 0.03f, 1.0f), 3.0f, FLinearColor(0.3f, 0.3f, 0.3f, 1.0f), 1.0f);
			EditableTextBox.BackgroundImageHovered =
				FSlateRoundedBoxBrush(FLinearColor(0.05f, 0.05f, 0.05f, 1.0f), 3.0f, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f), 1.0f);
			EditableTextBox.BackgroundImageFocused =
				FSlateRoundedBoxBrush(FLinearColor(0.05f, 0.05f, 0.05f, 1.0f), 3.0f, FLinearColor(0.9f, 0.55f, 0.2f, 1.0f), 1.0f);
			EditableTextBox.TextStyle_Font = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f);
			EditableTextBox.ForegroundColor = FSlateColor(FLinearColor(0.9f, 0.9f, 0.9f, 1.0f));
			EditableTextBox.HintColor = FSlateColor(FLinearColor(0.45f, 0.45f, 0.45f, 1.0f));
			EditableTextBox.CaretColor = FSlateColor(FLinearColor::White);
		}

		// Never returns null: a name other than the two white ones gets the magenta brush.
		const FSlateBrush* GetBrush(FName PropertyName) const override
		{
			// "GenericWhiteBox" is a plain white box here, as "WhiteBrush".
			return PropertyName == FName(TEXT("WhiteBrush")) || PropertyName == FName(TEXT("GenericWhiteBox")) ? &WhiteBrush : &DefaultBrush;
		}

	protected:
		// Only buttons have a second look to choose by name; the four getters below ignore the
		// name they are given.
		const FButtonStyle& GetButtonStyle(FName Name) const override { return Name == FName(TEXT("NoBorder")) ? NoBorder : Button; }
		const FCheckBoxStyle& GetCheckBoxStyle(FName) const override { return CheckBox; }
		const FSliderStyle& GetSliderStyle(FName) const override { return Slider; }
		const FTextBlockStyle& GetTextBlockStyle(FName) const override { return NormalText; }
		const FEditableTextBoxStyle& GetEditableTextBoxStyle(FName) const override { return EditableTextBox; }

	private:
		FSlateColorBrush WhiteBrush;
		FSlateColorBrush DefaultBrush;
		FButtonStyle Button;
		FButtonStyle NoBorder;
		FCheckBoxStyle CheckBox;
		FSliderStyle Slider;
		FTextBlockStyle NormalText;
		FEditableTextBoxStyle EditableTextBox;
	};
}

const ISlateStyle& FCoreStyle::Get()
{
	// A local static is built once, on the first call, and lives until the program exits, which is
	// what keeps the pointers handed out valid.
	static const FStandinCoreStyle Style;
	return Style;
}

// The style's constructor calls this, so it must not call Get: that would re-enter the static
// while it is still being built.
FSlateFontInfo FCoreStyle::GetDefaultFontStyle(FName TypefaceFontName, float Size)
{
	return FSlateFontInfo(TypefaceFontName, Size);
}
