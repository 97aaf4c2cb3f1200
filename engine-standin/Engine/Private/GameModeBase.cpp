/*
 * Brings a player into the world: Login spawns the controller and its HUD, PostLogin gives it a
 * pawn through RestartPlayer, and StartPlay tells the world that play has begun. The classes to
 * spawn come from fields that the constructor fills with the base classes.
 */
#include "GameFramework/GameModeBase.h"

#include "Engine/World.h"

AGameModeBase::AGameModeBase()
{
	DefaultPawnClass = APawn::StaticClass();
	HUDClass = AHUD::StaticClass();
	PlayerControllerClass = APlayerController::StaticClass();
}

void AGameModeBase::StartPlay()
{
	// Set before the world is notified, so code run by NotifyBeginPlay already sees the flag.
	bStartedPlay = true;
	if (UWorld* World = GetWorld())
	{
		World->NotifyBeginPlay();
	}
}

APlayerController* AGameModeBase::Login()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return nullptr;
	}
	// An unset class falls back to the plain controller instead of failing the login.
	UClass* ControllerClass = PlayerControllerClass ? PlayerControllerClass.Get() : APlayerController::StaticClass();
	APlayerController* Player = World->SpawnActor<APlayerController>(ControllerClass, FTransform::Identity);
	if (Player != nullptr)
	{
		Player->ClientSetHUD(HUDClass);
	}
	return Player;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	RestartPlayer(NewPlayer);
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	// A controller that already has a pawn keeps it, so a repeated call spawns no second one.
	if (NewPlayer == nullptr || NewPlayer->GetPawn() != nullptr)
	{
		return;
	}
	if (APawn* Pawn = SpawnDefaultPawnFor(NewPlayer, nullptr))
	{
		NewPlayer->Possess(Pawn);
	}
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot)
{
	return SpawnDefaultPawnAtTransform(NewPlayer, StartSpot ? StartSpot->GetActorTransform() : FTransform::Identity);
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
	UWorld* World = GetWorld();
	UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
	// A null pawn class is allowed: the player then stays without a pawn, and RestartPlayer skips
	// Possess.
	if (World == nullptr || PawnClass == nullptr)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.Instigator = GetInstigator();
	return World->SpawnActor<APawn>(PawnClass, SpawnTransform, Parameters);
}
