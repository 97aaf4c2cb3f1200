// UWorld: the actors of one level, their ticks and timers, and the clock.
//
// A world owns its actors (spawned into it, kept in spawn order) and runs
// them: UWorld::Tick advances the clock by the frame time scaled by the world
// settings' time dilation and runs the tick groups and the timers (see
// Engine/EngineBaseTypes.h). BeginPlay starts play through the game mode,
// or directly when there is none. DestroyWorld ends play for every actor
// (EEndPlayReason::Quit unless told otherwise) and marks the world and all
// its actors as garbage.
//
// The frame loop (Standin/StandinLoop.h) makes the game's world for each
// level; tests may also make worlds of their own with CreateWorld.
#pragma once

#include "CoreUObject.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Actor.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "TimerManager.h"

#include "World.generated.h"

class AGameModeBase;
class APawn;
class APlayerController;
class AWorldSettings;
class UMaterialParameterCollection;
class UMaterialParameterCollectionInstance;
class UGameInstance;
struct FCollisionQueryParams;
struct FHitResult;

struct FActorSpawnParameters
{
	FName Name;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	// The caller finishes the spawn with AActor::FinishSpawning.
	bool bDeferConstruction = false;
	EObjectFlags ObjectFlags = RF_Transactional;
};

struct FActorsInitializedParams
{
	UWorld* World = nullptr;
	bool ResetTime = false;
};

DECLARE_MULTICAST_DELEGATE_OneParam(FOnWorldInitializedActors, const FActorsInitializedParams&);

struct FWorldDelegates
{
	// A level's actors are in place (before its game mode starts play).
	static FOnWorldInitializedActors OnWorldInitializedActors;
};

UCLASS()
class UWorld : public UObject
{
	GENERATED_BODY()

public:
	// A new world of the type, with its world settings; rooted until
	// DestroyWorld.
	static UWorld* CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName = NAME_None);
	// Ends play for every actor and marks the world and its actors as garbage.
	void DestroyWorld(bool bInformEngineOfWorld, EEndPlayReason::Type Reason = EEndPlayReason::Quit);

	UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
	bool IsGameWorld() const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview; }
	EWorldType::Type WorldType = EWorldType::None;
	FString GetMapName() const { return GetName(); }

	UGameInstance* GetGameInstance() const { return OwningGameInstance; }
	void SetGameInstance(UGameInstance* NewGI) { OwningGameInstance = NewGI; }
	AWorldSettings* GetWorldSettings() const { return WorldSettings; }
	AGameModeBase* GetAuthGameMode() const { return AuthorityGameMode; }
	template <typename T>
	T* GetAuthGameMode() const
	{
		return dynamic_cast<T*>(AuthorityGameMode);
	}
	void SetGameMode(AGameModeBase* GameMode) { AuthorityGameMode = GameMode; }
	APlayerController* GetFirstPlayerController() const;
	FTimerManager& GetTimerManager() const { return *TimerManager; }
	// This world's instance of a parameter collection, made on first use;
	// null for a null collection.
	UMaterialParameterCollectionInstance* GetParameterCollectionInstance(const UMaterialParameterCollection* Collection);
	// Stand-in: the instance the world made for the collection, or null; it
	// makes none (for the renderer's materials, which only read).
	const UMaterialParameterCollectionInstance* FindStandinParameterCollectionInstance(const UMaterialParameterCollection* Collection) const;

	// Spawning

	AActor* SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	template <typename T>
	T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return CastSpawned<T>(SpawnActor(ClassOf<T>(), nullptr, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		const FTransform Transform(Rotation, Location);
		return CastSpawned<T>(SpawnActor(ClassOf<T>(), &Transform, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
		const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		const FTransform Transform(Rotation, Location);
		return CastSpawned<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return CastSpawned<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	// A spawn that stops before the actor is finished: set what it needs,
	// then call FinishSpawning.
	template <typename T>
	T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr, APawn* Instigator = nullptr,
		ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined)
	{
		FActorSpawnParameters Parameters;
		Parameters.Owner = Owner;
		Parameters.Instigator = Instigator;
		Parameters.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
		Parameters.bDeferConstruction = true;
		return CastSpawned<T>(SpawnActor(Class, &Transform, Parameters));
	}
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);

	// The live actors in spawn order (actors being destroyed are gone from it).
	const TArray<AActor*>& GetActors() const { return Actors; }

	// Collision: the first blocking triangle on the segment Start to End,
	// among the sections with collision of the registered primitives whose
	// collision answers queries (see Engine/HitResult.h).
	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
		const FCollisionQueryParams& Params) const;
	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel) const;

	// Play and time

	void BeginPlay();
	// Every initialised actor begins play, in spawn order; then the world
	// counts as playing (what the game mode's StartPlay runs).
	void NotifyBeginPlay();
	bool HasBegunPlay() const { return bBegunPlay; }
	void Tick(ELevelTick TickType, float DeltaSeconds);
	bool IsTickingFrame() const { return bTicking; }
	// Game time (dilated, standing while paused), real time, and this frame's dilated time.
	double GetTimeSeconds() const { return TimeSeconds; }
	double GetRealTimeSeconds() const { return RealTimeSeconds; }
	double GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	bool IsPaused() const { return bPaused; }
	void SetPaused(bool bInPaused) { bPaused = bInPaused; }

	// Stand-in: the world's registered tick functions, in registration order.
	void AddTickFunction(FTickFunction* Function);
	void RemoveTickFunction(FTickFunction* Function);
	// Stand-in: the order in which the last frame ran its tick functions.
	const TArray<FString>& GetStandinTickLog() const { return TickLog; }
	void SetStandinTickLogging(bool bEnable) { bLogTicks = bEnable; }
	// Stand-in: every world that CreateWorld made and DestroyWorld has not ended.
	static const TArray<UWorld*>& GetStandinWorlds();

	UWorld();
	~UWorld() override;
	void BeginDestroy() override;

private:
	template <typename T>
	static UClass* ClassOf()
	{
		static_assert(std::is_same_v<typename T::ThisClass, T>, "a spawned actor class declares GENERATED_BODY()");
		return T::StaticClass();
	}
	template <typename T>
	static T* CastSpawned(AActor* Actor)
	{
		return dynamic_cast<T*>(Actor);
	}

	TArray<AActor*> Actors;
	TArray<UMaterialParameterCollectionInstance*> ParameterCollections;
	TArray<FTickFunction*> TickFunctions;
	TArray<FTickFunction*> AddedThisFrame;
	TArray<FString> TickLog;
	TUniquePtr<FTimerManager> TimerManager;
	UGameInstance* OwningGameInstance = nullptr;
	AWorldSettings* WorldSettings = nullptr;
	AGameModeBase* AuthorityGameMode = nullptr;
	double TimeSeconds = 0.0;
	double RealTimeSeconds = 0.0;
	double UnpausedTimeSeconds = 0.0;
	float DeltaTimeSeconds = 0.0f;
	bool bBegunPlay = false;
	bool bPaused = false;
	bool bTicking = false;
	bool bLogTicks = false;
	bool bEnded = false;
};
