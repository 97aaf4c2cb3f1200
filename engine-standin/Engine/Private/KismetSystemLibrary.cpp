/*
 * Quits through a player's console command, using the given player or else the world's first, and
 * requests the engine exit directly when there is no player.
 */
#include "Kismet/KismetSystemLibrary.h"

#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"

void UKismetSystemLibrary::QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer,
	EQuitPreference::Type QuitPreference, bool bIgnorePlatformRestrictions)
{
	// Any preference other than Quit leaves the game running.
	if (QuitPreference != EQuitPreference::Quit)
	{
		return;
	}
	APlayerController* Player = SpecificPlayer;
	if (Player == nullptr && WorldContextObject != nullptr && WorldContextObject->GetWorld() != nullptr)
	{
		Player = WorldContextObject->GetWorld()->GetFirstPlayerController();
	}
	if (Player != nullptr)
	{
		Player->ConsoleCommand(TEXT("quit"));
	}
	else
	{
		RequestEngineExit(TEXT("QuitGame"));
	}
}
