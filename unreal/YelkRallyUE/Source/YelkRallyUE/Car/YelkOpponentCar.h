// AYelkOpponentCar: the computer opponent's car on the road. The pawn spawns
// it when the race has an opponent, binds it once with SetupFromSim and moves
// it every frame with UpdateFromSim. It shows the body and wheels of the
// opponent's car description car_<id>.json in its first paint, at the
// opponent's pose between the last two simulation steps; its wheels roll with
// the opponent's speed and the front ones steer. It never ticks, and hides
// itself while the race reports no opponent pose.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkOpponentCar.generated.h"

class UProceduralMeshComponent;
class USceneComponent;
class UYelkCarVisualComponent;
class UYelkSimulation;

// One wheel of the opponent's car, parallel to its wheel meshes.
struct FYelkOppWheel
{
	bool bFront = false;  // steers
	double Radius = 1.0;  // game units, as the wheel builder reported it
	double SpinDeg = 0.0; // rolling angle
};

UCLASS()
class YELKRALLYUE_API AYelkOpponentCar : public AActor
{
	GENERATED_BODY()

public:
	AYelkOpponentCar();

	// Root; carries the opponent's world pose.
	UPROPERTY(VisibleAnywhere)
	USceneComponent* CarRoot = nullptr;
	// The painted body, under CarRoot, without collision.
	UPROPERTY(VisibleAnywhere)
	UProceduralMeshComponent* Body = nullptr;
	UPROPERTY(Transient)
	TArray<UProceduralMeshComponent*> WheelMeshes;
	UPROPERTY(Transient)
	UYelkSimulation* Sim = nullptr;

	TArray<FYelkOppWheel> WheelStates;

	// Builds the car of the race's opponent and places it. False with
	// "závod bez soupeře" when the race has no opponent, with the mesh
	// library's error, "chybí <path>" or "<path>: chybný JSON" for the car's
	// description, or "chybí síť karoserie <body>"; what was built stays.
	bool SetupFromSim(UYelkSimulation* InSim, FString& Error);
	// Places the car between the opponent's previous and current pose by the
	// step fraction Alpha (clamped to 0..1) and turns its wheels.
	void UpdateFromSim(float Alpha);
};

// The built-in default car id of the computer opponent.
YELKRALLYUE_API FString DefaultOpponentCarId();
// The display name of opponent driver 1..6; empty for other numbers.
YELKRALLYUE_API FString OpponentDriverName(int32 Index);
