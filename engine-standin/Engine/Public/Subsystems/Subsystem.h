// USubsystem: an object that the engine makes and ends together with what it
// belongs to (a game-instance subsystem with its game instance).
#pragma once

#include "CoreUObject.h"

#include "Subsystem.generated.h"

class FSubsystemCollectionBase;

UCLASS(Abstract)
class USubsystem : public UObject
{
	GENERATED_BODY()

public:
	// Whether to make the subsystem for Outer at all.
	virtual bool ShouldCreateSubsystem(UObject* Outer) const { return true; }
	virtual void Initialize(FSubsystemCollectionBase& Collection) {}
	virtual void Deinitialize() {}
};

// The subsystems of one owner: every non-abstract class derived from the
// collection's base class, made and initialised in class-name order (a
// subsystem may ask for another first with InitializeDependency), ended in
// the reverse order.
class FSubsystemCollectionBase
{
public:
	explicit FSubsystemCollectionBase(UClass* InBaseType) : BaseType(InBaseType) {}

	void Initialize(UObject* NewOuter);
	void Deinitialize();
	USubsystem* GetSubsystemInternal(const UClass* SubsystemClass) const;
	// Makes (when needed) and returns the subsystem of the class.
	USubsystem* InitializeDependency(UClass* SubsystemClass);
	template <typename T>
	T* InitializeDependency()
	{
		return static_cast<T*>(InitializeDependency(T::StaticClass()));
	}
	const TArray<USubsystem*>& GetSubsystems() const { return Subsystems; }

private:
	USubsystem* Create(UClass* SubsystemClass);

	UClass* BaseType = nullptr;
	UObject* Outer = nullptr;
	TArray<USubsystem*> Subsystems;
	TArray<UClass*> Initializing;
};
