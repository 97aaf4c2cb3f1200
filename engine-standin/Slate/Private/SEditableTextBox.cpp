/*
 * Implements a one-line text field whose state is a string, a caret index counted in TCHARs and a
 * horizontal scroll. Character and key events edit the string at the caret and report edits
 * through the changed delegate; Enter and a loss of focus report through the commit delegate.
 * Painting measures the displayed prefix up to the caret, adjusts the scroll to it, and draws the
 * text or the hint, plus the caret while focused. A click runs the same measurement backwards, so
 * painting and hit testing must keep using the same font, padding and displayed prefix.
 */
#include "Widgets/Input/SEditableTextBox.h"

#include "Brushes/SlateColorBrush.h"
#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinFonts.h"

namespace
{
	// What a password box paints for each code point.
	constexpr TCHAR PasswordBullet = 0x2022;
	constexpr float CaretWidth = 1.0f;

	// In 16-bit units a code point above 0xFFFF takes two: a high half and then a low half,
	// U+1F600 being D83D DE00. The two tests let the caret step over such a pair as one.
	bool IsHigh(TCHAR C) { return C >= 0xD800 && C <= 0xDBFF; }
	bool IsLow(TCHAR C) { return C >= 0xDC00 && C <= 0xDFFF; }
	// C0 controls, DEL and C1 controls never go into the text: Enter, Tab,
	// BackSpace and Escape arrive as characters too on some platforms.
	bool IsControl(TCHAR C) { return C < 0x20 || (C >= 0x7F && C <= 0x9F); }
}

void SEditableTextBox::Construct(const FArguments& InArgs)
{
	// The style is held as a plain pointer, so one passed in must outlive the widget.
	Style = InArgs._Style != nullptr ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(TEXT("NormalEditableTextBox"));
	// A bound text is read once, here. The string is then owned by the box, and later changes of
	// the binding are not followed.
	EditedText = InArgs._Text.Get(FText::GetEmpty()).ToString();
	Caret = EditedText.Len();
	HintText = InArgs._HintText;
	Font = InArgs._Font;
	ForegroundColor = InArgs._ForegroundColor;
	bIsPassword = InArgs._IsPassword;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	OnTextChanged = InArgs._OnTextChanged;
	OnTextCommitted = InArgs._OnTextCommitted;
	bClearKeyboardFocusOnCommit = InArgs._ClearKeyboardFocusOnCommit;
}

void SEditableTextBox::SetText(const TAttribute<FText>& InNewText)
{
	// Sets the text without calling OnTextChanged, so a change handler may call it without
	// recursing. The caret jumps to the end even when the text is the same.
	EditedText = InNewText.Get(FText::GetEmpty()).ToString();
	Caret = EditedText.Len();
}

FSlateFontInfo SEditableTextBox::GetFontInfo() const
{
	return Font.IsSet() ? Font.Get() : Style->TextStyle_Font;
}

// Index counts TCHARs of the edited text, not bullets. In a password box each entry DecodeText
// yields for the prefix gives one bullet, so the measured width matches what is painted rather
// than the stored characters.
FString SEditableTextBox::GetDisplayedPrefix(int32 Index) const
{
	const FString Prefix = EditedText.Left(Index);
	if (!IsPassword())
	{
		return Prefix;
	}
	FString Bullets;
	for (int32 Count = YelkStandinFonts::DecodeText(Prefix).Num(); Count > 0; --Count)
	{
		Bullets.AppendChar(PasswordBullet);
	}
	return Bullets;
}

FString SEditableTextBox::GetDisplayedText() const
{
	return GetDisplayedPrefix(EditedText.Len());
}

// Returns the boundary before Index, or 0 at the start. With "a" followed by a surrogate pair, 3
// goes to 2, which lies between the halves, and on to 1. A half without its partner counts as one
// step. Index must not exceed the length.
int32 SEditableTextBox::StepLeft(int32 Index) const
{
	if (Index <= 0)
	{
		return 0;
	}
	--Index;
	if (Index > 0 && IsLow(EditedText[Index]) && IsHigh(EditedText[Index - 1]))
	{
		--Index;
	}
	return Index;
}

// The mirror of StepLeft: with "a" and a pair, 1 goes to 2 and on to 3. At the end it returns the
// length again, and callers take a result that did not grow as the sign to stop.
int32 SEditableTextBox::StepRight(int32 Index) const
{
	const int32 Len = EditedText.Len();
	if (Index >= Len)
	{
		return Len;
	}
	++Index;
	if (Index < Len && IsLow(EditedText[Index]) && IsHigh(EditedText[Index - 1]))
	{
		++Index;
	}
	return Index;
}

// Call this last in an edit, once text and caret agree. The handler may call SetText, and a caret
// written after that would belong to the old text.
void SEditableTextBox::Changed()
{
	OnTextChanged.ExecuteIfBound(FText::FromString(EditedText));
}

void SEditableTextBox::Commit(ETextCommit::Type How)
{
	// The flag mutes OnFocusLost while the handler runs. A handler that moves the focus away would
	// otherwise cause a second commit of the same text.
	bCommitting = true;
	OnTextCommitted.ExecuteIfBound(FText::FromString(EditedText), How);
	bCommitting = false;
}

FReply SEditableTextBox::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	const TCHAR Character = InCharacterEvent.GetCharacter();
	if (IsControl(Character))
	{
		return FReply::Unhandled();
	}
	// InsertAt needs an index from 0 to the length, so the caret is brought into that range before
	// it is used.
	Caret = FMath::Clamp(Caret, 0, EditedText.Len());
	EditedText.InsertAt(Caret, Character);
	++Caret;
	Changed();
	return FReply::Handled();
}

FReply SEditableTextBox::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey& Key = InKeyEvent.GetKey();
	Caret = FMath::Clamp(Caret, 0, EditedText.Len());
	if (Key == EKeys::Enter)
	{
		// A held Enter commits once. The repeats are still taken, so they do not reach the
		// parents.
		if (InKeyEvent.IsRepeat())
		{
			return FReply::Handled();
		}
		Commit(ETextCommit::OnEnter);
		// The focus is asked for after the commit, because the handler may already have moved it
		// elsewhere.
		if (bClearKeyboardFocusOnCommit && HasKeyboardFocus())
		{
			// Commit has lowered the flag again, and ClearKeyboardFocus calls OnFocusLost before
			// it returns. Without raising it here the text would be committed a second time, as
			// cleared.
			bCommitting = true;
			FSlateApplication::Get().ClearKeyboardFocus(EFocusCause::Cleared);
			bCommitting = false;
		}
		return FReply::Handled();
	}
	if (Key == EKeys::BackSpace)
	{
		// Removes a whole surrogate pair at once. At the start of the text From equals Caret, so
		// nothing changes and no handler is called, yet the key still counts as handled.
		const int32 From = StepLeft(Caret);
		if (From < Caret)
		{
			EditedText.RemoveAt(From, Caret - From);
			Caret = From;
			Changed();
		}
		return FReply::Handled();
	}
	if (Key == EKeys::Delete)
	{
		const int32 To = StepRight(Caret);
		if (To > Caret)
		{
			EditedText.RemoveAt(Caret, To - Caret);
			Changed();
		}
		return FReply::Handled();
	}
	if (Key == EKeys::Left)
	{
		// The arrows are handled even when the caret cannot move. Left unhandled, they would reach
		// the application's focus navigation and take the user out of the box.
		Caret = StepLeft(Caret);
		return FReply::Handled();
	}
	if (Key == EKeys::Right)
	{
		Caret = StepRight(Caret);
		return FReply::Handled();
	}
	if (Key == EKeys::Home)
	{
		Caret = 0;
		return FReply::Handled();
	}
	if (Key == EKeys::End)
	{
		Caret = EditedText.Len();
		return FReply::Handled();
	}
	// Up, Down and Tab end up here, which lets the parents or focus navigation have them.
	return FReply::Unhandled();
}

FReply SEditableTextBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	// The caret goes to the code-point boundary nearest the click.
	const FSlateFontInfo FontInfo = GetFontInfo();
	// Turns the click into a distance from the start of the text, undoing the shift OnPaint
	// applies. With a left padding of 4 and a scroll of 30, a click at local 14 is 40 into the
	// text.
	const float X = static_cast<float>(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()).X) - Style->Padding.Left + ScrollX;
	int32 Best = 0;
	float BestDistance = FMath::Abs(X);
	// Index 0 is the starting guess at distance |X|. With boundaries at 10 and 20, X = 16 gives
	// distances 16, 6 and 4 and picks the second; X = 15 ties at 5 and keeps the first.
	for (int32 Index = StepRight(0); Index > 0;)
	{
		const float Distance = FMath::Abs(X - static_cast<float>(YelkStandinFonts::MeasureWidth(GetDisplayedPrefix(Index), FontInfo)));
		if (Distance < BestDistance)
		{
			Best = Index;
			BestDistance = Distance;
		}
		const int32 Next = StepRight(Index);
		// StepRight stops growing at the end, and 0 then ends the loop. An empty text starts with
		// 0 and never enters it.
		Index = Next > Index ? Next : 0;
	}
	Caret = Best;
	return FReply::Handled().SetUserFocus(AsShared(), EFocusCause::Mouse);
}

FReply SEditableTextBox::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	// Focus by navigation or by code puts the caret at the end; a click has
	// placed it already.
	if (InFocusEvent.GetCause() != EFocusCause::Mouse)
	{
		Caret = EditedText.Len();
	}
	return FReply::Handled();
}

void SEditableTextBox::OnFocusLost(const FFocusEvent& InFocusEvent)
{
	if (bCommitting)
	{
		return;
	}
	// A focus cleared on purpose (Escape handled by a page, say) is a
	// commit as cleared; one moved by the person to another widget is theirs.
	switch (InFocusEvent.GetCause())
	{
	case EFocusCause::Cleared:
		Commit(ETextCommit::OnCleared);
		break;
	case EFocusCause::Mouse:
	case EFocusCause::Navigation:
	case EFocusCause::OtherWidgetLostFocus:
		Commit(ETextCommit::OnUserMovedFocus);
		break;
	default:
		Commit(ETextCommit::Default);
		break;
	}
}

FVector2D SEditableTextBox::ComputeDesiredSize(float) const
{
	// The hint sets the width, the typed text never does: it scrolls inside
	// the box instead of making the box grow as the person types.
	const FSlateFontInfo FontInfo = GetFontInfo();
	const float TextWidth = static_cast<float>(YelkStandinFonts::MeasureWidth(GetHintText().ToString(), FontInfo)) + CaretWidth;
	// The minimum applies before the padding. With a minimum of 100, a hint 60 wide and 4 of
	// padding on each side, the box asks for 108.
	const float Width = FMath::Max(MinDesiredWidth.Get(0.0f), TextWidth);
	const float Height = static_cast<float>(YelkStandinFonts::GetMetrics(FontInfo).LineHeight);
	const FMargin& Pad = Style->Padding;
	return FVector2D(Width + Pad.Left + Pad.Right, Height + Pad.Top + Pad.Bottom);
}

int32 SEditableTextBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const bool bFocused = HasKeyboardFocus();
	const FSlateBrush* Background = bFocused ? &Style->BackgroundImageFocused : (IsHovered() ? &Style->BackgroundImageHovered : &Style->BackgroundImageNormal);
	FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId), AllottedGeometry.ToPaintGeometry(), Background);

	const FSlateFontInfo FontInfo = GetFontInfo();
	const FMargin& Pad = Style->Padding;
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	const float InnerWidth = FMath::Max(0.0f, static_cast<float>(Size.X) - Pad.Left - Pad.Right);
	const float LineHeight = static_cast<float>(YelkStandinFonts::GetMetrics(FontInfo).LineHeight);
	// Centres the line between the paddings: height 30, paddings of 4 and a line of 14 leave 8
	// spare, so Y is 4 + 4 = 8. A box too short for the line starts it at the top padding.
	const float Y = Pad.Top + FMath::Max(0.0f, (static_cast<float>(Size.Y) - Pad.Top - Pad.Bottom - LineHeight) * 0.5f);

	// Keep the caret inside the box: scroll right when it runs past the
	// right edge, back left when the text before it gets shorter.
	const float CaretX = static_cast<float>(YelkStandinFonts::MeasureWidth(GetDisplayedPrefix(Caret), FontInfo));
	// The lower bound shows the caret at the right edge, the upper bound at the left. With 100 of
	// inner width and the caret at 150, a scroll of 0 becomes 51; if the caret then drops to 20,
	// it becomes 20. The result is kept for the next click and the next paint.
	ScrollX = FMath::Clamp(ScrollX, FMath::Max(0.0f, CaretX + CaretWidth - InnerWidth), CaretX);

	const FVector2D Origin = AllottedGeometry.GetAbsolutePosition();
	// The clip is in absolute coordinates, unlike the offsets given to ToPaintGeometry. It must
	// stay paired with the PopClip below, or later elements would be clipped too.
	OutDrawElements.PushClip(FSlateClippingZone(FSlateRect(static_cast<float>(Origin.X) + Pad.Left, static_cast<float>(Origin.Y),
		static_cast<float>(Origin.X) + Pad.Left + InnerWidth + CaretWidth, static_cast<float>(Origin.Y + Size.Y))));
	const uint32 TextLayer = static_cast<uint32>(LayerId + 1);
	if (EditedText.IsEmpty())
	{
		const FString Hint = GetHintText().ToString();
		const float Width = static_cast<float>(YelkStandinFonts::MeasureWidth(Hint, FontInfo));
		FSlateDrawElement::MakeText(OutDrawElements, TextLayer, AllottedGeometry.ToPaintGeometry(FVector2D(Pad.Left, Y), FVector2D(Width, LineHeight)), Hint,
			FontInfo, ESlateDrawEffect::None, Style->HintColor.GetSpecifiedColor());
	}
	else
	{
		const FString Shown = GetDisplayedText();
		const float Width = static_cast<float>(YelkStandinFonts::MeasureWidth(Shown, FontInfo));
		const FLinearColor Colour = ForegroundColor.IsSet() ? ForegroundColor.Get().GetSpecifiedColor() : Style->ForegroundColor.GetSpecifiedColor();
		FSlateDrawElement::MakeText(OutDrawElements, TextLayer,
			AllottedGeometry.ToPaintGeometry(FVector2D(Pad.Left - ScrollX, Y), FVector2D(Width, LineHeight)), Shown, FontInfo, ESlateDrawEffect::None, Colour);
	}
	if (bFocused)
	{
		static const FSlateBrush CaretBrush = FSlateColorBrush(FLinearColor::White);
		FSlateDrawElement::MakeBox(OutDrawElements, TextLayer + 1,
			AllottedGeometry.ToPaintGeometry(FVector2D(Pad.Left + CaretX - ScrollX, Y), FVector2D(CaretWidth, LineHeight)), &CaretBrush,
			ESlateDrawEffect::None, Style->CaretColor.GetSpecifiedColor());
	}
	OutDrawElements.PopClip();
	// Box, text and caret take three layers. The top one is returned even without focus, so the
	// count does not change when the caret appears.
	return LayerId + 2;
}
