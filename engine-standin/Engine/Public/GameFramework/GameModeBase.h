// AGameModeBase: the rules of a level. The world spawns it when the level
// loads; it logs the player in (a player controller of PlayerControllerClass
// with a HUD of HUDClass), gives the player a pawn of DefaultPawnClass, and
// starts play.
#pragma once

#include "GameFramework/Actor.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

#include "GameModeBase.generated.h"

UCLASS()
class AGameModeBase : public AActor
{
	GENERATED_BODY()

public:
	AGameModeBase();

	TSubclassOf<APawn> DefaultPawnClass;
	TSubclassOf<AHUD> HUDClass;
	TSubclassOf<APlayerController> PlayerControllerClass;

	// Begins play in the world: every actor in it begins play, in spawn order.
	virtual void StartPlay();
	bool HasMatchStarted() const { return bStartedPlay; }

	// Spawns the player controller (and its HUD); then PostLogin.
	APlayerController* Login();
	virtual void PostLogin(APlayerController* NewPlayer);
	// Gives the player a pawn (SpawnDefaultPawnFor) and possesses it.
	virtual void RestartPlayer(AController* NewPlayer);
	// A pawn of the controller's default pawn class at the start spot (the
	// world origin without one).
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
	APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
	UClass* GetDefaultPawnClassForController(AController* InController) const { return DefaultPawnClass.Get(); }

private:
	bool bStartedPlay = false;
};
