/*
 * Ties the lifetime of the game instance's subsystems to Init and Shutdown.
 */
#include "Engine/GameInstance.h"

UGameInstance::UGameInstance() : Subsystems(UGameInstanceSubsystem::StaticClass())
{
}

void UGameInstance::Init()
{
	Subsystems.Initialize(this);
}

void UGameInstance::Shutdown()
{
	Subsystems.Deinitialize();
}
