/*
 * Runs the chat box as a small state machine over bOpen, bKeysHeld and ClosedFrame. Open takes the
 * focus hold, Close leaves it in place, and TickKey releases it in a later frame, or End at once.
 * Without a regular TickKey the hold would outlast a close.
 */
#include "Net/YelkNetChatEntry.h"

#include "CoreGlobals.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Input/YelkInputConfig.h"
#include "Net/YelkNetSubsystem.h"
#include "Widgets/Input/SEditableTextBox.h"

void FYelkNetChatEntry::TickKey(const APlayerController* Controller, bool bPaused)
{
	// After a close in frame 100, a tick in frame 100 does nothing; one in frame 101 releases the
	// keys and may open the chat again.
	if (bKeysHeld && GFrameCounter > ClosedFrame)
	{
		bKeysHeld = false;
		FocusHold.Release();
	}
	if (Controller == nullptr || bOpen || bPaused || !Box.IsValid() || GFrameCounter == ClosedFrame)
	{
		return;
	}
	if (FYelkInputConfig::Get().WasActionPressed(Controller, EYelkAction::Chat))
	{
		Open();
	}
}

void FYelkNetChatEntry::Open()
{
	if (bOpen || !Box.IsValid())
	{
		return;
	}
	bOpen = true;
	// A chat reopened before the keys of the last close came back keeps them.
	if (bKeysHeld)
	{
		bKeysHeld = false;
	}
	else
	{
		FocusHold.Take(EYelkFocusKind::TextEntry);
	}
	Box->SetText(FText::GetEmpty());
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetKeyboardFocus(Box, EFocusCause::SetDirectly);
	}
}

void FYelkNetChatEntry::Close(UYelkNetSubsystem* Net, bool bSend)
{
	if (!bOpen)
	{
		return;
	}
	// Cleared first, because moving the focus below can commit the box again; OnCommitted then
	// finds the chat closed and returns.
	bOpen = false;
	if (Box.IsValid())
	{
		if (bSend && Net != nullptr)
		{
			// The subsystem trims the text, caps it and drops an empty one.
			Net->SendChat(Box->GetText().ToString(), TEXT("lobby"));
		}
		Box->SetText(FText::GetEmpty());
	}
	ClosedFrame = GFrameCounter;
	bKeysHeld = true;
	if (FSlateApplication::IsInitialized() && Box.IsValid() && Box->HasKeyboardFocus())
	{
		FSlateApplication::Get().SetAllUserFocusToGameViewport();
	}
}

void FYelkNetChatEntry::End()
{
	Close(nullptr, false);
	// True for a chat closed just above as well as for one closed earlier whose keys TickKey has
	// not yet released.
	if (bKeysHeld)
	{
		bKeysHeld = false;
		FocusHold.Release();
	}
	Box.Reset();
}

void FYelkNetChatEntry::OnCommitted(UYelkNetSubsystem* Net, ETextCommit::Type How)
{
	if (!bOpen)
	{
		return;
	}
	if (How == ETextCommit::OnEnter)
	{
		Close(Net, true);
	}
	else if (How == ETextCommit::OnUserMovedFocus || How == ETextCommit::OnCleared)
	{
		Close(Net, false);
	}
}
