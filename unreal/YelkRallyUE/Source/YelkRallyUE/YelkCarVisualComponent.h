// UYelkCarVisualComponent: the visible car built from car_<id>.json. Least
// form until the car visual lands: it checks the body mesh exists and places
// one scene component per wheel at its pivot, for the pawn to turn and
// steer; it builds no mesh sections, paint or brake lights.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Dom/JsonObject.h"
#include "YelkCarVisualComponent.generated.h"

class USceneComponent;
class UYelkSimulation;
struct FYelkMeshLibrary;

UCLASS()
class YELKRALLYUE_API UYelkCarVisualComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	UYelkSimulation* Sim = nullptr;
	UPROPERTY(Transient)
	USceneComponent* BodyMesh = nullptr;
	FString BodyName;

	// False when the description names no body the library holds.
	bool SetupBody(const FYelkMeshLibrary& Library, const FJsonObject& Description, USceneComponent* InBodyMesh);
	// The wheel "Wheel_<name>" under Parent at the entry's pivot (game units,
	// placed in engine units), with its pivot and radius; none when the
	// library lacks the wheel's mesh.
	USceneComponent* SetupWheels(const FYelkMeshLibrary& Library, const FJsonObject& Entry, USceneComponent* Parent,
		FVector& OutPivot, double& OutRadius, const FString& WheelLookCarId);
};
