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

// A name for a new object inside Outer: BaseName with a number appended
// ("Name_3"), so that many objects of one base name can coexist.
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName);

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

// Loading assets by path ("/Game/Yelk/Materials/M_Name.M_Name").
//
// Stand-in: there are no package files. An asset exists when a test or the
// headless game registered an object under its path
// (YelkRegisterStandinAsset), or when it is engine content that the Engine
// module provides (the default and debug materials). A path that names no
// asset, or one of another class, loads as null without a message, as a
// quiet load does in the engine; the game decides what a missing asset means.
enum ELoadFlags : uint32
{
	LOAD_None = 0,
	LOAD_NoWarn = 1u << 3,
	LOAD_Quiet = 1u << 13,
};

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr,
	uint32 LoadFlags = LOAD_None, void* Sandbox = nullptr, bool bAllowObjectReconciliation = true);

template <typename T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None,
	void* Sandbox = nullptr)
{
	return dynamic_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox));
}

// Stand-in: makes Asset loadable under Path (and roots it) until
// YelkClearStandinAssets, which the stand-in's reset runs.
void YelkRegisterStandinAsset(const FString& Path, UObject* Asset);
void YelkClearStandinAssets();
// Stand-in: a module's own content, asked for a path no registered asset has.
using FYelkStandinContentProvider = UObject* (*)(const FString& Path);
void YelkAddStandinContentProvider(FYelkStandinContentProvider Provider);
// Stand-in: how many loads named a path that had no asset.
int32 YelkNumFailedStandinLoads();
