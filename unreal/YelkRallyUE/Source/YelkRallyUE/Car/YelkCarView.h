// What the components around the player's car read of it: the simulation
// that drives it and the parts it is drawn with. The player's pawn is the car
// view; the camera rig, audio, damage, effects, car lights and trailer find
// it on the actor they belong to, so that they need not know the pawn, which
// sits above them.
#pragma once

#include "CoreMinimal.h"

class AActor;
class AYelkOpponentCar;
class UCameraComponent;
class UProceduralMeshComponent;
class USceneComponent;
class UYelkSimulation;

class YELKRALLYUE_API IYelkCarView
{
public:
	virtual ~IYelkCarView() = default;

	// The race simulation; null before the race is set up.
	virtual UYelkSimulation* GetCarSim() const = 0;
	// The car's root, its body and one mesh per built wheel (in wheel-entry
	// order).
	virtual USceneComponent* GetCarRoot() const = 0;
	virtual UProceduralMeshComponent* GetCarBody() const = 0;
	virtual const TArray<UProceduralMeshComponent*>& GetCarWheelMeshes() const = 0;
	// The camera rig's camera.
	virtual UCameraComponent* GetCarCamera() const = 0;
	// The computer opponent's car actor; null without one.
	virtual AYelkOpponentCar* GetOpponentCar() const = 0;
	// The track being raced.
	virtual const FString& GetCarTrackName() const = 0;
};

// The car view that Actor is (null for none, or for another actor).
YELKRALLYUE_API IYelkCarView* YelkCarViewOf(AActor* Actor);
YELKRALLYUE_API const IYelkCarView* YelkCarViewOf(const AActor* Actor);
