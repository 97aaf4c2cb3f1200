// UClass: what the stand-in knows of a reflected class: its name (without the
// A or U prefix, as the engine names classes), its base class, whether it is
// abstract, and how to make an object of it. One UClass exists per class; it
// is made on the first StaticClass() call and lives for the process.
#pragma once

#include "UObject/Object.h"

#include <type_traits>

class UClass : public UObject
{
public:
	using ThisClass = UClass;
	using Super = UObject;
	using FConstructor = UObject* (*)();

	UClass(const TCHAR* CppName, UClass* InSuperClass, bool bInAbstract, FConstructor InConstructor);

	UClass* GetSuperClass() const { return SuperClass; }
	// True for this class and every class derived from it.
	bool IsChildOf(const UClass* Other) const;
	template <typename T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}
	// UCLASS(Abstract), or a C++ class that cannot be made.
	bool IsAbstract() const { return bAbstract || Constructor == nullptr; }
	// The C++ name as written ("AYelkCarPawn"); GetName() drops the prefix.
	const FString& GetCppName() const { return CppName; }

	// Stand-in: a new object of this class, not yet inside any outer; null
	// for an abstract class.
	UObject* MakeInstance() const;

private:
	FString CppName;
	UClass* SuperClass = nullptr;
	bool bAbstract = false;
	FConstructor Constructor = nullptr;
};

namespace YelkObjectDetail
{
	template <typename T>
	UObject* Construct()
	{
		if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
		{
			return new T();
		}
		else
		{
			return nullptr;
		}
	}

	template <typename T>
	UClass* StaticClassOf(const TCHAR* CppName, bool bAbstract)
	{
		static UClass* Class = new UClass(CppName, T::Super::StaticClass(), bAbstract, &Construct<T>);
		return Class;
	}

	// Every reflected class whose header the program includes, in the order
	// they were listed at start-up.
	const TArray<UClass*>& ListedClasses();
}
