// AActor: an object placed in a world, with components and a tick.
//
// Life of an actor: UWorld::SpawnActor constructs it (the constructor makes
// its default sub-objects and components), registers its components and,
// unless the spawn is deferred, finishes the spawn: the root component takes
// the spawn transform, OnConstruction and PostInitializeComponents run, and
// BeginPlay runs once the world has begun play (at once when it has, else
// when the game mode starts play). Destroy (or the end of the world) runs
// EndPlay, unregisters the components and marks the actor, its components
// and every object inside it as garbage; the collector frees them at the end
// of the frame.
//
// The world owns its actors and an actor owns the components made inside it:
// nothing else deletes them.
#pragma once

#include "CoreUObject.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

#include "Actor.generated.h"

class APawn;
class FTimerManager;
class UActorComponent;
class UGameInstance;
class USceneComponent;
struct FHitResult;

UCLASS()
class AActor : public UObject
{
	GENERATED_BODY()

public:
	AActor();

	UWorld* GetWorld() const override { return World; }
	UGameInstance* GetGameInstance() const;
	FTimerManager& GetWorldTimerManager() const;

	// The actor's tick: not ticking unless bCanEverTick; group TG_PrePhysics.
	FActorTickFunction PrimaryActorTick;
	void SetActorTickEnabled(bool bEnabled);
	bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
	void SetTickGroup(ETickingGroup NewTickGroup) { PrimaryActorTick.TickGroup = NewTickGroup; }
	void SetTickableWhenPaused(bool bTickableWhenPaused) { PrimaryActorTick.bTickEvenWhenPaused = bTickableWhenPaused; }
	void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
	void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);
	void RemoveTickPrerequisiteActor(AActor* PrerequisiteActor);

	virtual void Tick(float DeltaSeconds) {}
	// Called by the actor's tick function: runs Tick while the actor plays.
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction);

	// Components

	USceneComponent* GetRootComponent() const { return RootComponent; }
	bool SetRootComponent(USceneComponent* NewRootComponent);
	// Every component owned by the actor, in the order they were made.
	const TArray<UActorComponent*>& GetComponents() const { return OwnedComponents; }
	template <typename T>
	void GetComponents(TArray<T*>& OutComponents) const
	{
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Typed = dynamic_cast<T*>(Component))
			{
				OutComponents.Add(Typed);
			}
		}
	}
	template <typename T>
	T* FindComponentByClass() const
	{
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Typed = dynamic_cast<T*>(Component))
			{
				return Typed;
			}
		}
		return nullptr;
	}
	UActorComponent* GetComponentByClass(const UClass* ComponentClass) const;
	// Lists a component made at run time among the actor's own.
	void AddInstanceComponent(UActorComponent* Component);

	// Transform (that of the root component; the origin without one)

	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FTransform GetActorTransform() const;
	FVector GetActorScale3D() const;
	FVector GetActorForwardVector() const;
	FVector GetActorRightVector() const;
	FVector GetActorUpVector() const;
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false,
		FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep = false,
		FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(const FVector& NewScale3D);

	// Visibility and collision

	void SetActorHiddenInGame(bool bNewHidden) { bHidden = bNewHidden; }
	bool IsHidden() const { return bHidden; }
	void SetActorEnableCollision(bool bNewActorEnableCollision) { bActorEnableCollision = bNewActorEnableCollision; }
	bool GetActorEnableCollision() const { return bActorEnableCollision; }

	// Ownership

	AActor* GetOwner() const { return Owner; }
	void SetOwner(AActor* NewOwner) { Owner = NewOwner; }
	APawn* GetInstigator() const { return Instigator; }
	void SetInstigator(APawn* InInstigator) { Instigator = InInstigator; }

	TArray<FName> Tags;
	bool ActorHasTag(FName Tag) const { return Tags.Contains(Tag); }

	// How the spawn that made this actor treated overlaps.
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingMethod = ESpawnActorCollisionHandlingMethod::Undefined;

	// Life cycle

	bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
	bool IsActorBeginningPlay() const { return bRunningBeginPlay; }
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	bool IsActorInitialized() const { return bActorInitialized; }
	// Finishes a deferred spawn with Transform; nothing after the first call.
	void FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform = false);
	bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);

	virtual void OnConstruction(const FTransform& Transform) {}
	// Called by Destroy after EndPlay.
	virtual void Destroyed() {}
	virtual void PostInitializeComponents();
	// Runs EndPlay once for an actor that has begun play.
	void RouteEndPlay(EEndPlayReason::Type EndPlayReason);
	// Begins play for the actor and its registered components (once).
	void DispatchBeginPlay();

	// Stand-in: set by the world that spawns the actor.
	void InitActor(UWorld* InWorld) { World = InWorld; }
	// Stand-in: what the world runs when a spawn starts and when the actor
	// leaves it (after EndPlay); see UWorld.
	void PostSpawnInitialize(const FTransform& SpawnTransform);
	void MarkBeingDestroyed() { bActorIsBeingDestroyed = true; }
	void PrepareForDestroy();
	void OwnComponent(UActorComponent* Component);
	void ForgetComponent(UActorComponent* Component);

protected:
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);

	USceneComponent* RootComponent = nullptr;

private:
	UWorld* World = nullptr;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	TArray<UActorComponent*> OwnedComponents;
	bool bHidden = false;
	bool bActorEnableCollision = true;
	bool bActorHasBegunPlay = false;
	bool bActorIsBeingDestroyed = false;
	bool bActorInitialized = false;
	bool bHasFinishedSpawning = false;
	bool bRunningBeginPlay = false;
};
