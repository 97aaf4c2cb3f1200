// APawn: an actor that a controller possesses. A pawn ticks (before physics)
// unless it turns its tick off.
#pragma once

#include "GameFramework/Actor.h"

#include "Pawn.generated.h"

class AController;
class APlayerController;

UCLASS()
class APawn : public AActor
{
	GENERATED_BODY()

public:
	APawn();

	AController* GetController() const { return Controller; }
	template <typename T>
	T* GetController() const
	{
		return dynamic_cast<T*>(Controller);
	}
	// The controller when it is a player's.
	APlayerController* GetLocalViewingPlayerController() const;
	bool IsPlayerControlled() const;
	bool IsLocallyControlled() const { return IsPlayerControlled(); }

	// Called when NewController takes the pawn, and when it lets go.
	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();

	AController* Controller = nullptr;
};
