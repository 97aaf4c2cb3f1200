// AYelkNetCar: another player's car in an online race, a ghost placed from
// the states the server relays. It has no collision and no tick of its own:
// the race actor places it once per frame and decides whether it is drawn.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Net/YelkCarStateRecord.h"

#include "YelkNetCar.generated.h"

class UProceduralMeshComponent;
class USceneComponent;
class UTextRenderComponent;
class UYelkCarVisualComponent;

UCLASS()
class YELKRALLYUE_API AYelkNetCar : public AActor
{
	GENERATED_BODY()

public:
	AYelkNetCar();

	// Builds the car's look from the car description of CarId (the default
	// car when it is empty or cannot be read) in the paint; false with the
	// reason in OutError.
	bool SetupVisual(const FString& CarId, int32 Paint, const FString& Name, FString& OutError);
	// Places the car from a sampled state (game units and axes) and turns
	// its wheels.
	void PlaceFromState(const NetCarSample& State, float DeltaSeconds);

	struct FWheel
	{
		bool bSteerable = false;
		double Radius = 0.0;
		double SpinDeg = 0.0;
	};

	UPROPERTY()
	USceneComponent* CarRoot = nullptr;
	UPROPERTY()
	UProceduralMeshComponent* Body = nullptr;
	// The player's name over the car; drawn also while the car is too close
	// to be drawn itself.
	UPROPERTY()
	UTextRenderComponent* Label = nullptr;
	UPROPERTY()
	TArray<UProceduralMeshComponent*> WheelMeshes;
	UPROPERTY()
	UYelkCarVisualComponent* Visual = nullptr;
	FString CarId;
	int8 ForwardSign = 1;
	TArray<FWheel> Wheels;
};

// The engine location and rotation of a state in game units and axes:
// (x, y, z) -> (5x, -5z, 5y), the rotation turned half a turn about the car's
// up axis for a car model that faces backwards.
YELKRALLYUE_API void NetCarEnginePose(const NetCarSample& State, int32 ForwardSign, FVector& OutLocation, FQuat& OutRotation);
