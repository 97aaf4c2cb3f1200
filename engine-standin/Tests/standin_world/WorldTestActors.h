// Actors, components, a game mode and subsystems that write what happens to
// them into one event log, for the world tests.
#pragma once

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "WorldTestActors.generated.h"

// The events of one test, in order ("BeginPlay Pawn_3", "Tick A", ...).
inline TArray<FString>& WorldTestLog()
{
	static TArray<FString> Log;
	return Log;
}

inline void LogEvent(const FString& Event)
{
	WorldTestLog().Add(Event);
}

// A component whose tick and play are logged under its Label.
UCLASS()
class UTestTickComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UTestTickComponent() { PrimaryComponentTick.bCanEverTick = true; }

	FString Label;
	void BeginPlay() override
	{
		Super::BeginPlay();
		LogEvent(TEXT("BeginPlay ") + Label);
	}
	void EndPlay(const EEndPlayReason::Type Reason) override
	{
		LogEvent(FString::Printf(TEXT("EndPlay %s %d"), *Label, static_cast<int32>(Reason)));
		Super::EndPlay(Reason);
	}
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override
	{
		LogEvent(TEXT("Tick ") + Label);
	}
};

// An actor that ticks, logs its life under its Label and holds one scene
// component "Root" as its root.
UCLASS()
class ATestTickActor : public AActor
{
	GENERATED_BODY()

public:
	ATestTickActor()
	{
		PrimaryActorTick.bCanEverTick = true;
		RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	}

	FString Label = TEXT("Actor");
	float LastDelta = -1.0f;
	int32 Ticks = 0;
	int32 Pings = 0;
	void Ping() { ++Pings; }
	// What BeginPlay saw of a value set between a deferred spawn and its finish.
	FString LabelAtBeginPlay;
	FVector LocationAtBeginPlay = FVector::ZeroVector;

	void BeginPlay() override
	{
		Super::BeginPlay();
		LabelAtBeginPlay = Label;
		LocationAtBeginPlay = GetActorLocation();
		LogEvent(TEXT("BeginPlay ") + Label);
	}
	void EndPlay(const EEndPlayReason::Type Reason) override
	{
		LogEvent(FString::Printf(TEXT("EndPlay %s %d"), *Label, static_cast<int32>(Reason)));
		Super::EndPlay(Reason);
	}
	void Tick(float DeltaSeconds) override
	{
		LastDelta = DeltaSeconds;
		++Ticks;
		LogEvent(TEXT("Tick ") + Label);
	}
};

// The player's pawn of the test game mode.
UCLASS()
class ATestPawn : public APawn
{
	GENERATED_BODY()

public:
	ATestPawn() { RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root")); }

	FString TrackName = TEXT("TEST");
	FString TrackAtBeginPlay;
	bool bHadControllerAtBeginPlay = false;

	void BeginPlay() override
	{
		Super::BeginPlay();
		TrackAtBeginPlay = TrackName;
		bHadControllerAtBeginPlay = GetController() != nullptr;
		LogEvent(TEXT("BeginPlay Pawn ") + TrackName);
	}
	void EndPlay(const EEndPlayReason::Type Reason) override
	{
		LogEvent(FString::Printf(TEXT("EndPlay Pawn %d"), static_cast<int32>(Reason)));
		Super::EndPlay(Reason);
	}
};

// A game mode in the manner of the game's: StartPlay spawns an actor deferred
// and finishes it before the engine's StartPlay; the pawn is spawned
// deferred, given the track and finished.
UCLASS()
class ATestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATestGameMode() { DefaultPawnClass = ATestPawn::StaticClass(); }

	FString Track = TEXT("OKRUH");

	void StartPlay() override
	{
		LogEvent(TEXT("StartPlay"));
		ATestTickActor* Scenery = GetWorld()->SpawnActorDeferred<ATestTickActor>(ATestTickActor::StaticClass(), FTransform::Identity);
		Scenery->Label = TEXT("Scenery");
		Scenery->FinishSpawning(FTransform::Identity);
		Super::StartPlay();
		LogEvent(TEXT("StartPlay done"));
	}
	APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot) override
	{
		ATestPawn* Pawn = GetWorld()->SpawnActorDeferred<ATestPawn>(ATestPawn::StaticClass(), FTransform::Identity, nullptr,
			GetInstigator(), ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
		LogEvent(TEXT("SpawnDefaultPawnFor"));
		Pawn->TrackName = Track;
		Pawn->FinishSpawning(FTransform::Identity);
		return Pawn;
	}
};

// Two subsystems of the game instance; A (made first by name) asks for B.
UCLASS()
class UTestSubsystemB : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	void Initialize(FSubsystemCollectionBase& Collection) override { LogEvent(TEXT("Initialize B")); }
	void Deinitialize() override { LogEvent(TEXT("Deinitialize B")); }
	int32 Counter = 0;
};

UCLASS()
class UTestSubsystemA : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	void Initialize(FSubsystemCollectionBase& Collection) override
	{
		Collection.InitializeDependency<UTestSubsystemB>();
		LogEvent(TEXT("Initialize A"));
	}
	void Deinitialize() override { LogEvent(TEXT("Deinitialize A")); }
};

// A subsystem that declines to be made.
UCLASS()
class UTestSubsystemDeclined : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
	void Initialize(FSubsystemCollectionBase& Collection) override { LogEvent(TEXT("Initialize Declined")); }
};
