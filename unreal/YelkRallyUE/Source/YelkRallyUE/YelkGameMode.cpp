#include "YelkGameMode.h"

#include "Engine/World.h"
#include "YelkAmbient.h"
#include "YelkCarPawn.h"
#include "YelkEnvironment.h"
#include "YelkFlowActor.h"
#include "YelkHUD.h"
#include "YelkLanguagePage.h"
#include "YelkRaceSwitches.h"
#include "YelkTrackActor.h"

AYelkGameMode::AYelkGameMode()
{
	DefaultPawnClass = AYelkCarPawn::StaticClass();
	HUDClass = AYelkHUD::StaticClass();
}

APawn* AYelkGameMode::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot)
{
	ChooseTrack();
	// The pawn starts at the origin whatever the start spot: the car's place
	// on the track comes from the simulation's first pose.
	AYelkCarPawn* Pawn = GetWorld()->SpawnActorDeferred<AYelkCarPawn>(AYelkCarPawn::StaticClass(), FTransform::Identity,
		nullptr, GetInstigator(), ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
	if (Pawn == nullptr)
	{
		return nullptr;
	}
	Pawn->TrackName = Track;
	ApplySelectionToPawn(Pawn);
	Pawn->FinishSpawning(FTransform::Identity);
	return Pawn;
}

void AYelkGameMode::StartPlay()
{
	ChooseTrack();
	SpawnTrackActor();
	// The default sun, sky, sky light and fog for a level without a
	// directional light come with the engine's light actors; the headless
	// stand-in has none yet.
	SpawnEnvironment();
	SpawnAmbientActor(GetWorld(), Track);
	Super::StartPlay();
	SpawnFlowActor(this);
	StartSelectorAutomation(GetWorld());
	RunLanguagePageAutomation(GetWorld());
}

void AYelkGameMode::ChooseTrack()
{
	if (bTrackChosen)
	{
		return;
	}
	bTrackChosen = true;
	FString FromCommandLine;
	if (YelkSwitchValue(TEXT("YelkTrack="), FromCommandLine))
	{
		Track = FromCommandLine;
	}
	// In an automation run this keeps the command line's track.
	SelectStartTrack(this);
}

void AYelkGameMode::SpawnTrackActor()
{
	AYelkTrackActor* TrackActor =
		GetWorld()->SpawnActorDeferred<AYelkTrackActor>(AYelkTrackActor::StaticClass(), FTransform::Identity);
	if (TrackActor != nullptr)
	{
		TrackActor->TrackName = Track;
		TrackActor->FinishSpawning(FTransform::Identity);
	}
}

void AYelkGameMode::SpawnEnvironment()
{
	AYelkEnvironment* Environment =
		GetWorld()->SpawnActorDeferred<AYelkEnvironment>(AYelkEnvironment::StaticClass(), FTransform::Identity);
	if (Environment != nullptr)
	{
		Environment->TrackName = Track;
		Environment->FinishSpawning(FTransform::Identity);
	}
}
