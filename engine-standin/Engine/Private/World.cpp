/*
 * Builds up and takes down a world and its actors, and keeps the list of tick functions registered
 * with it. CreateWorld roots the world and spawns its settings actor; SpawnActor and DestroyActor
 * then change the actor list that the begin-play walk, the controller lookup and DestroyWorld go
 * through. DestroyWorld sets bEnded, after which nothing more spawns or starts the begin-play
 * walk.
 */
#include "Engine/World.h"

#include "EngineLogs.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Materials/MaterialParameterCollection.h"

FOnWorldInitializedActors FWorldDelegates::OnWorldInitializedActors;

namespace
{
	// Made on first use, so the list is ready even for a caller that runs during static
	// initialisation. Worlds enter it in CreateWorld and leave it in DestroyWorld.
	TArray<UWorld*>& MadeWorlds()
	{
		static TArray<UWorld*> Worlds;
		return Worlds;
	}
}

UWorld::UWorld() : TimerManager(new FTimerManager())
{
}

UWorld::~UWorld()
{
	// Tick functions outliving the world must not reach back into it.
	for (FTickFunction* Function : TickFunctions)
	{
		Function->World = nullptr;
	}
}

UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName)
{
	UWorld* World = NewObject<UWorld>(GetTransientPackage(), WorldName);
	World->WorldType = InWorldType;
	// The root reference keeps garbage collection away from the world until DestroyWorld removes
	// it.
	World->AddToRoot();
	MadeWorlds().Add(World);
	World->WorldSettings = World->SpawnActor<AWorldSettings>();
	return World;
}

const TArray<UWorld*>& UWorld::GetStandinWorlds()
{
	return MadeWorlds();
}

void UWorld::DestroyWorld(bool bInformEngineOfWorld, EEndPlayReason::Type Reason)
{
	if (bEnded)
	{
		return;
	}
	// Set before any actor ends play, so an EndPlay that calls back in here returns at once, and
	// one that tries to spawn gets null.
	bEnded = true;
	// Every actor ends play before any of them is taken apart.
	const TArray<AActor*> Snapshot = Actors;
	// An EndPlay may destroy actors and so shorten Actors; walking the copy keeps the loop valid.
	for (AActor* Actor : Snapshot)
	{
		Actor->RouteEndPlay(Reason);
	}
	for (AActor* Actor : Actors)
	{
		Actor->PrepareForDestroy();
	}
	Actors.Empty();
	TimerManager->ClearAllTimers();
	AuthorityGameMode = nullptr;
	WorldSettings = nullptr;
	TArray<UObject*> Inside;
	// Takes in what was made with this world as its outer, such as the parameter collection
	// instances.
	GetObjectsWithOuter(this, Inside);
	for (UObject* Object : Inside)
	{
		Object->MarkAsGarbage();
	}
	MadeWorlds().RemoveSingle(this);
	RemoveFromRoot();
	MarkAsGarbage();
}

void UWorld::BeginDestroy()
{
	// Covers a world that is collected without having been ended; after an earlier DestroyWorld
	// the call does nothing.
	DestroyWorld(false);
	Super::BeginDestroy();
}

APlayerController* UWorld::GetFirstPlayerController() const
{
	for (AActor* Actor : Actors)
	{
		if (APlayerController* Controller = dynamic_cast<APlayerController*>(Actor))
		{
			return Controller;
		}
	}
	return nullptr;
}

const UMaterialParameterCollectionInstance* UWorld::FindStandinParameterCollectionInstance(const UMaterialParameterCollection* Collection) const
{
	for (const UMaterialParameterCollectionInstance* Instance : ParameterCollections)
	{
		if (Collection != nullptr && Instance->GetCollection() == Collection)
		{
			return Instance;
		}
	}
	return nullptr;
}

UMaterialParameterCollectionInstance* UWorld::GetParameterCollectionInstance(const UMaterialParameterCollection* Collection)
{
	if (Collection == nullptr)
	{
		return nullptr;
	}
	for (UMaterialParameterCollectionInstance* Instance : ParameterCollections)
	{
		if (Instance->GetCollection() == Collection)
		{
			return Instance;
		}
	}
	// Made on the first request, then found by the loop above, so each collection has one instance
	// per world. FindStandinParameterCollectionInstance answers null here instead of making one.
	UMaterialParameterCollectionInstance* Instance = NewObject<UMaterialParameterCollectionInstance>(this);
	Instance->SetStandinCollection(const_cast<UMaterialParameterCollection*>(Collection));
	ParameterCollections.Add(Instance);
	return Instance;
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters)
{
	if (Class == nullptr || !Class->IsChildOf(AActor::StaticClass()))
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed: %s is no actor class"), Class ? *Class->GetName() : TEXT("(none)"));
		return nullptr;
	}
	if (bEnded)
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor of %s into a world that has ended"), *Class->GetName());
		return nullptr;
	}
	AActor* Actor = static_cast<AActor*>(Class->MakeInstance());
	if (Actor == nullptr)
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed: %s is abstract"), *Class->GetName());
		return nullptr;
	}
	YelkObjectDetail::Adopt(Actor, this, SpawnParameters.Name, Class);
	Actor->SetFlags(SpawnParameters.ObjectFlags);
	Actor->InitActor(this);
	Actor->SetOwner(SpawnParameters.Owner);
	Actor->SetInstigator(SpawnParameters.Instigator);
	// The spawn parameters win, then the value the actor already has; AlwaysSpawn fills in when
	// both are Undefined.
	if (SpawnParameters.SpawnCollisionHandlingOverride != ESpawnActorCollisionHandlingMethod::Undefined)
	{
		Actor->SpawnCollisionHandlingMethod = SpawnParameters.SpawnCollisionHandlingOverride;
	}
	else if (Actor->SpawnCollisionHandlingMethod == ESpawnActorCollisionHandlingMethod::Undefined)
	{
		Actor->SpawnCollisionHandlingMethod = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	}
	// Listed before it is initialised, so code that runs during PostSpawnInitialize or
	// FinishSpawning already finds the actor in the world.
	Actors.Add(Actor);

	const FTransform SpawnTransform = Transform ? *Transform : FTransform::Identity;
	Actor->PostSpawnInitialize(SpawnTransform);
	// With deferred construction the caller gets the actor unfinished and has to call
	// FinishSpawning itself.
	if (!SpawnParameters.bDeferConstruction)
	{
		Actor->FinishSpawning(SpawnTransform);
	}
	return Actor;
}

bool UWorld::DestroyActor(AActor* Actor, bool bNetForce, bool bShouldModifyLevel)
{
	if (Actor == nullptr || Actor->GetWorld() != this)
	{
		return false;
	}
	if (Actor->IsActorBeingDestroyed())
	{
		return true;
	}
	// Marked first, so a nested DestroyActor from EndPlay or Destroyed stops at the check above
	// and the steps run once.
	Actor->MarkBeingDestroyed();
	Actor->RouteEndPlay(EEndPlayReason::Destroyed);
	Actor->Destroyed();
	Actor->PrepareForDestroy();
	Actors.RemoveSingle(Actor);
	if (Actor == AuthorityGameMode)
	{
		AuthorityGameMode = nullptr;
	}
	if (Actor == WorldSettings)
	{
		WorldSettings = nullptr;
	}
	return true;
}

void UWorld::BeginPlay()
{
	if (AuthorityGameMode != nullptr)
	{
		AuthorityGameMode->StartPlay();
	}
	else
	{
		NotifyBeginPlay();
	}
}

void UWorld::NotifyBeginPlay()
{
	if (bBegunPlay || bEnded)
	{
		return;
	}
	// Actors spawned by another's BeginPlay join the walk; one destroyed on
	// the way moves the rest down, so the walk repeats until none is left out.
	bool bDispatched = true;
	while (bDispatched)
	{
		bDispatched = false;
		// With A, B, C in the list, B at index 1 destroying A moves C down to index 1 while the
		// loop goes on to 2. C is missed in this pass and picked up by the next; a pass that
		// dispatches nothing ends the walk.
		for (int32 Index = 0; Index < Actors.Num(); ++Index)
		{
			AActor* Actor = Actors[Index];
			if (Actor->IsActorInitialized() && !Actor->HasActorBegunPlay() && !Actor->IsActorBeingDestroyed())
			{
				Actor->DispatchBeginPlay();
				bDispatched = true;
			}
		}
	}
	bBegunPlay = true;
}

void UWorld::AddTickFunction(FTickFunction* Function)
{
	TickFunctions.AddUnique(Function);
	// Tick skips what is noted here for the rest of the frame. This matters for a function that is
	// unregistered and registered again mid-frame, since it is still in that frame's schedule.
	if (bTicking)
	{
		AddedThisFrame.AddUnique(Function);
	}
}

void UWorld::RemoveTickFunction(FTickFunction* Function)
{
	TickFunctions.RemoveSingle(Function);
	AddedThisFrame.RemoveSingle(Function);
}
