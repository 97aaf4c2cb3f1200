// Owned by the car area (Car/); the least form it keeps until that area is built.
// AYelkOpponentCar: the computer opponent's car. Least form until the
// opponent's car actor lands: it binds to the race and follows the
// opponent's pose with its root; it builds no visual.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkOpponentCar.generated.h"

class UYelkSimulation;

UCLASS()
class YELKRALLYUE_API AYelkOpponentCar : public AActor
{
	GENERATED_BODY()

public:
	AYelkOpponentCar();

	UPROPERTY(Transient)
	UYelkSimulation* Sim = nullptr;

	// False with "závod bez soupeře" when the race has no opponent.
	bool SetupFromSim(UYelkSimulation* InSim, FString& Error);
	// Places the car between the opponent's previous and current pose.
	void UpdateFromSim(float Alpha);
};

// The built-in default car id of the computer opponent.
YELKRALLYUE_API FString DefaultOpponentCarId();
// The display name of opponent driver 1..6; empty for other numbers.
YELKRALLYUE_API FString OpponentDriverName(int32 Index);
