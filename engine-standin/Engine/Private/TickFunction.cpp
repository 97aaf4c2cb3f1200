/*
 * Ties tick functions to a world, records which others each one must wait for, and passes a tick
 * on to its actor or component. The world is given a plain pointer to the function, so
 * registration and lifetime must stay in step.
 */
#include "Engine/EngineBaseTypes.h"

#include "Components/ActorComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

FTickFunction::~FTickFunction()
{
	// The world would otherwise keep a pointer to a destroyed function.
	UnRegisterTickFunction();
}

void FTickFunction::AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
	// A function waiting for itself could never become ready.
	if (TargetObject == nullptr || &TargetTickFunction == this)
	{
		return;
	}
	for (const FTickPrerequisite& Existing : Prerequisites)
	{
		if (Existing.PrerequisiteTickFunction == &TargetTickFunction && Existing.PrerequisiteObject.Get() == TargetObject)
		{
			return;
		}
	}
	Prerequisites.Add(FTickPrerequisite{ TWeakObjectPtr<UObject>(TargetObject), &TargetTickFunction });
}

void FTickFunction::RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
	Prerequisites.RemoveAll([TargetObject, &TargetTickFunction](const FTickPrerequisite& Entry) {
		return Entry.PrerequisiteTickFunction == &TargetTickFunction && Entry.PrerequisiteObject.Get() == TargetObject;
	});
}

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
	bEnabled = bInEnabled;
	// Remembers an explicit choice, so that registering later doesn't overwrite it with
	// bStartWithTickEnabled.
	bEnableChosen = true;
}

void FTickFunction::RegisterTickFunction(UWorld* InWorld)
{
	// A function belongs to one world at a time and must be unregistered before it can join
	// another.
	if (World != nullptr || InWorld == nullptr)
	{
		return;
	}
	if (!bEnableChosen)
	{
		bEnabled = bStartWithTickEnabled;
	}
	World = InWorld;
	World->AddTickFunction(this);
}

void FTickFunction::UnRegisterTickFunction()
{
	if (World != nullptr)
	{
		World->RemoveTickFunction(this);
		// Makes a repeated call harmless, including the one from the destructor.
		World = nullptr;
	}
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (Target != nullptr)
	{
		Target->TickActor(DeltaTime, TickType, *this);
	}
}

FString FActorTickFunction::DiagnosticMessage()
{
	return Target ? Target->GetName() : FString(TEXT("(actor)"));
}

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	// The component may have been unregistered or begun its destruction while its function was
	// still due to run.
	if (Target != nullptr && Target->IsRegistered() && !Target->IsBeingDestroyed())
	{
		Target->TickComponent(DeltaTime, TickType, this);
	}
}

FString FActorComponentTickFunction::DiagnosticMessage()
{
	if (Target == nullptr)
	{
		return TEXT("(component)");
	}
	const AActor* Owner = Target->GetOwner();
	// Reads as owner and component, such as "Door.Mesh", with "?" for a missing owner.
	return (Owner ? Owner->GetName() : FString(TEXT("?"))) + TEXT(".") + Target->GetName();
}
