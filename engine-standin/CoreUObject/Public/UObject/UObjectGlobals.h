// Creating and collecting engine objects.
#pragma once

#include "CoreMinimal.h"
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
	FName MakeUniqueName(const TCHAR* ClassHint);
}

// A new object of class T (default-constructed) inside Outer.
template <typename T>
T* NewObject(UObject* Outer = GetTransientPackage(), FName Name = NAME_None)
{
	static_assert(std::is_base_of_v<UObject, T>, "NewObject makes engine objects");
	T* Object = new T();
	Object->InitObject(Outer, Name.IsNone() ? YelkObjectDetail::MakeUniqueName(TEXT("Object")) : Name);
	Object->PostInitProperties();
	return Object;
}

// Destroys every object marked as garbage (outside the root set); returns how many.
int32 CollectGarbage();
