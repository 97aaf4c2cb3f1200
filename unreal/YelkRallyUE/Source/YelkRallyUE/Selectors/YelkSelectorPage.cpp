/*
 * Turns raw mouse and key events into the callbacks and commands the selection pages act on. A
 * click item arms on a primary press, runs its action on the release and hands the focus to
 * FocusTarget both times, so keys keep reaching the page after a click. The page classifies a key
 * and passes the command to the derived HandleCommand. Its message and deadline are polled by the
 * hint line's lambdas, so showing or ending a message rebuilds nothing.
 */
#include "Selectors/YelkSelectorPage.h"

#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformTime.h"
#include "Input/Events.h"
#include "Input/YelkMouseInput.h"
#include "Input/YelkPageKeys.h"
#include "InputCoreTypes.h"
#include "Selectors/YelkSelectorStyle.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Text/STextBlock.h"

EYelkSelectorCommand ClassifySelectorKey(const FKeyEvent& Event, int32& OutDigit)
{
	return GetPageCommand(Event, EYelkPageKeys::Selector, &OutDigit);
}

void SYelkClick::Construct(const FArguments& InArgs)
{
	OnClick = InArgs._OnClick;
	OnDoubleClick = InArgs._OnDoubleClick;
	OnHover = InArgs._OnHover;
	if (InArgs._Content.IsValid())
	{
		ChildSlot[InArgs._Content.ToSharedRef()];
	}
}

FReply SYelkClick::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!IsPrimaryButton(MouseEvent))
	{
		return FReply::Unhandled();
	}
	// The mouse is not captured, so a pointer that leaves the item still triggers OnMouseLeave,
	// which disarms the press.
	bPressed = true;
	FReply Reply = FReply::Handled();
	if (const TSharedPtr<SWidget> Target = FocusTarget.Pin())
	{
		Reply.SetUserFocus(Target.ToSharedRef());
	}
	return Reply;
}

FReply SYelkClick::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!IsPrimaryButton(MouseEvent) || !bPressed)
	{
		return FReply::Unhandled();
	}
	bPressed = false;
	FReply Reply = FReply::Handled();
	if (const TSharedPtr<SWidget> Target = FocusTarget.Pin())
	{
		Reply.SetUserFocus(Target.ToSharedRef());
	}
	if (OnClick)
	{
		// The click may drop this item (a page rebuild); nothing of it is
		// used after the call.
		const TFunction<void()> Click = OnClick;
		Click();
	}
	return Reply;
}

// The first press and release of a double click have already run OnClick. Slate sends the second
// press here instead of to OnMouseButtonDown, so bPressed stays false and the release after it
// runs nothing more.
FReply SYelkClick::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!IsPrimaryButton(MouseEvent))
	{
		return FReply::Unhandled();
	}
	FReply Reply = FReply::Handled();
	if (const TSharedPtr<SWidget> Target = FocusTarget.Pin())
	{
		Reply.SetUserFocus(Target.ToSharedRef());
	}
	// Like a click, the action may drop this item.
	const TFunction<void()> Action = OnDoubleClick ? OnDoubleClick : OnClick;
	if (Action)
	{
		Action();
	}
	return Reply;
}

FReply SYelkClick::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const FVector2D Delta = MouseEvent.GetCursorDelta();
	if ((FMath::Abs(Delta.X) > 0.0001 || FMath::Abs(Delta.Y) > 0.0001) && OnHover)
	{
		OnHover();
	}
	// Unhandled even after OnHover, so the widgets around the item see the move too.
	return FReply::Unhandled();
}

void SYelkClick::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	SCompoundWidget::OnMouseLeave(MouseEvent);
	bPressed = false;
}

FReply SYelkSelectorPage::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	int32 Digit = 0;
	const EYelkSelectorCommand Command = ClassifySelectorKey(InKeyEvent, Digit);
	if (Command == EYelkSelectorCommand::None)
	{
		return FReply::Unhandled();
	}
	const bool bOnce = Command == EYelkSelectorCommand::Accept || Command == EYelkSelectorCommand::Back || Command == EYelkSelectorCommand::Info;
	if (!(bOnce && InKeyEvent.IsRepeat()))
	{
		HandleCommand(Command, Digit);
	}
	// A suppressed repeat counts as handled as well, so a held key does not pass on to other
	// widgets.
	return FReply::Handled();
}

FReply SYelkSelectorPage::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Reached for presses no child has handled; a click item handles its own primary press and
	// sets the focus itself.
	return FReply::Handled().SetUserFocus(AsShared());
}

void SYelkSelectorPage::SetSelectorMessage(const FString& Text)
{
	Message = Text;
	// A new message restarts the time: set at 100 s it shows until 105 s, and another at 103 s
	// runs until 108 s.
	MessageUntil = FPlatformTime::Seconds() + 5.0;
}

bool SYelkSelectorPage::IsMessageShown() const
{
	return MessageUntil > FPlatformTime::Seconds();
}

void SYelkSelectorPage::Cancel()
{
	if (OnCancel)
	{
		// The callback may drop the page and OnCancel with it, so a local copy is what runs.
		const TFunction<void()> Callback = OnCancel;
		Callback();
	}
}

void SYelkSelectorPage::GrabFocus()
{
	// FocusTries doubles as the off switch: 20 means finished, whether by 20 requests or by the
	// focus being held once. Jumping to 20 on success keeps the page from pulling the focus back
	// when it later moves elsewhere.
	if (FocusTries >= 20)
	{
		return;
	}
	if (HasKeyboardFocus())
	{
		FocusTries = 20;
		return;
	}
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetKeyboardFocus(AsShared(), EFocusCause::SetDirectly);
	}
	// Counts even when Slate is not initialised, so the attempts end after 20 calls either way.
	++FocusTries;
}

TSharedRef<SYelkClick> MakeClickItem(const FString& Label, bool bSelected, TFunction<void()> OnClick, const TWeakPtr<SWidget>& FocusTarget,
	TFunction<bool()> IsEnabled)
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	TSharedPtr<SYelkClick> Item;
	// The frame comes first because the item takes it as content; its brush is set later because
	// the brush lambda needs the item.
	TSharedRef<SBorder> Frame = SNew(SBorder).Padding(FMargin(20.0f, 11.0f, 20.0f, 11.0f)).HAlign(HAlign_Center).VAlign(VAlign_Center);
	Item = SNew(SYelkClick).Content(Frame).OnClick(MoveTemp(OnClick));
	Item->FocusTarget = FocusTarget;
	// The item owns the frame, and the frame owns the lambda: a strong pointer here would close a
	// cycle and neither would be freed.
	const TWeakPtr<SYelkClick> WeakItem = Item;
	const TFunction<bool()> Enabled = IsEnabled ? IsEnabled : TFunction<bool()>([]() { return true; });
	// Evaluated anew whenever the border asks for its brush. Disabled outranks selected, and hover
	// only varies the other two looks. Style may be captured by reference because it is a
	// process-wide static.
	Frame->SetBorderImage(TAttribute<const FSlateBrush*>::CreateLambda([&Style, WeakItem, Enabled, bSelected]() -> const FSlateBrush* {
		const TSharedPtr<SYelkClick> Pinned = WeakItem.Pin();
		const bool bHovered = Pinned.IsValid() && Pinned->IsHovered();
		if (!Enabled())
		{
			return &Style.ButtonDisabled;
		}
		if (bSelected)
		{
			return bHovered ? &Style.ButtonPrimaryHover : &Style.ButtonPrimary;
		}
		return bHovered ? &Style.ButtonHover : &Style.ButtonNormal;
	}));
	Frame->SetContent(SNew(STextBlock)
			.Text(FText::FromString(Label))
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 12.0f))
			.ColorAndOpacity_Lambda([Enabled, bSelected]() { return FSlateColor(SelectorColor(!Enabled() ? 0x7a746a : (bSelected ? 0xffffff : 0xdddddd))); }));
	return Item.ToSharedRef();
}

TSharedRef<SWidget> MakeSelectorHint(const TSharedRef<SYelkSelectorPage>& Page, const FString& HintText)
{
	// The line lives inside the page; a weak pointer keeps it from holding
	// the page alive.
	const TWeakPtr<SYelkSelectorPage> Weak = Page;
	return SNew(STextBlock)
		.Justification(ETextJustify::Center)
		.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9.0f))
		.Text_Lambda([Weak, HintText]() {
			const TSharedPtr<SYelkSelectorPage> Pinned = Weak.Pin();
			return FText::FromString(Pinned.IsValid() && Pinned->IsMessageShown() ? Pinned->GetMessage() : HintText);
		})
		.ColorAndOpacity_Lambda([Weak]() {
			const TSharedPtr<SYelkSelectorPage> Pinned = Weak.Pin();
			return FSlateColor(SelectorColor(Pinned.IsValid() && Pinned->IsMessageShown() ? 0xe09a6a : 0x8d877c));
		});
}
