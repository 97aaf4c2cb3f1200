/*
 * Creates, finds and ends the subsystems of one owner. Initialize tries each concrete class
 * derived from BaseType, and a subsystem can pull in another early by calling InitializeDependency
 * from its own Initialize. A subsystem joins the list only when its Initialize has returned, so
 * dependencies stand before the subsystems that asked for them.
 */
#include "Subsystems/Subsystem.h"

#include "Engine/GameInstance.h"
#include "EngineLogs.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/UObjectHash.h"

#include <algorithm>

void FSubsystemCollectionBase::Initialize(UObject* NewOuter)
{
	// A second call does nothing until Deinitialize has cleared Outer.
	if (Outer != nullptr || NewOuter == nullptr)
	{
		return;
	}
	Outer = NewOuter;
	TArray<UClass*> Classes;
	GetDerivedClasses(BaseType, Classes);
	// Sorting by name gives the same creation order whatever order the classes are found in.
	std::stable_sort(Classes.begin(), Classes.end(),
		[](const UClass* A, const UClass* B) { return A->GetCppName().Compare(B->GetCppName(), ESearchCase::CaseSensitive) < 0; });
	for (UClass* Class : Classes)
	{
		if (!Class->IsAbstract())
		{
			Create(Class);
		}
	}
}

void FSubsystemCollectionBase::Deinitialize()
{
	// Goes backwards, so a subsystem ends before the dependencies it asked for.
	for (int32 Index = Subsystems.Num() - 1; Index >= 0; --Index)
	{
		USubsystem* Subsystem = Subsystems[Index];
		Subsystem->Deinitialize();
		Subsystem->RemoveFromRoot();
		Subsystem->MarkAsGarbage();
	}
	Subsystems.Empty();
	Outer = nullptr;
}

USubsystem* FSubsystemCollectionBase::GetSubsystemInternal(const UClass* SubsystemClass) const
{
	for (USubsystem* Subsystem : Subsystems)
	{
		// A base class matches too, and the earliest created subsystem derived from it is
		// returned.
		if (Subsystem->GetClass()->IsChildOf(SubsystemClass))
		{
			return Subsystem;
		}
	}
	return nullptr;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(UClass* SubsystemClass)
{
	if (SubsystemClass == nullptr || !SubsystemClass->IsChildOf(BaseType) || Outer == nullptr)
	{
		return nullptr;
	}
	if (USubsystem* Existing = GetSubsystemInternal(SubsystemClass))
	{
		return Existing;
	}
	return Create(SubsystemClass);
}

USubsystem* FSubsystemCollectionBase::Create(UClass* SubsystemClass)
{
	// The class may already exist because an earlier subsystem asked for it.
	if (USubsystem* Existing = GetSubsystemInternal(SubsystemClass))
	{
		return Existing;
	}
	// If A's Initialize asks for B and B's asks for A, A isn't in Subsystems yet but is listed
	// here. B gets null instead of an endless recursion.
	if (Initializing.Contains(SubsystemClass))
	{
		UE_LOG(LogEngine, Warning, TEXT("Subsystem %s depends on itself"), *SubsystemClass->GetName());
		return nullptr;
	}
	USubsystem* Subsystem = NewObject<USubsystem>(Outer, SubsystemClass);
	if (Subsystem == nullptr)
	{
		return nullptr;
	}
	if (!Subsystem->ShouldCreateSubsystem(Outer))
	{
		Subsystem->MarkAsGarbage();
		return nullptr;
	}
	// Subsystems live as long as their owner, across level changes.
	Subsystem->AddToRoot();
	Initializing.Add(SubsystemClass);
	Subsystem->Initialize(*this);
	Initializing.RemoveSingle(SubsystemClass);
	Subsystems.Add(Subsystem);
	return Subsystem;
}

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
	// Null when the outer object isn't a game instance.
	return dynamic_cast<UGameInstance*>(GetOuter());
}

UWorld* UGameInstanceSubsystem::GetWorld() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}
