/*
 * Runs a component's life beside its owner's: it is registered, optionally initialised, begins
 * play, ends play and is unregistered. The owning actor drives these steps through the WithOwner
 * methods, while RegisterComponent lets a late component catch up on its own. Each step checks and
 * sets its own flag, so repeated calls do nothing. The tick function is registered only from the
 * beginning of play to its end.
 */
#include "Components/ActorComponent.h"

#include "EngineLogs.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

UActorComponent::UActorComponent()
{
	PrimaryComponentTick.Target = this;
	PrimaryComponentTick.TickGroup = TG_DuringPhysics;
	PrimaryComponentTick.bCanEverTick = false;
}

void UActorComponent::PostInitProperties()
{
	Super::PostInitProperties();
	// A component belongs to the actor it was made inside.
	Owner = GetTypedOuter<AActor>();
	if (Owner != nullptr)
	{
		Owner->OwnComponent(this);
	}
}

UWorld* UActorComponent::GetWorld() const
{
	return Owner ? Owner->GetWorld() : nullptr;
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
	if (PrimaryComponentTick.bCanEverTick)
	{
		PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
	}
}

void UActorComponent::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
	if (PrimaryComponentTick.bCanEverTick && PrerequisiteActor && PrerequisiteActor->PrimaryActorTick.bCanEverTick)
	{
		PrimaryComponentTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
	}
}

void UActorComponent::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
	if (PrimaryComponentTick.bCanEverTick && PrerequisiteComponent && PrerequisiteComponent != this &&
		PrerequisiteComponent->PrimaryComponentTick.bCanEverTick)
	{
		PrimaryComponentTick.AddPrerequisite(PrerequisiteComponent, PrerequisiteComponent->PrimaryComponentTick);
	}
}

void UActorComponent::RegisterWithOwner()
{
	// A component being destroyed cannot be registered again.
	if (bRegistered || bIsBeingDestroyed)
	{
		return;
	}
	if (Owner == nullptr || Owner->GetWorld() == nullptr)
	{
		UE_LOG(LogEngine, Warning, TEXT("RegisterComponent of %s without an owner in a world"), *GetName());
		return;
	}
	// Set before OnRegister, so a registration call made from inside it returns at once.
	bRegistered = true;
	OnRegister();
	if (bAutoActivate && !bIsActive)
	{
		Activate(true);
	}
}

void UActorComponent::RegisterComponent()
{
	RegisterWithOwner();
	// RegisterWithOwner returns nothing, so the flag shows whether it was refused; past this point
	// Owner is known to be set.
	if (!bRegistered)
	{
		return;
	}
	// A component added to an actor that is already initialised or playing
	// catches up at once.
	if (Owner->IsActorInitialized())
	{
		InitializeWithOwner();
	}
	if (Owner->HasActorBegunPlay() || Owner->IsActorBeginningPlay())
	{
		BeginPlayWithOwner();
	}
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered)
	{
		return;
	}
	// Stops the tick even when EndPlayWithOwner was never called.
	RegisterTick(false);
	OnUnregister();
	bRegistered = false;
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
	if (bIsBeingDestroyed)
	{
		return;
	}
	// Play has to end while the component is still registered and still has its place in the
	// owner's list.
	if (bHasBegunPlay)
	{
		EndPlayWithOwner(EEndPlayReason::Destroyed);
	}
	UnregisterComponent();
	bIsBeingDestroyed = true;
	if (Owner != nullptr)
	{
		// Leaves the owner's list before collection, so the actor's loops never meet a deleted
		// component.
		Owner->ForgetComponent(this);
	}
	TArray<UObject*> Inside;
	GetObjectsWithOuter(this, Inside);
	for (UObject* Object : Inside)
	{
		Object->MarkAsGarbage();
	}
	MarkAsGarbage();
}

void UActorComponent::Activate(bool bReset)
{
	bIsActive = true;
}

void UActorComponent::Deactivate()
{
	bIsActive = false;
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
	if (bNewActive)
	{
		Activate(bReset);
	}
	else
	{
		Deactivate();
	}
}

void UActorComponent::InitializeWithOwner()
{
	// InitializeComponent is opt-in through bWantsInitializeComponent and runs at most once, even
	// if the component is registered again.
	if (bRegistered && bWantsInitializeComponent && !bHasBeenInitialized)
	{
		bHasBeenInitialized = true;
		InitializeComponent();
	}
}

void UActorComponent::BeginPlayWithOwner()
{
	if (!bRegistered || bHasBegunPlay || bIsBeingDestroyed)
	{
		return;
	}
	// The tick is registered before BeginPlay, so BeginPlay can already adjust it.
	RegisterTick(true);
	bHasBegunPlay = true;
	BeginPlay();
}

void UActorComponent::BeginPlay()
{
}

void UActorComponent::EndPlayWithOwner(EEndPlayReason::Type EndPlayReason)
{
	if (!bHasBegunPlay)
	{
		return;
	}
	// Cleared before EndPlay, so an EndPlay that calls DestroyComponent does not end play a second
	// time.
	bHasBegunPlay = false;
	RegisterTick(false);
	EndPlay(EndPlayReason);
}

void UActorComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearAllTimersForObject(this);
	}
}

void UActorComponent::RegisterTick(bool bRegister)
{
	if (!bRegister)
	{
		PrimaryComponentTick.UnRegisterTickFunction();
		return;
	}
	if (PrimaryComponentTick.bCanEverTick)
	{
		PrimaryComponentTick.Target = this;
		PrimaryComponentTick.RegisterTickFunction(GetWorld());
	}
}
