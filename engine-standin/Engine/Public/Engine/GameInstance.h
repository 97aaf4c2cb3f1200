// UGameInstance: the game's object for the whole run: it outlives every level
// (it is rooted) and holds the game-instance subsystems.
#pragma once

#include "CoreUObject.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "GameInstance.generated.h"

class UWorld;

UCLASS()
class UGameInstance : public UObject
{
	GENERATED_BODY()

public:
	UGameInstance();

	// Start of the run: makes the subsystems.
	virtual void Init();
	// End of the run: ends the subsystems.
	virtual void Shutdown();

	UWorld* GetWorld() const override { return World; }
	template <typename T>
	T* GetSubsystem() const
	{
		return static_cast<T*>(Subsystems.GetSubsystemInternal(T::StaticClass()));
	}
	template <typename T>
	static T* GetSubsystem(const UGameInstance* GameInstance)
	{
		return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
	}

	// Stand-in: the world of the level now playing (set by the frame loop).
	void SetStandinWorld(UWorld* InWorld) { World = InWorld; }

private:
	FSubsystemCollectionBase Subsystems;
	UWorld* World = nullptr;
};
