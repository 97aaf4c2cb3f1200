// UObject: the base of engine objects. The stand-in has no reflection and no
// garbage collector: an object lives until it is marked as garbage and
// CollectGarbage runs, or until its owner destroys it. Weak object pointers
// and delegates bound with CreateUObject notice when it is gone.
#pragma once

#include "CoreMinimal.h"

class UWorld;

class UObject
{
public:
	UObject();
	virtual ~UObject();
	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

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

	void AddToRoot() { bRooted = true; }
	void RemoveFromRoot() { bRooted = false; }
	bool IsRooted() const { return bRooted; }
	void MarkAsGarbage() { bGarbage = true; }
	bool IsGarbage() const { return bGarbage; }
	void ConditionalBeginDestroy();
	bool HasBegunDestroy() const { return bBegunDestroy; }
	bool IsValidLowLevel() const;

	// Stand-in: set by NewObject.
	void InitObject(UObject* InOuter, FName InName)
	{
		Outer = InOuter;
		Name = InName;
	}

private:
	UObject* Outer = nullptr;
	FName Name;
	bool bRooted = false;
	bool bGarbage = false;
	bool bBegunDestroy = false;
};

// True for a live object that is not marked as garbage.
bool IsValid(const UObject* Object);
