// Tick functions: what a world runs every frame, grouped by tick group.
//
// Each frame the world runs the registered, enabled tick functions group by
// group in ETickingGroup order (the timers run between the post-physics and
// the post-update-work groups). A tick function runs after every enabled
// prerequisite; one whose prerequisite sits in a later group runs in that
// group instead. Among functions free to run, the one registered first runs
// first. A function registered while the frame is ticking first runs in the
// next frame. While the world is paused only functions that tick even when
// paused run.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UActorComponent;
class UWorld;

enum ETickingGroup : uint8
{
	TG_PrePhysics,
	TG_StartPhysics,
	TG_DuringPhysics,
	TG_EndPhysics,
	TG_PostPhysics,
	TG_PostUpdateWork,
	TG_LastDemotable,
	TG_NewlySpawned,
	TG_MAX,
};

enum ELevelTick : uint8
{
	LEVELTICK_TimeOnly,
	LEVELTICK_ViewportsOnly,
	LEVELTICK_All,
	LEVELTICK_PauseTick,
};

struct FTickPrerequisite
{
	TWeakObjectPtr<UObject> PrerequisiteObject;
	struct FTickFunction* PrerequisiteTickFunction = nullptr;

	// The tick function, while the object that holds it lives.
	struct FTickFunction* Get() const { return PrerequisiteObject.IsValid() ? PrerequisiteTickFunction : nullptr; }
};

struct FTickFunction
{
	ETickingGroup TickGroup = TG_PrePhysics;
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	bool bTickEvenWhenPaused = false;

	FTickFunction() = default;
	FTickFunction(const FTickFunction&) = delete;
	FTickFunction& operator=(const FTickFunction&) = delete;
	virtual ~FTickFunction();

	// Runs the tick of whatever this function belongs to.
	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;
	virtual FString DiagnosticMessage() { return TEXT("FTickFunction"); }

	void AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);
	void RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);
	const TArray<FTickPrerequisite>& GetPrerequisites() const { return Prerequisites; }

	// Before registration this only chooses whether the function starts
	// enabled (otherwise bStartWithTickEnabled decides).
	void SetTickFunctionEnable(bool bInEnabled);
	bool IsTickFunctionEnabled() const { return bEnabled; }

	void RegisterTickFunction(UWorld* World);
	void UnRegisterTickFunction();
	bool IsTickFunctionRegistered() const { return World != nullptr; }

private:
	friend class FYelkTickSchedule;
	friend class UWorld;
	TArray<FTickPrerequisite> Prerequisites;
	UWorld* World = nullptr;
	bool bEnabled = false;
	bool bEnableChosen = false;
};

struct FActorTickFunction : public FTickFunction
{
	AActor* Target = nullptr;
	void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	FString DiagnosticMessage() override;
};

struct FActorComponentTickFunction : public FTickFunction
{
	UActorComponent* Target = nullptr;
	void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	FString DiagnosticMessage() override;
};
