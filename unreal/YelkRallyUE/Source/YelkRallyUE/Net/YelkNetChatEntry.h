// FYelkNetChatEntry: the chat entry of an online race: the overlay's text
// box and whether it is open. The chat action (T or Enter) opens it (the
// box emptied and focused, a text entry's place taken in the focus stack,
// driving and action keys silenced); Enter sends its text to the lobby chat
// and closes it, Escape or a focus lost closes it without sending.
//
// The game reads the same key presses as the user interface, so the keys
// that close the chat (Enter, Escape) are still pressed in the frame they
// close it: the entry neither opens again in that frame nor gives the keys
// back to the game before the next, so the Enter that sent a line opens no
// new one and the Escape that closed it does not also pause the race.
#pragma once

#include "CoreMinimal.h"
#include "Input/YelkFocusStack.h"
#include "Types/SlateEnums.h"

class APlayerController;
class SEditableTextBox;
class UYelkNetSubsystem;

struct YELKRALLYUE_API FYelkNetChatEntry
{
	TSharedPtr<SEditableTextBox> Box;
	bool bOpen = false;
	// GFrameCounter of the last close, and whether the keys are still held
	// back for the game.
	uint64 ClosedFrame = 0;
	bool bKeysHeld = false;
	// The entry's place in the focus stack, from the open until the keys
	// are given back.
	FYelkFocusHold FocusHold;

	// Each frame of the race: the keys given back a frame after a close,
	// then the chat key on a closed, unpaused chat.
	void TickKey(const APlayerController* Controller, bool bPaused);
	void Open();
	// Sends the text when asked and the box exists; nothing when closed.
	void Close(UYelkNetSubsystem* Net, bool bSend);
	// The race ends: an open chat closes without sending and the keys go
	// back to the game at once.
	void End();
	// The box's commit handler: Enter sends, a focus lost or cleared does not.
	void OnCommitted(UYelkNetSubsystem* Net, ETextCommit::Type How);
};
