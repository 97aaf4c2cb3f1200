// UActorComponent: a part of an actor, made inside it (its outer), with an
// optional tick of its own.
//
// A component is registered with its owner's world by RegisterComponent (the
// components an actor made in its constructor are registered when it
// spawns). It begins play with its owner, or at once when registered after
// the owner has begun play; its tick (TG_DuringPhysics unless set otherwise)
// runs from then on while enabled. UnregisterComponent stops it;
// DestroyComponent also ends its play, takes it from its owner and marks it
// as garbage.
#pragma once

#include "CoreUObject.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"

#include "ActorComponent.generated.h"

class AActor;

UCLASS()
class UActorComponent : public UObject
{
	GENERATED_BODY()

public:
	UActorComponent();

	void PostInitProperties() override;
	UWorld* GetWorld() const override;

	AActor* GetOwner() const { return Owner; }
	template <typename T>
	T* GetOwner() const
	{
		return dynamic_cast<T*>(Owner);
	}

	FActorComponentTickFunction PrimaryComponentTick;
	void SetComponentTickEnabled(bool bEnabled);
	bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
	void SetTickGroup(ETickingGroup NewTickGroup) { PrimaryComponentTick.TickGroup = NewTickGroup; }
	void SetTickableWhenPaused(bool bTickableWhenPaused) { PrimaryComponentTick.bTickEvenWhenPaused = bTickableWhenPaused; }
	void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
	void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);

	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) {}

	void RegisterComponent();
	void UnregisterComponent();
	bool IsRegistered() const { return bRegistered; }
	virtual void DestroyComponent(bool bPromoteChildren = false);
	bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

	virtual void Activate(bool bReset = false);
	virtual void Deactivate();
	void SetActive(bool bNewActive, bool bReset = false);
	bool IsActive() const { return bIsActive; }
	// Activates the component when it is registered.
	bool bAutoActivate = false;

	// Components that set this get InitializeComponent before they begin play.
	bool bWantsInitializeComponent = false;
	virtual void InitializeComponent() {}

	TArray<FName> ComponentTags;
	bool ComponentHasTag(FName Tag) const { return ComponentTags.Contains(Tag); }

	bool HasBegunPlay() const { return bHasBegunPlay; }
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);

	// Stand-in: the owner's steps (see AActor).
	void RegisterWithOwner();
	void InitializeWithOwner();
	void BeginPlayWithOwner();
	void EndPlayWithOwner(EEndPlayReason::Type EndPlayReason);

protected:
	virtual void OnRegister() {}
	virtual void OnUnregister() {}

private:
	void RegisterTick(bool bRegister);

	AActor* Owner = nullptr;
	bool bRegistered = false;
	bool bIsActive = false;
	bool bHasBegunPlay = false;
	bool bHasBeenInitialized = false;
	bool bIsBeingDestroyed = false;
};
