// UYelkTrailerComponent: creation, the frame (pose, wheel roll, skid marks,
// dust) and the trailer reference check. The geometry is in
// YelkTrailerMesh.cpp, the load functions in YelkTrailerLoad.cpp.
#include "Car/YelkTrailerComponent.h"

#include "Common/YelkReferenceHash.h"
#include "Dom/JsonObject.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "Math/Matrix.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkTrailerMarks.h"
#include "GameData/YelkClassicData.h"
#include "GameData/YelkJsonFile.h"
#include "Common/YelkAutoTestLog.h"
#include "Car/YelkCarView.h"
#include "Common/YelkRaceSwitches.h"
#include "YelkCoreLibrary.h"
#include "YelkSimulation.h"

namespace
{
	// A pose that moved this far (squared, engine units) in one step is shown
	// at its new place at once: a reset or a seek, not motion.
	constexpr double JumpSquared = 1562500.0;
	// Degrees a wheel of radius 35 turns per engine unit rolled: 180 / (35 pi).
	constexpr double RollDegreesPerUnit = 1.6370222262480583;
	constexpr double AxleX = -250.0;
	constexpr double WheelY = 90.625;
	constexpr double WheelZ = 35.0;

	FQuat TrailerRotation(const FYelkTrailerState& State)
	{
		return FRotationMatrix::MakeFromXZ(State.Forward, State.Up).ToQuat();
	}

	// The marks of the car the trailer is hitched to: the first component
	// of the player's car that takes them.
	IYelkTrailerMarks* OwnerMarks(AActor* Owner)
	{
		if (YelkCarViewOf(Owner) == nullptr)
		{
			return nullptr;
		}
		for (UActorComponent* Component : Owner->GetComponents())
		{
			if (IYelkTrailerMarks* Marks = dynamic_cast<IYelkTrailerMarks*>(Component))
			{
				return Marks;
			}
		}
		return nullptr;
	}
}

UYelkTrailerComponent::UYelkTrailerComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

UYelkTrailerComponent* UYelkTrailerComponent::CreateTrailerComponent(APawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return nullptr;
	}
	UYelkTrailerComponent* Trailer = NewObject<UYelkTrailerComponent>(Pawn, TEXT("YelkTrailer"));
	Trailer->RegisterComponent();
	// Placed after the pawn has stepped the simulation in the same frame.
	if (YelkCarViewOf(Pawn) != nullptr)
	{
		Trailer->AddTickPrerequisiteActor(Pawn);
	}
	return Trailer;
}

void UYelkTrailerComponent::BeginPlay()
{
	Super::BeginPlay();
	bReplayPending = FParse::Param(FCommandLine::Get(), TEXT("YelkTrailerReplay"));
}

void UYelkTrailerComponent::HideTrailer()
{
	if (bVisible && BodyMesh != nullptr)
	{
		BodyMesh->SetVisibility(false, true);
	}
	bVisible = false;
	bHasPrevAxle = false;
	LastFrame = -1;
	bSkidActive[0] = false;
	bSkidActive[1] = false;
}

void UYelkTrailerComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	UYelkSimulation* Sim = Pawn != nullptr ? Pawn->GetCarSim() : nullptr;
	if (Sim == nullptr || !Sim->IsRunning())
	{
		return;
	}
	CheckTrailerReplay(DeltaTime);

	FYelkTrailerState State;
	if (!Sim->GetTrailerState(State) || !State.bValid)
	{
		HideTrailer();
		return;
	}
	if (BodyMesh == nullptr || FMath::Abs(BuiltLoadKg - State.CargoKg) > 0.5)
	{
		BuildTrailerMesh(State.CargoKg);
	}
	if (BodyMesh == nullptr)
	{
		return;
	}
	if (!bVisible)
	{
		BodyMesh->SetVisibility(true, true);
		bVisible = true;
	}

	// Between the state before the last step and the newest one; a jump is
	// shown at the new place at once.
	FQuat Rotation = TrailerRotation(State);
	FVector Location = State.Location;
	const FYelkTrailerState& Previous = Sim->PreviousTrailer;
	if (Previous.bValid && (Location - Previous.Location).SizeSquared() < JumpSquared)
	{
		const double Alpha = FMath::Clamp(static_cast<double>(Sim->Accumulator) * 20.0, 0.0, 1.0);
		Location = Previous.Location + (Location - Previous.Location) * Alpha;
		Rotation = FQuat::Slerp_NotNormalized(TrailerRotation(Previous), Rotation, Alpha);
	}
	Rotation = Rotation.SizeSquared() < 1e-8 ? FQuat::Identity : Rotation.GetNormalized();
	BodyMesh->SetWorldLocationAndRotation(Location - 1.5 * Rotation.RotateVector(FVector(0, 0, 1)), Rotation);

	// The wheels roll as far as the axle moved along the trailer; a move of
	// 500 units or more in one tick is a jump, not a roll.
	const FVector Axle = Location + Rotation.RotateVector(FVector(AxleX, 0.0, WheelZ));
	if (bHasPrevAxle)
	{
		const double Along = Rotation.RotateVector(FVector(1, 0, 0)) | (Axle - PrevAxle);
		if (FMath::Abs(Along) < 500.0)
		{
			WheelSpinDeg = FMath::Fmod(WheelSpinDeg + Along * RollDegreesPerUnit, 360.0);
		}
	}
	PrevAxle = Axle;
	bHasPrevAxle = true;
	for (UProceduralMeshComponent* Wheel : Wheels)
	{
		if (Wheel != nullptr)
		{
			Wheel->SetRelativeRotation(FRotator(-WheelSpinDeg, 0.0, 0.0));
		}
	}

	// Skid marks from the newest step, once per new frame; a frame that went
	// back (rewind, seek) starts both marks afresh.
	const FYelkTelemetry Telemetry = Sim->GetTelemetry();
	if (Telemetry.Frame != LastFrame)
	{
		if (Telemetry.Frame < LastFrame)
		{
			bSkidActive[0] = false;
			bSkidActive[1] = false;
		}
		else if (LastFrame >= 0)
		{
			UpdateTrailerSkidMarks(State);
		}
		LastFrame = Telemetry.Frame;
	}

	// Dust behind the wheels that carry load.
	IYelkTrailerMarks* Effects = OwnerMarks(GetOwner());
	if (Effects == nullptr)
	{
		return;
	}
	for (int32 Index = 0; Index < 2; ++Index)
	{
		const double Y = Index == 0 ? -WheelY : WheelY;
		const FVector Point = Location + Rotation.RotateVector(FVector(AxleX, Y, 0.0));
		const float Value = Index == 0 ? State.ExtraValueA : State.ExtraValueB;
		if (Telemetry.Crash != 0 || !(Value > 0.0f))
		{
			ParticleCarry[Index] = 0.0f;
			continue;
		}
		const FVector Velocity = Rotation.RotateVector(FVector(1, 0, 0)) * Telemetry.SpeedMph * 44.704;
		Effects->EmitParticles(Point, Velocity, Index == 0 ? State.ExtraIntA : State.ExtraIntB, FMath::Abs(Telemetry.SpeedMph),
			DeltaTime, ParticleCarry[Index]);
	}
}

void UYelkTrailerComponent::UpdateTrailerSkidMarks(const FYelkTrailerState& State)
{
	IYelkTrailerMarks* Effects = OwnerMarks(GetOwner());
	FVector Right = State.Up ^ State.Forward;
	Right = Right.SizeSquared() < 1e-8 ? FVector::ZeroVector : Right.GetSafeNormal();
	for (int32 Index = 0; Index < 2; ++Index)
	{
		const double Sign = Index == 0 ? -1.0 : 1.0;
		const FVector Point = State.Location + Right * WheelY * Sign - State.Forward * 250.0 + State.Up * 2.5;
		const bool bSliding = Index == 0 ? State.bExtraA : State.bExtraB;
		const float Value = Index == 0 ? State.ExtraValueA : State.ExtraValueB;
		if (!bSliding || !(Value > 0.0f))
		{
			bSkidActive[Index] = false;
		}
		else if (bSkidActive[Index])
		{
			// A jump starts a new mark; a segment grows until it is 30 units long.
			const double Distance = (Point - SkidPoints[Index]).SizeSquared();
			if (Distance > JumpSquared)
			{
				SkidPoints[Index] = Point;
			}
			else if (Distance >= 900.0)
			{
				if (Effects != nullptr)
				{
					Effects->AddSkidMark(SkidPoints[Index], Point, State.Up, 0.36f);
				}
				SkidPoints[Index] = Point;
			}
		}
		else
		{
			SkidPoints[Index] = Point;
			bSkidActive[Index] = true;
		}
	}
}

FString UYelkTrailerComponent::TrailerReplayName()
{
	FString Name;
	if (YelkSwitchValue(TEXT("YelkReplayName="), Name) && YelkIsSafeDataName(Name))
	{
		return Name;
	}
	return TEXT("YKREF_TRL6_6DOF");
}

void UYelkTrailerComponent::CheckTrailerReplay(float DeltaSeconds)
{
	if (!bReplayPending && !bReplayRunning)
	{
		return;
	}
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	UYelkSimulation* Sim = Pawn != nullptr ? Pawn->GetCarSim() : nullptr;
	if (Sim == nullptr)
	{
		return;
	}
	const FString Name = TrailerReplayName();
	const FString Base = FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/replays"), Name);
	ReplayClock += DeltaSeconds;

	if (bReplayPending)
	{
		if (ReplayClock >= 2.0f)
		{
			bReplayPending = false;
			FString Error;
			bReplayRunning = Sim->LoadReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error);
			RewindTestLog(bReplayRunning ? FString::Printf(TEXT("replay %s (přívěs) <- %s"), *Name, *Base)
										 : TEXT("replay přívěsu: ") + Error);
		}
		return;
	}
	if (Sim->GetReplayLength() < 1 || Sim->GetReplayFrame() < Sim->GetReplayLength())
	{
		return;
	}
	bReplayRunning = false;

	// A missing or malformed reference, or one without hashes, differs.
	bool bMatch = false;
	const TSharedPtr<FJsonObject> Reference = LoadJsonObjectFromFile(Base + TEXT(".ref.json"));
	uint32 Expected = 0;
	if (Reference && YelkReferenceEndHash(*Reference, Expected))
	{
		bMatch = Expected == static_cast<uint32>(Sim->GetTelemetry().StateHash);
	}
	FYelkTrailerState State;
	const bool bTrailer = Sim->GetTrailerState(State) && State.bValid;
	const TCHAR* Model = !bTrailer ? TEXT("CHYBÍ") : (State.bSixDof ? TEXT("6DOF") : TEXT("trailer.js"));
	RewindTestLog(FString::Printf(TEXT("replay %s: konec – %s (přívěs %s, náklad %.0f kg, φ %.2f rad, model %s)"), *Name,
		bMatch ? TEXT("SHODA s webem") : TEXT("ROZDÍL"), Model, State.CargoKg, State.Yaw,
		bVisible ? TEXT("vidět") : TEXT("nevidět")));
}
