/*
 * Tells the caller whether a scenery mesh is left to the vegetation actor, and gives a world a
 * fresh vegetation actor in place of those it has.
 */
#include "Environment/YelkVegetationServices.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "Environment/YelkVegAssets.h"
#include "Environment/YelkVegetation.h"
#include "HAL/IConsoleManager.h"
#include "UObject/Object.h"

bool IsVegetationMesh(const FString& MeshName)
{
	if (!MeshName.Equals(TEXT("G2:palm"), ESearchCase::IgnoreCase) && !MeshName.Equals(TEXT("G2:cact"), ESearchCase::IgnoreCase) &&
		!MeshName.Equals(TEXT("G2:tree"), ESearchCase::IgnoreCase))
	{
		return false;
	}
	// The switches are applied before the variable is read; names other than the three return
	// earlier and never get here.
	ApplyVegSwitches();
	return GetVegCVar(TEXT("yelk.Vegetation"), 2) > 0 && GetVegAssets().bTreesOk;
}

AYelkVegetation* FindOrSpawnVegetation(UObject* WorldContext, const FString& TrackName)
{
	UWorld* World = WorldContext != nullptr ? WorldContext->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return nullptr;
	}
	// One vegetation actor per world.
	TArray<AYelkVegetation*> Old;
	for (TActorIterator<AYelkVegetation> It(World); It; ++It)
	{
		// Collected first and destroyed afterwards, so no actor goes away while the iterator walks
		// the world.
		Old.Add(*It);
	}
	for (AYelkVegetation* Actor : Old)
	{
		Actor->Destroy();
	}
	AYelkVegetation* Vegetation = World->SpawnActorDeferred<AYelkVegetation>(AYelkVegetation::StaticClass(), FTransform::Identity);
	if (Vegetation == nullptr)
	{
		return nullptr;
	}
	// Set before FinishSpawning, because BeginPlay can run inside that call.
	Vegetation->TrackName = TrackName;
	Vegetation->FinishSpawning(FTransform::Identity);
	return Vegetation;
}
