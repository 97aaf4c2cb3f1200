// FReply: a widget's answer to an input event: handled or not, and what the
// user-interface layer is to do next (capture or release the pointer, move
// the focus).
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"

// Records a widget's answer as plain data. Handled or Unhandled starts a reply, and each chained
// call notes one request and returns the same object. Nothing is captured, released or focused
// here: whoever receives the reply reads the requests through the getters and acts on them.
class SWidget;

class FReply
{
public:
	static FReply Handled() { return FReply(true); }
	static FReply Unhandled() { return FReply(false); }

	bool IsEventHandled() const { return bHandled; }

	FReply& CaptureMouse(TSharedRef<SWidget> InMouseCaptor)
	{
		MouseCaptor = InMouseCaptor;
		return *this;
	}
	FReply& ReleaseMouseCapture()
	{
		bReleaseMouseCapture = true;
		return *this;
	}
	FReply& SetUserFocus(TSharedRef<SWidget> GiveMeFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
	{
		FocusRecipient = GiveMeFocus;
		FocusCause = ReasonFocusIsChanging;
		return *this;
	}
	// Shares FocusCause with SetUserFocus, so the later call's cause wins. Neither call undoes the
	// other's request: a reply can hold a recipient and the clear flag together.
	FReply& ClearUserFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
	{
		bClearFocus = true;
		FocusCause = ReasonFocusIsChanging;
		return *this;
	}

	const TSharedPtr<SWidget>& GetMouseCaptor() const { return MouseCaptor; }
	bool ShouldReleaseMouse() const { return bReleaseMouseCapture; }
	const TSharedPtr<SWidget>& GetUserFocusRecepient() const { return FocusRecipient; }
	bool ShouldClearUserFocus() const { return bClearFocus; }
	EFocusCause GetFocusCause() const { return FocusCause; }

private:
	explicit FReply(bool bInHandled) : bHandled(bInHandled) {}

	TSharedPtr<SWidget> MouseCaptor;
	TSharedPtr<SWidget> FocusRecipient;
	EFocusCause FocusCause = EFocusCause::SetDirectly;
	bool bHandled = false;
	bool bReleaseMouseCapture = false;
	bool bClearFocus = false;
};

