// AController: what drives a pawn. Possess hands the pawn to this controller
// (taking it from any other first).
#pragma once

#include "GameFramework/Actor.h"

#include "Controller.generated.h"

class APawn;

UCLASS()
class AController : public AActor
{
	GENERATED_BODY()

public:
	void Possess(APawn* InPawn);
	void UnPossess();
	APawn* GetPawn() const { return Pawn; }
	template <typename T>
	T* GetPawn() const
	{
		return dynamic_cast<T*>(Pawn);
	}
	virtual bool IsLocalController() const { return false; }

protected:
	virtual void OnPossess(APawn* InPawn);
	virtual void OnUnPossess();
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	APawn* Pawn = nullptr;
};
