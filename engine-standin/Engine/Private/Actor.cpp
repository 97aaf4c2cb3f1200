/*
 * Carries an actor from spawning to destruction and passes each stage on to its components.
 * PostSpawnInitialize registers the components and places the root, FinishSpawning constructs and
 * initialises, and DispatchBeginPlay starts play once the world is playing. RouteEndPlay undoes
 * the start of play, and PrepareForDestroy unregisters everything and leaves it to the collector.
 * The stages are guarded by flags such as bActorHasBegunPlay and bActorIsBeingDestroyed. The actor
 * has no transform of its own: location, rotation and scale are read from and written to
 * RootComponent.
 */
#include "GameFramework/Actor.h"

#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "TimerManager.h"

AActor::AActor()
{
	PrimaryActorTick.Target = this;
	PrimaryActorTick.TickGroup = TG_PrePhysics;
	// Ticking is opt-in: unless this is set to true before BeginPlay, the tick function is not
	// registered there and SetActorTickEnabled does nothing.
	PrimaryActorTick.bCanEverTick = false;
}

UGameInstance* AActor::GetGameInstance() const
{
	return World ? World->GetGameInstance() : nullptr;
}

FTimerManager& AActor::GetWorldTimerManager() const
{
	check(World != nullptr);
	return World->GetTimerManager();
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
	if (PrimaryActorTick.bCanEverTick)
	{
		PrimaryActorTick.SetTickFunctionEnable(bEnabled);
	}
}

void AActor::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
	// Both sides must be able to tick and an actor cannot wait for itself; otherwise the request
	// is dropped silently.
	if (PrimaryActorTick.bCanEverTick && PrerequisiteActor && PrerequisiteActor != this && PrerequisiteActor->PrimaryActorTick.bCanEverTick)
	{
		PrimaryActorTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
	}
}

void AActor::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
	if (PrimaryActorTick.bCanEverTick && PrerequisiteComponent && PrerequisiteComponent->PrimaryComponentTick.bCanEverTick)
	{
		PrimaryActorTick.AddPrerequisite(PrerequisiteComponent, PrerequisiteComponent->PrimaryComponentTick);
	}
}

void AActor::RemoveTickPrerequisiteActor(AActor* PrerequisiteActor)
{
	if (PrerequisiteActor)
	{
		PrimaryActorTick.RemovePrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
	}
}

void AActor::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	// bActorHasBegunPlay is set after BeginPlay returns, so Tick cannot run in the middle of
	// BeginPlay, nor once destruction has started.
	if (bActorHasBegunPlay && !bActorIsBeingDestroyed)
	{
		Tick(DeltaTime);
	}
}

bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
	// Null is accepted and clears the root; a component of another owner is refused and the old
	// root stays.
	if (NewRootComponent != nullptr && NewRootComponent->GetOwner() != this)
	{
		return false;
	}
	RootComponent = NewRootComponent;
	return true;
}

UActorComponent* AActor::GetComponentByClass(const UClass* ComponentClass) const
{
	// With several matches the one that was owned first wins.
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component->IsA(ComponentClass))
		{
			return Component;
		}
	}
	return nullptr;
}

void AActor::AddInstanceComponent(UActorComponent* Component)
{
	OwnComponent(Component);
}

void AActor::OwnComponent(UActorComponent* Component)
{
	if (Component != nullptr)
	{
		// A component can arrive here both from its own PostInitProperties and through
		// AddInstanceComponent, yet must be listed once, or each stage would visit it twice.
		OwnedComponents.AddUnique(Component);
	}
}

void AActor::ForgetComponent(UActorComponent* Component)
{
	OwnedComponents.RemoveSingle(Component);
	// Without this the root would go on pointing at a component that is about to be collected.
	if (Component == RootComponent)
	{
		RootComponent = nullptr;
	}
}

FVector AActor::GetActorLocation() const
{
	// An actor without a root reports the origin; the other getters likewise fall back to no
	// rotation, the identity transform and unit scale.
	return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
	return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FTransform AActor::GetActorTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorScale3D() const
{
	return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector;
}

FVector AActor::GetActorForwardVector() const
{
	return GetActorQuat().GetForwardVector();
}

FVector AActor::GetActorRightVector() const
{
	return GetActorQuat().GetRightVector();
}

FVector AActor::GetActorUpVector() const
{
	return GetActorQuat().GetUpVector();
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldLocation(NewLocation, bSweep, OutSweepHitResult, Teleport);
	// True means only that there was a root to move; a sweep that stopped short is reported
	// through OutSweepHitResult, not here.
	return true;
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
	FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
	return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep,
	FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
	return true;
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldTransform(NewTransform, bSweep, OutSweepHitResult, Teleport);
	return true;
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
	if (RootComponent != nullptr)
	{
		RootComponent->SetWorldScale3D(NewScale3D);
	}
}

void AActor::PostSpawnInitialize(const FTransform& SpawnTransform)
{
	// The components made in the constructor join the world with the actor.
	const TArray<UActorComponent*> Components = OwnedComponents;
	// Walks a copy, because OnRegister may add or remove components and so change OwnedComponents
	// during the loop. The loops in the later stages copy for the same reason.
	for (UActorComponent* Component : Components)
	{
		if (!Component->IsRegistered())
		{
			Component->RegisterWithOwner();
		}
	}
	if (RootComponent != nullptr)
	{
		RootComponent->SetWorldTransform(SpawnTransform);
	}
}

void AActor::FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform)
{
	// Makes a second call harmless, and stops an actor destroyed between spawning and finishing
	// from being initialised.
	if (bHasFinishedSpawning || bActorIsBeingDestroyed)
	{
		return;
	}
	bHasFinishedSpawning = true;
	// With bIsDefaultTransform the root keeps the placement it got in PostSpawnInitialize, or any
	// move made since.
	if (RootComponent != nullptr && !bIsDefaultTransform)
	{
		RootComponent->SetWorldTransform(Transform);
	}
	// Construction runs before the components are initialised, so those it adds to OwnedComponents
	// are in the copy taken next.
	OnConstruction(GetActorTransform());
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		Component->InitializeWithOwner();
	}
	PostInitializeComponents();
	bActorInitialized = true;
	// In a world that is not playing yet, the actor stays initialised but idle until
	// DispatchBeginPlay is called for it.
	if (World != nullptr && World->HasBegunPlay())
	{
		DispatchBeginPlay();
	}
}

void AActor::PostInitializeComponents()
{
}

void AActor::DispatchBeginPlay()
{
	if (bActorHasBegunPlay || bRunningBeginPlay || bActorIsBeingDestroyed || World == nullptr)
	{
		return;
	}
	// Marks the time inside BeginPlay, so a nested call returns at the guard and RouteEndPlay
	// still ends play for an actor destroyed there.
	bRunningBeginPlay = true;
	BeginPlay();
	bRunningBeginPlay = false;
	// BeginPlay may have destroyed the actor, in which case it must not count as playing.
	bActorHasBegunPlay = !bActorIsBeingDestroyed;
}

// An override has to call this one, or neither the actor's tick nor its components start.
void AActor::BeginPlay()
{
	if (PrimaryActorTick.bCanEverTick)
	{
		PrimaryActorTick.Target = this;
		PrimaryActorTick.RegisterTickFunction(World);
	}
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		Component->BeginPlayWithOwner();
	}
}

void AActor::RouteEndPlay(EEndPlayReason::Type EndPlayReason)
{
	if (!bActorHasBegunPlay && !bRunningBeginPlay)
	{
		return;
	}
	// Both flags fall before EndPlay runs, so an EndPlay that leads back here, by destroying the
	// actor for instance, does not run twice.
	bActorHasBegunPlay = false;
	bRunningBeginPlay = false;
	EndPlay(EndPlayReason);
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (World != nullptr)
	{
		// Timers bound to the actor would otherwise go on firing after play has ended.
		World->GetTimerManager().ClearAllTimersForObject(this);
	}
	PrimaryActorTick.UnRegisterTickFunction();
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		Component->EndPlayWithOwner(EndPlayReason);
	}
}

bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	return World != nullptr && World->DestroyActor(this, bNetForce, bShouldModifyLevel);
}

void AActor::PrepareForDestroy()
{
	// Set first, so that code run by the steps below already sees the actor as going, and
	// DispatchBeginPlay and FinishSpawning refuse it.
	bActorIsBeingDestroyed = true;
	PrimaryActorTick.UnRegisterTickFunction();
	if (World != nullptr)
	{
		World->GetTimerManager().ClearAllTimersForObject(this);
	}
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		// Unregistering does not call EndPlay on the component; that comes from RouteEndPlay,
		// which has to run before this.
		Component->UnregisterComponent();
	}
	// The actor, its components and whatever was made inside them go at the
	// next collection.
	TArray<UObject*> Inside;
	GetObjectsWithOuter(this, Inside);
	for (UObject* Object : Inside)
	{
		Object->MarkAsGarbage();
	}
	MarkAsGarbage();
}
