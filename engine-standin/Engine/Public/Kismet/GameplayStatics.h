// UGameplayStatics: the game's everyday calls on its world: the player
// controller, pausing, the current level and opening a level.
#pragma once

#include "Kismet/BlueprintFunctionLibrary.h"

#include "GameplayStatics.generated.h"

class APlayerController;
class UGameInstance;

UCLASS()
class UGameplayStatics : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// The world's player controller of that index (only 0 exists), or null.
	static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
	static UGameInstance* GetGameInstance(const UObject* WorldContextObject);

	// Pausing stops game time, timers and every tick that does not tick
	// even when paused.
	static bool SetGamePaused(const UObject* WorldContextObject, bool bPaused);
	static bool IsGamePaused(const UObject* WorldContextObject);

	// The name of the level now playing.
	static FString GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString = true);

	// Leaves the current level at the start of the next frame and loads the
	// named one in a new world: every actor ends play (a level transition)
	// and every object that is not rooted is destroyed; the game instance,
	// its subsystems and process-wide state stay.
	static void OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute = true, FString Options = FString());
};
