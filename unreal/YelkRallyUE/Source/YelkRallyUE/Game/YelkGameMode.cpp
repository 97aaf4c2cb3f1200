/*
 * Assembles the race level around one track name. StartPlay and SpawnDefaultPawnFor both call
 * ChooseTrack before they use Track, so their order does not matter. The pawn, track actor and
 * environment are spawned deferred, because their track name has to be set before FinishSpawning
 * completes them.
 */
#include "Game/YelkGameMode.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/SkyLight.h"
#include "Engine/World.h"
#include "Ambient/YelkAmbient.h"
#include "Pawn/YelkCarPawn.h"
#include "Environment/YelkEnvironment.h"
#include "Flow/YelkRaceStart.h"
#include "Hud/YelkHUD.h"
#include "Pages/YelkLanguagePage.h"
#include "Common/YelkRaceSwitches.h"
#include "Selectors/YelkSelectorAutomation.h"
#include "Track/YelkTrackActor.h"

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
	// Set before the selection is applied: in an external automation run ApplySelectionToPawn
	// returns at once, and the pawn keeps this track.
	Pawn->TrackName = Track;
	ApplySelectionToPawn(Pawn);
	Pawn->FinishSpawning(FTransform::Identity);
	return Pawn;
}

void AYelkGameMode::StartPlay()
{
	ChooseTrack();
	SpawnTrackActor();
	SpawnDefaultLighting();
	SpawnEnvironment();
	SpawnAmbientActor(GetWorld(), Track);
	// The engine's StartPlay sets off BeginPlay for the level's actors, so the track, lighting and
	// surroundings are spawned before it.
	Super::StartPlay();
	SpawnFlowActor(GetWorld());
	StartSelectorAutomation(GetWorld());
	RunLanguagePageAutomation(GetWorld());
}

void AYelkGameMode::ChooseTrack()
{
	if (bTrackChosen)
	{
		return;
	}
	// Later calls leave Track alone, so pawn and level cannot end up with different tracks.
	bTrackChosen = true;
	FString FromCommandLine;
	if (YelkSwitchValue(TEXT("YelkTrack="), FromCommandLine))
	{
		Track = FromCommandLine;
	}
	// In an external automation run this keeps the command line's track.
	SelectStartTrack(Track);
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

void AYelkGameMode::SpawnDefaultLighting()
{
	UWorld* World = GetWorld();
	// A single directional light in the level suppresses the whole set, including the sky and fog.
	for (AActor* Actor : World->GetActors())
	{
		if (Cast<ADirectionalLight>(Actor) != nullptr)
		{
			return;
		}
	}
	// Only the rotation matters to a directional light: pitch -48 shines 48 degrees below the
	// horizontal, while the height has no effect on the lighting.
	if (ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector(0.0, 0.0, 50000.0), FRotator(-48.0, 35.0, 0.0)))
	{
		// Movable, because the shadow distance set below applies to movable lights only.
		Sun->GetRootComponent()->SetMobility(EComponentMobility::Movable);
		UDirectionalLightComponent* Light = Sun->GetComponent();
		Light->SetIntensity(8.0f);
		Light->SetAtmosphereSunLight(true);
		Light->SetDynamicShadowDistanceMovableLight(40000.0f);
	}
	World->SpawnActor<ASkyAtmosphere>(FVector::ZeroVector, FRotator::ZeroRotator);
	if (ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector(0.0, 0.0, 2000.0), FRotator::ZeroRotator))
	{
		Sky->GetLightComponent()->SetMobility(EComponentMobility::Movable);
		Sky->GetLightComponent()->SetIntensity(1.0f);
		// Requested once the atmosphere has been spawned, so that there is a sky to capture.
		Sky->GetLightComponent()->RecaptureSky();
	}
	World->SpawnActor<AExponentialHeightFog>(FVector::ZeroVector, FRotator::ZeroRotator);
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
