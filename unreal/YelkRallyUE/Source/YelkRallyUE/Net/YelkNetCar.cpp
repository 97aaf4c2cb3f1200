/*
 * Turns a sampled car state in game units into an engine transform, and builds and moves the ghost
 * car that shows it. SetupVisual has to succeed before there are wheels, a facing and a brake
 * light to drive. It fills Wheels and WheelMeshes in step, and PlaceFromState walks both by index
 * on each call. ForwardSign, read from the car description, ties the two together: it goes into
 * the body's rotation and also sets the sign of the steering.
 */
#include "Net/YelkNetCar.h"

#include "Car/YelkCarDescriptionFile.h"
#include "Car/YelkCarMeshes.h"
#include "Car/YelkCarVisualComponent.h"
#include "Components/SceneComponent.h"
#include "Components/TextRenderComponent.h"
#include "GameData/YelkClassicData.h"
#include "GameData/YelkJsonFile.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Replay/YelkGhostPose.h"
#include "Track/YelkMeshLibrary.h"
#include "YelkCarIds.h"

#include <cmath>

namespace
{
	constexpr double GameToEngine = 5.0;
	constexpr double DegreesPerRadian = 57.29577791868205;
	// A steer of 64 gives 64 * 0.3515625 = 22.5 degrees; one of 200 would give 70.3 and is held at
	// MaxSteerDeg.
	constexpr double SteerDegreesPerUnit = 0.3515625; // 360 / 1024
	constexpr double MaxSteerDeg = 40.0;
	constexpr float LabelWorldSize = 42.0f;
	constexpr double LabelHeight = 190.0; // over the car's root
}

void NetCarEnginePose(const NetCarSample& State, int32 ForwardSign, FVector& OutLocation, FQuat& OutRotation)
{
	const FVector& P = State.Position;
	// Game Y is up and becomes engine Z: a state at (2, 1, 3) lands at (10, -15, 5).
	OutLocation = FVector(P.X * GameToEngine, -P.Z * GameToEngine, P.Y * GameToEngine);
	FVector Right;
	FVector Up;
	FVector Forward;
	QuatToAxes(State.Rotation, Right, Up, Forward);
	OutRotation = QuatFromCarBasis(Right, Up, Forward, ForwardSign);
}

AYelkNetCar::AYelkNetCar()
{
	CarRoot = CreateDefaultSubobject<USceneComponent>(TEXT("CarRoot"));
	RootComponent = CarRoot;
	Body = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("Body"));
	Body->SetupAttachment(CarRoot);
	Body->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Label = CreateDefaultSubobject<UTextRenderComponent>(TEXT("Label"));
	Label->SetupAttachment(CarRoot);
	Label->SetHorizontalAlignment(EHTA_Center);
	Label->SetVerticalAlignment(EVRTA_TextBottom);
	Label->SetWorldSize(LabelWorldSize);
	Label->SetTextRenderColor(FColor(255, 214, 150, 255));
	Label->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Label->SetCastShadow(false);
}

bool AYelkNetCar::SetupVisual(const FString& InCarId, int32 Paint, const FString& Name, FString& OutError)
{
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(OutError);
	if (!Library)
	{
		return false;
	}
	// The car id came from the server: only a plain data name names a file.
	FString Id = YelkIsSafeDataName(InCarId) ? InCarId : FString();
	// An unsafe name is empty by now and takes the same way as a car without a description file:
	// the default car.
	if (Id.IsEmpty() || !FPaths::FileExists(YelkCarDescriptionPath(*Library, Id)))
	{
		Id = YelkDefaultCarId();
	}
	const TSharedPtr<FJsonObject> Description = YelkLoadCarDescription(*Library, Id, OutError);
	if (!Description)
	{
		return false;
	}
	CarId = Id;
	ForwardSign = YelkCarJson::FacesBackwards(*Description) ? -1 : 1;

	// A component created after the constructor has to be registered by hand before it takes part
	// in the world.
	Visual = NewObject<UYelkCarVisualComponent>(this, TEXT("NetVisual"));
	Visual->PaintIndex = Paint;
	Visual->RegisterComponent();
	if (!Visual->SetupBody(*Library, *Description, Body))
	{
		OutError = TEXT("chybí síť karoserie ") + Description->GetStringField(TEXT("body"));
		return false;
	}
	for (const TSharedPtr<FJsonObject>& Entry : YelkCarJson::Objects(*Description, TEXT("wheels")))
	{
		FVector Pivot;
		double Radius = 0.0;
		UProceduralMeshComponent* Wheel = Visual->SetupWheels(*Library, *Entry, CarRoot, Pivot, Radius, Id);
		// A wheel without a mesh is left out of both arrays, so one index names the same wheel in
		// WheelMeshes and Wheels.
		if (Wheel)
		{
			bool bFront = false;
			Entry->TryGetBoolField(TEXT("front"), bFront);
			Wheel->SetCollisionEnabled(ECollisionEnabled::NoCollision);
			WheelMeshes.Add(Wheel);
			Wheels.Add(FWheel{ bFront, Radius, 0.0 });
		}
	}
	Label->SetText(FText::FromString(Name));
	Label->SetRelativeLocation(FVector(0.0, Label->GetRelativeLocation().Y, LabelHeight));
	return true;
}

void AYelkNetCar::PlaceFromState(const NetCarSample& State, float DeltaSeconds)
{
	FVector Location;
	FQuat Rotation;
	NetCarEnginePose(State, ForwardSign, Location, Rotation);
	CarRoot->SetWorldLocationAndRotation(Location, Rotation);

	const double Speed = State.Velocity.Size();
	for (int32 Index = 0; Index < Wheels.Num() && Index < WheelMeshes.Num(); ++Index)
	{
		FWheel& Wheel = Wheels[Index];
		// Distance over radius is the turn in radians: at speed 10 and radius 2, a step of 0.05 s
		// adds 0.25 rad, or 14.3 degrees. The floor of 0.1 prevents a division by zero, and fmod
		// keeps the sum from growing and losing precision.
		Wheel.SpinDeg = std::fmod(Wheel.SpinDeg + DeltaSeconds / FMath::Max(Wheel.Radius, 0.1) * Speed * DegreesPerRadian, 360.0);
		const double Steer = Wheel.bSteerable
			? FMath::Clamp(State.Steer * SteerDegreesPerUnit, -MaxSteerDeg, MaxSteerDeg) * ForwardSign
			: 0.0;
		// Spin about the wheel's own X axis first, then the steer about up.
		const FQuat Spin(FVector(1, 0, 0), FMath::DegreesToRadians(Wheel.SpinDeg));
		const FQuat SteerTurn(FVector(0, 0, 1), FMath::DegreesToRadians(Steer));
		WheelMeshes[Index]->SetRelativeRotation(SteerTurn * Spin);
	}
	// Visual stays null until SetupVisual has got as far as creating it.
	if (Visual)
	{
		Visual->SetBrakeLight((State.Flags & NetCarFlags::BrakeLights) ? 1.0f : 0.0f);
	}
}
