/*
 * Static helpers that find the world through a context object and forward to it. With a null
 * context or no world they return null, false or an empty string. OpenLevel does not use the
 * context: it leaves its request on the engine object.
 */
#include "Kismet/GameplayStatics.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "EngineLogs.h"
#include "GameFramework/PlayerController.h"

namespace
{
	UWorld* WorldOf(const UObject* WorldContextObject)
	{
		return WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	}
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldOf(WorldContextObject);
	// Only index 0 has a player; any other index gives null.
	return (World && PlayerIndex == 0) ? World->GetFirstPlayerController() : nullptr;
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameInstance() : nullptr;
}

bool UGameplayStatics::SetGamePaused(const UObject* WorldContextObject, bool bPaused)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (World == nullptr)
	{
		return false;
	}
	World->SetPaused(bPaused);
	// True means that a world was found, not that the pause state changed.
	return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContextObject)
{
	const UWorld* World = WorldOf(WorldContextObject);
	return World && World->IsPaused();
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString)
{
	const UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetMapName() : FString();
}

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute, FString Options)
{
	if (GEngine == nullptr)
	{
		UE_LOG(LogEngine, Warning, TEXT("OpenLevel %s: no engine runs"), *LevelName.ToString());
		return;
	}
	// Nothing is loaded here, so the current world is still in place when the caller continues. A
	// second call before the request is handled replaces the first name.
	GEngine->PendingLevel = LevelName;
	GEngine->bLevelPending = true;
}
