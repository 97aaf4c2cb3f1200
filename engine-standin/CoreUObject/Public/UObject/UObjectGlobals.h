// Creating and collecting engine objects.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Object.h"

#include <type_traits>

class UPackage : public UObject
{
};

UPackage* GetTransientPackage();

namespace YelkObjectDetail
{
	void Register(UObject* Object);
	bool IsAlive(const UObject* Object, uint64 Serial);
	uint64 SerialOf(const UObject* Object);
	FName MakeUniqueName(const FString& ClassHint);

	// Puts a freshly made object into Outer under Name (a unique name when
	// none is given) and hands it to the collector.
	void Adopt(UObject* Object, UObject* Outer, FName Name, const UClass* Class);
}

// A new object of class Class (which must be T or derived from it) inside
// Outer; null when the class is abstract or not a T.
template <typename T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None)
{
	static_assert(std::is_base_of_v<UObject, T>, "NewObject makes engine objects");
	if (Class == nullptr || !Class->IsChildOf(T::StaticClass()))
	{
		return nullptr;
	}
	UObject* Made = Class->MakeInstance();
	if (Made == nullptr)
	{
		return nullptr;
	}
	YelkObjectDetail::Adopt(Made, Outer, Name, Class);
	return static_cast<T*>(Made);
}

// A new object of class T (default-constructed) inside Outer.
template <typename T>
T* NewObject(UObject* Outer = GetTransientPackage(), FName Name = NAME_None)
{
	static_assert(std::is_base_of_v<UObject, T>, "NewObject makes engine objects");
	T* Object = new T();
	YelkObjectDetail::Adopt(Object, Outer, Name, Object->GetClass());
	return Object;
}

template <typename T>
T* UObject::CreateDefaultSubobject(FName SubobjectName, bool bTransient)
{
	T* Object = NewObject<T>(this, SubobjectName);
	if (bTransient)
	{
		Object->SetFlags(RF_Transient);
	}
	return Object;
}

// Destroys every object marked as garbage (outside the root set), newest
// first; returns how many.
int32 CollectGarbage();

// Stand-in only: marks every object that is not rooted as garbage and
// destroys it, newest first (what a level change leaves to the collector,
// and what the end of a test must clear). Returns how many went.
int32 YelkPurgeUnrootedObjects();

// Stand-in only: how many objects made by NewObject are alive.
int32 YelkNumCollectableObjects();
