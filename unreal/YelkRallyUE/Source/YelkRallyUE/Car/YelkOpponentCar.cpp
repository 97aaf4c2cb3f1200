/*
 * Builds the computer opponent's car and then poses it from the simulation. SetupFromSim stores
 * the simulation, loads the description, and lets a visual component fill Body and create the
 * wheels, keeping each wheel mesh and its rolling state at the same index. UpdateFromSim reads
 * those arrays and the stored simulation, so it does nothing until a simulation has been bound.
 * The forward sign written to the simulation during setup is read back when the front wheels
 * steer.
 */
#include "Car/YelkOpponentCar.h"

#include "Car/YelkCarDescriptionFile.h"
#include "Car/YelkCarMeshes.h"
#include "Car/YelkCarVisualComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameData/YelkClassicData.h"
#include "GameData/YelkJsonFile.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkMeshLibrary.h"
#include "YelkCarIds.h"
#include "YelkSimulation.h"

namespace
{
	// km/h to game units per second (1000 / 3600 m/s, 20 units a metre).
	constexpr double KmhToUnitsPerSecond = 5.555555555555555;
	constexpr double DegreesPerRadian = 57.29577791868205;
}

AYelkOpponentCar::AYelkOpponentCar()
{
	PrimaryActorTick.bCanEverTick = false;
	CarRoot = CreateDefaultSubobject<USceneComponent>(TEXT("CarRoot"));
	RootComponent = CarRoot;
	Body = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("Body"));
	Body->SetupAttachment(CarRoot);
	Body->SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

bool AYelkOpponentCar::SetupFromSim(UYelkSimulation* InSim, FString& Error)
{
	Sim = InSim;
	if (InSim == nullptr || !InSim->HasOpponent())
	{
		Error = TEXT("závod bez soupeře");
		return false;
	}
	const FString CarId = InSim->GetOpponentCarId();
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	if (!Library)
	{
		return false;
	}
	const TSharedPtr<FJsonObject> Description = YelkLoadCarDescription(*Library, CarId, Error);
	if (!Description)
	{
		return false;
	}
	// Has to be set before the UpdateFromSim call at the end of setup, which multiplies the
	// steering angle by it.
	InSim->OpponentForwardSign = YelkCarJson::FacesBackwards(*Description) ? -1 : 1;

	UYelkCarVisualComponent* Visual = NewObject<UYelkCarVisualComponent>(this, TEXT("OppVisual"));
	// The first paint: -1 would follow the player's own paint choice.
	Visual->PaintIndex = 0;
	Visual->bOpponent = true;
	Visual->RegisterComponent();
	Visual->Sim = InSim;
	if (!Visual->SetupBody(*Library, *Description, Body))
	{
		Error = TEXT("chybí síť karoserie ") + Description->GetStringField(TEXT("body"));
		return false;
	}
	for (const TSharedPtr<FJsonObject>& Entry : YelkCarJson::Objects(*Description, TEXT("wheels")))
	{
		FYelkOppWheel State;
		Entry->TryGetBoolField(TEXT("front"), State.bFront);
		FVector Pivot = FVector::ZeroVector;
		double Radius = State.Radius;
		// The opponent's wheels keep their plain look: wheel looks are the player's choice.
		UProceduralMeshComponent* Wheel = Visual->SetupWheels(*Library, *Entry, CarRoot, Pivot, Radius, FString());
		// A wheel that could not be built is left out of both arrays, so an index still means the
		// same wheel in each.
		if (Wheel != nullptr)
		{
			State.Radius = Radius;
			WheelMeshes.Add(Wheel);
			WheelStates.Add(State);
		}
	}
	// An Alpha of 1 puts the car on the current pose at once, without waiting for the first
	// frame's update.
	UpdateFromSim(1.0f);
	return true;
}

void AYelkOpponentCar::UpdateFromSim(float Alpha)
{
	if (Sim == nullptr)
	{
		return;
	}
	const FYelkCarPose Current = Sim->GetOpponentPose();
	SetActorHiddenInGame(!Current.bValid);
	if (!Current.bValid)
	{
		return;
	}
	const FYelkCarPose& Previous = Sim->PreviousOpponentPose;
	FVector Location = Current.Location;
	FQuat Rotation = Current.Rotation;
	// Without a valid previous pose there is nothing to blend from, and the current pose is used
	// as it is.
	if (Previous.bValid)
	{
		const double Blend = FMath::Clamp(static_cast<double>(Alpha), 0.0, 1.0);
		Location = Previous.Location + (Current.Location - Previous.Location) * Blend;
		Rotation = FQuat::Slerp_NotNormalized(Previous.Rotation, Current.Rotation, Blend);
		// The unnormalised slerp can give a quaternion that is not of unit length; one too close
		// to zero to normalise becomes the identity.
		Rotation = Rotation.SizeSquared() < 1e-8 ? FQuat::Identity : Rotation.GetNormalized();
	}
	CarRoot->SetWorldLocationAndRotation(Location, Rotation);

	FYelkOpponentInfo Info;
	const double Speed = Sim->GetOpponentInfo(Info) ? Info.OppSpeedKmh * KmhToUnitsPerSecond : 0.0;
	const double FrameSeconds = GetWorld() != nullptr ? GetWorld()->GetDeltaSeconds() : 0.0;
	for (int32 Index = 0; Index < WheelMeshes.Num() && Index < WheelStates.Num(); ++Index)
	{
		FYelkOppWheel& State = WheelStates[Index];
		// Angular speed is road speed over radius: 72 km/h is 400 units/s, which at radius 8 gives
		// 50 rad/s, or about 57.3 degrees in a 0.02 s frame. The 0.1 floor prevents division by
		// zero, and the remainder keeps the angle from growing without bound.
		State.SpinDeg = FMath::Fmod(State.SpinDeg + Speed / FMath::Max(State.Radius, 0.1) * FrameSeconds * DegreesPerRadian, 360.0);
		const double Steer =
			State.bFront ? FMath::Clamp(static_cast<double>(Current.SteerDeg), -40.0, 40.0) * Sim->OpponentForwardSign : 0.0;
		const FQuat SteerTurn(FVector(0, 0, 1), FMath::DegreesToRadians(Steer));
		const FQuat SpinTurn(FVector(1, 0, 0), FMath::DegreesToRadians(State.SpinDeg));
		// The right-hand factor applies first: the wheel rolls about its own X axis, then the
		// result turns about the vertical, so the axle steers with it.
		WheelMeshes[Index]->SetRelativeRotation(SteerTurn * SpinTurn);
	}
}

FString DefaultOpponentCarId()
{
	return YelkDefaultOpponentCarId();
}

FString OpponentDriverName(int32 Index)
{
	static const TCHAR* const Names[] = { TEXT("Bára"), TEXT("Olda"), TEXT("Kuba"), TEXT("Dáša"), TEXT("Vilém"), TEXT("Zora") };
	return Index >= 1 && Index <= 6 ? FString(Names[Index - 1]) : FString();
}
