// The shared parts of both selection pages: the clickable item every tile and
// button is made of, the page base that turns keys and pad buttons into
// selector commands, takes keyboard focus when shown and keeps the short
// message that replaces the hint line for five seconds.
#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/YelkPageKeys.h"
#include "Templates/Function.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

struct FSlateBrush;

// The selectors' commands are the input's page commands (their own table).
using EYelkSelectorCommand = EYelkPageCommand;

// The command of a key on the selectors' table (modifiers play no part);
// for Digit, OutDigit is 0 for the key 1 up to 6 for the key 7.
YELKRALLYUE_API EYelkSelectorCommand ClassifySelectorKey(const FKeyEvent& Event, int32& OutDigit);

// A clickable bordered item: a left press and a release on the same item run
// OnClick; a press carried off the item and released elsewhere runs nothing.
// A double click runs OnDoubleClick, or OnClick once more when it has none.
// Only real pointer movement runs OnHover, so a list scrolled under a still
// pointer keeps its highlight.
class YELKRALLYUE_API SYelkClick : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkClick) {}
	// The item's content; none leaves it empty.
	SLATE_ARGUMENT(TSharedPtr<SWidget>, Content)
	SLATE_ARGUMENT(TFunction<void()>, OnClick)
	SLATE_ARGUMENT(TFunction<void()>, OnDoubleClick)
	SLATE_ARGUMENT(TFunction<void()>, OnHover)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void OnMouseLeave(const FPointerEvent& MouseEvent) override;

	bool IsPressed() const { return bPressed; }
	// For content whose look follows this item's hover state.
	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	TWeakPtr<SWidget> FocusTarget;

private:
	TFunction<void()> OnClick;
	TFunction<void()> OnDoubleClick;
	TFunction<void()> OnHover;
	bool bPressed = false;
};

class YELKRALLYUE_API SYelkSelectorPage : public SCompoundWidget
{
public:
	using FPicked = TFunction<void(const FString&)>;

	// Keys: none → unhandled; a held Accept, Back or Info acts once; every
	// other command reaches HandleCommand.
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	// A press anywhere on the page gives it the focus.
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	bool SupportsKeyboardFocus() const override { return true; }

	virtual void HandleCommand(EYelkSelectorCommand Command, int32 DigitIndex) = 0;

	// The message replaces the hint for five seconds of platform time.
	void SetSelectorMessage(const FString& Text);
	bool IsMessageShown() const;
	const FString& GetMessage() const { return Message; }
	void Cancel();
	const FString& GetInitialId() const { return InitialId; }
	int32 GetFocusTries() const { return FocusTries; }

protected:
	// Asks for keyboard focus for at most 20 frames, never again once held.
	void GrabFocus();
	// The focus target of this page's click items.
	TWeakPtr<SWidget> AsFocusTarget() { return AsShared(); }

	FPicked OnPicked;
	TFunction<void()> OnCancel;
	FString InitialId;
	FString Message;
	double MessageUntil = 0.0;
	int32 FocusTries = 0;
};

// A text button: the primary look when bSelected; a disabled one still takes
// clicks and leaves it to OnClick what they do.
YELKRALLYUE_API TSharedRef<SYelkClick> MakeClickItem(const FString& Label, bool bSelected, TFunction<void()> OnClick, const TWeakPtr<SWidget>& FocusTarget,
	TFunction<bool()> IsEnabled = nullptr);

// The page's hint line; shows the page's message instead while it lasts.
YELKRALLYUE_API TSharedRef<SWidget> MakeSelectorHint(const TSharedRef<SYelkSelectorPage>& Page, const FString& HintText);
