// SEditableTextBox: one line of text the person types into, on a background
// brush of its style (normal, hovered, focused).
//
// It takes keyboard focus when clicked or given it. While focused, typed
// characters (FCharacterEvent; control characters are ignored) go in at the
// caret; BackSpace and Delete remove the code point before or after it;
// Left, Right, Home and End move it (a surrogate pair moves as one). Every
// edit calls OnTextChanged. Enter commits (OnEnter); after it the focus
// goes unless ClearKeyboardFocusOnCommit is false. Losing the focus commits
// by its cause: cleared on purpose (EFocusCause::Cleared) as OnCleared, moved
// by the person (mouse, navigation) as OnUserMovedFocus, set by code as
// Default. Escape, Up, Down and Tab stay unhandled, so the page around the
// box takes Escape and focus navigation still works from a box.
//
// A password box (IsPassword) shows one bullet per code point: its
// characters reach no draw element. The hint text shows, dimmed, while the
// text is empty. The caret, a thin bar, shows while the box has focus; the
// text scrolls sideways to keep it inside the box. The box desires the
// width of its hint (at least MinDesiredWidth), whatever is typed.
#pragma once

#include "Framework/SlateDelegates.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class SEditableTextBox : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SEditableTextBox)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(TEXT("NormalEditableTextBox"))), _IsPassword(false),
		  _ClearKeyboardFocusOnCommit(true), _MinDesiredWidth(0.0f)
	{
	}
	SLATE_STYLE_ARGUMENT(FEditableTextBoxStyle, Style)
	// The text the box starts with (read once).
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FText, HintText)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
	SLATE_ATTRIBUTE(bool, IsPassword)
	SLATE_ARGUMENT(bool, ClearKeyboardFocusOnCommit)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	SLATE_EVENT(FOnTextChanged, OnTextChanged)
	SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	FText GetText() const { return FText::FromString(EditedText); }
	// Replaces the text and puts the caret at its end; no OnTextChanged.
	void SetText(const TAttribute<FText>& InNewText);
	void SetHintText(const TAttribute<FText>& InHintText) { HintText = InHintText; }
	FText GetHintText() const { return HintText.Get(FText::GetEmpty()); }
	void SetIsPassword(TAttribute<bool> InIsPassword) { bIsPassword = InIsPassword; }
	void SetOnTextChanged(FOnTextChanged InOnTextChanged) { OnTextChanged = InOnTextChanged; }
	void SetOnTextCommitted(FOnTextCommitted InOnTextCommitted) { OnTextCommitted = InOnTextCommitted; }
	bool IsPassword() const { return bIsPassword.Get(false); }
	// Stand-in: the caret as a UTF-16 index into the text.
	int32 GetCaretIndex() const { return Caret; }
	// Stand-in: the text as painted (bullets for a password).
	FString GetDisplayedText() const;

	bool SupportsKeyboardFocus() const override { return true; }
	FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	void OnFocusLost(const FFocusEvent& InFocusEvent) override;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	FSlateFontInfo GetFontInfo() const;
	// The painted text up to a UTF-16 index of the edited one.
	FString GetDisplayedPrefix(int32 Index) const;
	void Commit(ETextCommit::Type How);
	void Changed();
	int32 StepLeft(int32 Index) const;
	int32 StepRight(int32 Index) const;

	const FEditableTextBoxStyle* Style = nullptr;
	FString EditedText;
	TAttribute<FText> HintText;
	TAttribute<FSlateFontInfo> Font;
	TAttribute<FSlateColor> ForegroundColor;
	TAttribute<bool> bIsPassword;
	TAttribute<float> MinDesiredWidth;
	FOnTextChanged OnTextChanged;
	FOnTextCommitted OnTextCommitted;
	bool bClearKeyboardFocusOnCommit = true;
	int32 Caret = 0;
	// Set while a commit runs, so that the focus it clears commits nothing more.
	bool bCommitting = false;
	// How far the text is scrolled left to keep the caret in view.
	mutable float ScrollX = 0.0f;
};
