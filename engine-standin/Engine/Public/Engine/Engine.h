// UEngine: the running engine (GEngine; null while no game runs). It shows
// debug messages on screen and holds the game viewport.
//
// Stand-in: nothing is drawn. Every AddOnScreenDebugMessage call is kept in
// a log, and at the end of each frame the frame loop takes the messages shown
// in that frame (GetStandinShownMessages) and drops the ones whose time is
// up: a message shows in the frame it was added and as long after as its
// time to display lasts (so a time of 0 shows it for one frame). A message
// with a key other than -1 replaces the shown message of the same key.
#pragma once

#include "CoreUObject.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

#include "Engine.generated.h"

class APlayerController;
class UGameViewportClient;
class UWorld;

enum class EGetWorldErrorMode : uint8
{
	ReturnNull,
	LogAndReturnNull,
	Assert,
};

// Stand-in: one on-screen debug message.
struct FYelkScreenMessage
{
	uint64 Key = static_cast<uint64>(-1);
	float TimeToDisplay = 0.0f;
	FColor DisplayColor = FColor::White;
	FString Text;
	uint64 Frame = 0;
	float TimeDisplayed = 0.0f;
};

UCLASS()
class UEngine : public UObject
{
	GENERATED_BODY()

public:
	void AddOnScreenDebugMessage(uint64 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
		bool bNewerOnTop = true, const FVector2D& TextScale = FVector2D::UnitVector);
	void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
		bool bNewerOnTop = true, const FVector2D& TextScale = FVector2D::UnitVector);
	void RemoveOnScreenDebugMessage(uint64 Key);
	void ClearOnScreenDebugMessages();
	bool bEnableOnScreenDebugMessages = true;

	UGameViewportClient* GameViewport = nullptr;

	UWorld* GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const;
	APlayerController* GetFirstLocalPlayerController(const UWorld* InWorld) const;

	// Stand-in: every message added, in order, and those of the last frame.
	const TArray<FYelkScreenMessage>& GetStandinMessageLog() const { return MessageLog; }
	const TArray<FYelkScreenMessage>& GetStandinShownMessages() const { return LastFrameMessages; }
	// Stand-in: the frame's end: the messages now on screen are the frame's;
	// then they age by DeltaSeconds and those whose time is up go.
	void EndStandinFrame(float DeltaSeconds);

	// Stand-in: the level the game asked to open, taken by the frame loop at
	// the start of the next frame.
	FName PendingLevel;
	bool bLevelPending = false;

private:
	TArray<FYelkScreenMessage> MessageLog;
	TArray<FYelkScreenMessage> Shown;
	TArray<FYelkScreenMessage> LastFrameMessages;
};

extern UEngine* GEngine;
