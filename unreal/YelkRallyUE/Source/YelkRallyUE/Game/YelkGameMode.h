// AYelkGameMode: assembles a race world at every level start.
//
// The menu and the race are the same level; the screen flow decides
// afterwards what the level shows. The game mode picks the track, spawns the
// track actor, the default lighting of a level without a sun, the
// environment and the ambient life, lets the engine start
// play and spawns the screen-flow actor. As the engine's spawner of the
// default pawn it creates the player's AYelkCarPawn with the track and the
// menu selection.
//
// The engine decides whether the pawn is spawned before or after StartPlay,
// so the track is chosen by whichever of the two runs first, once.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "YelkGameMode.generated.h"

UCLASS(config = Game)
class YELKRALLYUE_API AYelkGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AYelkGameMode();

	// The track id of this level start.
	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString Track = TEXT("TEST");

	virtual void StartPlay() override;
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot) override;

private:
	// YelkTrack= of an external automation run, else the menu's selection.
	void ChooseTrack();
	void SpawnTrackActor();
	// A sun, sky atmosphere, sky light and height fog when the level brings
	// no directional light.
	void SpawnDefaultLighting();
	void SpawnEnvironment();

	bool bTrackChosen = false;
};
