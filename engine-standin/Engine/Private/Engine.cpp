/*
 * Keeps on-screen debug messages as data and finds worlds and players for callers. Shown holds
 * what is on screen now, while MessageLog keeps each accepted message. EndStandinFrame must run
 * once per frame to age the messages.
 */
#include "Engine/Engine.h"

#include "CoreGlobals.h"
#include "Engine/World.h"
#include "EngineLogs.h"

DEFINE_LOG_CATEGORY(LogEngine);
DEFINE_LOG_CATEGORY(LogSpawn);

UEngine* GEngine = nullptr;

namespace
{
	// The key that means no key: such messages are added and never replace one another.
	constexpr uint64 UnkeyedMessage = static_cast<uint64>(-1);
}

void UEngine::AddOnScreenDebugMessage(uint64 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
	bool bNewerOnTop, const FVector2D& TextScale)
{
	if (!bEnableOnScreenDebugMessages)
	{
		return;
	}
	FYelkScreenMessage Message;
	Message.Key = Key;
	Message.TimeToDisplay = TimeToDisplay;
	Message.DisplayColor = DisplayColor;
	Message.Text = DebugMessage;
	Message.Frame = GFrameCounter;
	MessageLog.Add(Message);
	if (Key != UnkeyedMessage)
	{
		// Overwriting the whole record also restarts the message's display time.
		if (FYelkScreenMessage* Existing = Shown.FindByPredicate([Key](const FYelkScreenMessage& Old) { return Old.Key == Key; }))
		{
			*Existing = Message;
			return;
		}
	}
	Shown.Add(Message);
}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
	bool bNewerOnTop, const FVector2D& TextScale)
{
	// Going through uint32 stops sign extension: -2 becomes 4294967294, and only -1 means unkeyed.
	AddOnScreenDebugMessage(Key == -1 ? UnkeyedMessage : static_cast<uint64>(static_cast<uint32>(Key)), TimeToDisplay, DisplayColor,
		DebugMessage, bNewerOnTop, TextScale);
}

void UEngine::RemoveOnScreenDebugMessage(uint64 Key)
{
	Shown.RemoveAll([Key](const FYelkScreenMessage& Message) { return Message.Key == Key; });
}

void UEngine::ClearOnScreenDebugMessages()
{
	Shown.Empty();
}

void UEngine::EndStandinFrame(float DeltaSeconds)
{
	// Copied before expiry, so a message with a display time of zero is still seen for one frame.
	LastFrameMessages = Shown;
	for (FYelkScreenMessage& Message : Shown)
	{
		Message.TimeDisplayed += DeltaSeconds;
	}
	// With a display time of 0.05 and frames of 0.02, a message reaches 0.06 and goes at the end
	// of its third frame.
	Shown.RemoveAll([](const FYelkScreenMessage& Message) { return Message.TimeDisplayed >= Message.TimeToDisplay; });
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const
{
	UWorld* World = Object ? Object->GetWorld() : nullptr;
	if (World == nullptr && ErrorMode == EGetWorldErrorMode::LogAndReturnNull)
	{
		UE_LOG(LogEngine, Warning, TEXT("No world from the context object %s"), Object ? *Object->GetName() : TEXT("(none)"));
	}
	return World;
}

APlayerController* UEngine::GetFirstLocalPlayerController(const UWorld* InWorld) const
{
	return InWorld ? InWorld->GetFirstPlayerController() : nullptr;
}
