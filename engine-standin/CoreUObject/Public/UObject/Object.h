// UObject: the base of engine objects. The stand-in has no reflection and no
// reference-tracing garbage collector: an object made by NewObject (or
// spawned into a world) lives until it is marked as garbage and
// CollectGarbage runs, or until a level change or the end of a test purges
// every object that is not rooted (YelkPurgeUnrootedObjects). Weak object
// pointers and delegates bound to an object notice when it is marked or gone.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

class UClass;
class UWorld;

namespace YelkObjectDetail
{
	template <typename T>
	UClass* StaticClassOf(const TCHAR* CppName, bool bAbstract);
	bool ListClass(UClass* Class);
}

class UObject
{
public:
	using ThisClass = UObject;

	UObject();
	virtual ~UObject();
	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

	static UClass* StaticClass();
	// The class the object was made as: the nearest reflected class (one that
	// declares GENERATED_BODY) among its own and its bases.
	virtual UClass* GetClass() const { return StaticClass(); }
	bool IsA(const UClass* Class) const;
	template <typename T>
	bool IsA() const
	{
		return dynamic_cast<const T*>(this) != nullptr;
	}

	virtual void PostInitProperties() {}
	// Called once before the object is destroyed.
	virtual void BeginDestroy() {}
	virtual UWorld* GetWorld() const;

	FString GetName() const { return Name.ToString(); }
	FName GetFName() const { return Name; }
	UObject* GetOuter() const { return Outer; }
	template <typename T>
	T* GetTypedOuter() const
	{
		for (UObject* Next = Outer; Next; Next = Next->Outer)
		{
			if (T* Typed = dynamic_cast<T*>(Next))
			{
				return Typed;
			}
		}
		return nullptr;
	}
	// True when Object is this object's outer, its outer's outer, and so on.
	bool IsIn(const UObject* Object) const;

	// A sub-object made in a constructor: a new object of class T inside this one.
	template <typename T>
	T* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false);

	void SetFlags(EObjectFlags NewFlags) { Flags |= NewFlags; }
	bool HasAnyFlags(EObjectFlags Test) const { return (static_cast<unsigned int>(Flags) & static_cast<unsigned int>(Test)) != 0; }

	void AddToRoot() { bRooted = true; }
	void RemoveFromRoot() { bRooted = false; }
	bool IsRooted() const { return bRooted; }
	void MarkAsGarbage() { bGarbage = true; }
	bool IsGarbage() const { return bGarbage; }
	void ConditionalBeginDestroy();
	bool HasBegunDestroy() const { return bBegunDestroy; }
	bool IsValidLowLevel() const;

	// Stand-in: set by NewObject. Objects made that way are the collector's to
	// delete; others (a test's object on the stack) are never deleted by it.
	void InitObject(UObject* InOuter, FName InName)
	{
		Outer = InOuter;
		Name = InName;
	}
	void MarkCollectable() { bCollectable = true; }
	bool IsCollectable() const { return bCollectable; }

private:
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags Flags = RF_NoFlags;
	bool bRooted = false;
	bool bGarbage = false;
	bool bBegunDestroy = false;
	bool bCollectable = false;
};

// True for a live object that is not marked as garbage.
bool IsValid(const UObject* Object);
