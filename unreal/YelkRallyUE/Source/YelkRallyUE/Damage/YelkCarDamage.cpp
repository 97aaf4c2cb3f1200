/*
 * Turns the simulation's wheel contacts into hits on a damage model and keeps the pawn's visible
 * damage in line with it. Each tick compares the contact frame with the last one seen: a later
 * frame becomes a step that derives velocity, applies hits and may store a snapshot, while an
 * earlier one restores the model from the snapshot ring. Demo hits, the inspection camera and pit
 * repair follow. The body is synchronised when the model's revision differs from the shown one, so
 * a change to the model has to alter that number to become visible.
 */
#include "Damage/YelkCarDamage.h"

#include "Camera/CameraActor.h"
#include "Camera/CameraComponent.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Car/YelkCarVisualComponent.h"
#include "Environment/YelkEnvironment.h"
#include "Car/YelkCarView.h"
#include "Settings/YelkQuality.h"
#include "Settings/YelkSettings.h"
#include "YelkSimulation.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkDamage, Log, All);

namespace
{
	// The time one simulation frame stands for. At this step, the teleport limit below equals 750
	// cm of travel per frame.
	constexpr double StepSeconds = 0.05;
	// A car that moved faster than 150 m/s between two steps was placed, not driven.
	constexpr double TeleportSpeed = 15000.0;
	// Caps the time handed to the pit timer and the animations, so one long hitch cannot make them
	// jump.
	constexpr float MaxTickSeconds = 0.1f;
	constexpr float DemoSpacing = 0.35f;
	constexpr int32 DemoSteps = 7;
	// Pit repair: standing still near the start for a while.
	constexpr double PitSpeed = 50.0;
	constexpr double PitRadius = 2500.0;
	constexpr float PitSeconds = 2.0f;
	constexpr float ViewFov = 55.0f;
	constexpr double ViewLift = 60.0;
	const TCHAR* const MarkMaterialPath = TEXT("/Game/Yelk/Fx/M_YelkFxMark.M_YelkFxMark");

	// Halves go up: 2.5 gives 3 and -2.5 gives -2. NaN and infinity give 0, and the clamp keeps
	// the cast within int32.
	int32 RoundHalfUp(double Value)
	{
		const double Rounded = std::floor(Value + 0.5);
		return std::isfinite(Rounded) ? int32(FMath::Clamp(Rounded, -1.0e9, 1.0e9)) : 0;
	}

	DamageHit ScriptedHit(const FVector& Direction, double Strength)
	{
		DamageHit Hit;
		Hit.bHasDirection = true;
		Hit.Direction = { Direction.X, Direction.Y, Direction.Z };
		Hit.Strength = Strength;
		Hit.Kind = DamageHitKind::Scripted;
		return Hit;
	}

	// "YelkDmgView=" pieces: angle, distance, height, with defaults for the missing ones.
	void ReadView(const FString& Text, float& Angle, float& Distance, float& Height)
	{
		// Empty pieces are dropped, so values fill the slots in order: "45,800" sets angle and
		// distance and leaves the height at 220.
		TArray<FString> Pieces;
		Text.ParseIntoArray(Pieces, TEXT(","), true);
		float Values[3] = { 30.0f, 650.0f, 220.0f };
		for (int32 I = 0; I < 3 && I < Pieces.Num(); ++I)
		{
			Values[I] = FCString::Atof(*Pieces[I]);
		}
		Angle = Values[0];
		Distance = Values[1];
		Height = Values[2];
	}
}

UYelkCarDamage* CreateCarDamage(APawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return nullptr;
	}
	UYelkCarDamage* Damage = NewObject<UYelkCarDamage>(Pawn, TEXT("YelkCarDamage"));
	Damage->RegisterComponent();
	if (YelkCarViewOf(Pawn) != nullptr)
	{
		// The damage reads the step the pawn's tick has just taken.
		Damage->AddTickPrerequisiteActor(Pawn);
	}
	return Damage;
}

UYelkCarDamage* FindCarDamage(AActor* Actor)
{
	return Actor != nullptr ? Actor->FindComponentByClass<UYelkCarDamage>() : nullptr;
}

UYelkCarVisualComponent* FindCarVisual(APawn* Pawn)
{
	return Pawn != nullptr ? Pawn->FindComponentByClass<UYelkCarVisualComponent>() : nullptr;
}

UYelkCarDamage::UYelkCarDamage()
{
	PrimaryComponentTick.bCanEverTick = true;
	// Ticking after physics lets the damage work from the car's movement in the same frame.
	PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

void UYelkCarDamage::BeginPlay()
{
	Super::BeginPlay();
	const TCHAR* CommandLine = FCommandLine::Get();
	bLog = FParse::Param(CommandLine, TEXT("YelkDmgLog"));
	float Delay = 0.0f;
	if (FParse::Value(CommandLine, TEXT("YelkDmgDemo="), Delay))
	{
		DemoDelay = Delay;
		// DemoStep is -1 without this switch, and that is what keeps the demo off in the tick.
		DemoStep = 0;
	}
	FString View;
	// The final false stops the parser from ending the value at the first comma, since the value
	// itself is a comma-separated list.
	if (FParse::Value(CommandLine, TEXT("YelkDmgView="), View, false))
	{
		ReadView(View, ViewAngle, ViewDistance, ViewHeight);
		bView = true;
	}
	bLowQuality = GetQualityLevel() < 1;
	MatLine = LoadObject<UMaterialInterface>(nullptr, MarkMaterialPath);
	if (MatLine != nullptr)
	{
		LineMid = UMaterialInstanceDynamic::Create(MatLine, this);
	}
	ApplyDamageSettings();
}

void UYelkCarDamage::ApplyDamageSettings()
{
	const FYelkSettings& Settings = FYelkSettings::Get();
	Model.SetMode(RoundHalfUp(Settings.GetValue(TEXT("dmgMode"))), RoundHalfUp(Settings.GetValue(TEXT("dmgRepair"))));
}

void UYelkCarDamage::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	const float W = FMath::Clamp(DeltaTime, 0.0f, MaxTickSeconds);
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	// Leaving here also pauses the demo clock, camera, pit timer and loose parts while the
	// simulation is not running.
	if (Pawn == nullptr || Pawn->GetCarSim() == nullptr || !Pawn->GetCarSim()->IsRunning())
	{
		return;
	}
	FYelkWheelContacts Contacts;
	if (!Pawn->GetCarSim()->GetWheelContacts(Contacts))
	{
		return;
	}

	// New frames: a rewind, the first step, or steps to turn into hits.
	const int32 F = Contacts.Frame;
	if (F != LastFrame)
	{
		if (F < LastFrame)
		{
			RestoreHistory(F);
		}
		else if (LastFrame < 0)
		{
			// The first frame only records a position, since a velocity needs two.
			const FYelkCarPose Pose = Pawn->GetCarSim()->GetPose();
			if (Pose.bValid)
			{
				PrevPosition = StartPosition = Pose.Location;
				bHavePosition = bHaveStart = true;
			}
		}
		else
		{
			ProcessStep(Contacts, F - LastFrame);
		}
		LastFrame = F;
	}

	// The demo's hits, one every 0.35 s after its delay.
	DemoClock += DeltaTime;
	// With a delay of 5 s the seven hits fall due from 5.0 s to 7.1 s. At most one runs per tick,
	// so late ones catch up over the following ticks.
	if (DemoStep >= 0 && DemoClock >= DemoDelay + DemoSpacing * float(DemoStep))
	{
		RunDemoStep(DemoStep);
		++DemoStep;
		if (DemoStep >= DemoSteps)
		{
			DemoStep = -1;
		}
	}

	TickView();
	TickPitRepair(W);

	// A rebuilt car visual replaces the body this state was made from.
	if (bBodyInitialized)
	{
		const UYelkCarVisualComponent* Visual = FindVisual();
		if ((Visual != nullptr ? Visual->BodyRevision : 0) != SeenBuildCounter)
		{
			ResetBodyState();
		}
	}
	// Tests for a difference, not for a larger number, because ClearMarks sets the shown revision
	// one below the model's to force this path.
	if (!bShownRevisionKnown || Model.Revision != ShownRevision)
	{
		SyncWithModel();
	}
	if (bLinesDirty && bBodyInitialized)
	{
		RebuildMarkMeshes();
	}
	// The decay factor is about 0.95 for a 1/60 s tick and 0.7 at the 0.1 s cap.
	ImpactVector *= FMath::Max(1.0 - 3.0 * double(W), 0.0);
	AnimatePanels(W);
	AnimateWheels();
	MoveFlyingParts(W);
	TickShards(W);
	TickEnvironmentFade();
}

void UYelkCarDamage::ProcessStep(const FYelkWheelContacts& Contacts, int32 Frames)
{
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	const FYelkCarPose Pose = Pawn != nullptr && Pawn->GetCarSim() != nullptr ? Pawn->GetCarSim()->GetPose() : FYelkCarPose();
	if (Pose.bValid)
	{
		ProcessStepAt(Contacts, Pose, Frames);
	}
}

void UYelkCarDamage::ProcessStepAt(const FYelkWheelContacts& Contacts, const FYelkCarPose& Pose, int32 Frames)
{
	// Velocity and acceleration over the steps, in cm/s and cm/s².
	const double T = double(FMath::Max(Frames, 1)) * StepSeconds;
	FVector V = bHavePosition ? (Pose.Location - PrevPosition) / T : FVector::ZeroVector;
	if (V.Size() > TeleportSpeed)
	{
		V = FVector::ZeroVector;
	}
	ImpactVector = bHaveVelocity ? (V - PrevVelocity) / T : FVector::ZeroVector;
	// The start point follows the car through frame 2, then stays fixed as the centre of the pit
	// area.
	if (!bHaveStart || Contacts.Frame <= 2)
	{
		StartPosition = Pose.Location;
		bHaveStart = true;
	}

	// The ground under the wheels that touch it.
	FVector PointSum = FVector::ZeroVector;
	FVector NormalSum = FVector::ZeroVector;
	int32 Touching = 0;
	for (const FYelkContactWheel& Wheel : Contacts.Wheels)
	{
		if (Wheel.bContact)
		{
			PointSum += Wheel.Point;
			NormalSum += Wheel.Normal;
			++Touching;
		}
	}
	// With no wheel touching, the last known ground is kept. Normals that cancel out fall back to
	// straight up.
	if (Touching > 0)
	{
		GroundPoint = PointSum / double(Touching);
		GroundNormal = NormalSum.Size() < 0.001 ? FVector(0, 0, 1) : NormalSum.GetSafeNormal();
		bHaveGround = true;
	}

	// Without an earlier velocity, V is passed as both before and after, so the first step shows
	// no change of speed.
	const TArray<DamageHit> Hits = MakeDamageHits(Contacts, Pose, bHaveVelocity ? PrevVelocity : V, V, CrashMemory);
	for (const DamageHit& Hit : Hits)
	{
		OnDamageHit(Hit, Contacts.Frame);
	}

	// Taken after the hits, so a snapshot includes its own frame's damage. A step group that jumps
	// over a multiple of ten, such as 19 to 21, stores none.
	if (Contacts.Frame % SnapshotInterval == 0)
	{
		if (HistoryRing.Num() < MaxSnapshots)
		{
			HistoryRing.SetNum(MaxSnapshots);
		}
		FYelkDamageSnapshot* Slot = nullptr;
		if (HistoryCount < MaxSnapshots)
		{
			// With start 0 and 37 stored, the next goes to slot 37. Once all 120 are used, the
			// slot at HistoryStart is overwritten and the start moves on by one.
			Slot = &HistoryRing[(HistoryStart + HistoryCount) % MaxSnapshots];
			++HistoryCount;
		}
		else
		{
			// Full: the oldest goes.
			Slot = &HistoryRing[HistoryStart];
			HistoryStart = (HistoryStart + 1) % MaxSnapshots;
		}
		Slot->Frame = Contacts.Frame;
		Slot->Mode = Model.Mode;
		Slot->Repair = Model.Repair;
		Slot->Revision = Model.Revision;
		Slot->Cars = Model.Cars;
		Slot->Present = Model.Present;
	}

	PrevVelocity = V;
	// Must run before the next line: the old bHavePosition tells whether V came from two real
	// positions or is just the zero placeholder.
	bHaveVelocity = bHavePosition;
	bHavePosition = true;
	PrevPosition = Pose.Location;
}

void UYelkCarDamage::OnDamageHit(const DamageHit& Hit, int32 Frame)
{
	if (Model.Mode == 0)
	{
		return;
	}
	const bool bApplied = Model.ApplyHit(0, Hit);
	// A hit that grazed the body (not the wheels, no part named) scratches the paint.
	if (Hit.Kind != DamageHitKind::AllWheels && Hit.Part == -1)
	{
		// A negative Strength means the hit carries an impulse instead; an impulse of 2600 counts
		// as 2 before the mode's multiplier.
		const double X = (Hit.Strength >= 0.0 ? Hit.Strength : Hit.Impulse / 1300.0) * GetDamageModeMultiplier(Model.Mode);
		if (X > 1.0)
		{
			AddScratches(Hit, X, Frame);
		}
	}
	if (bApplied && (bLog || DemoStep >= 0))
	{
		LogReport();
	}
}

void UYelkCarDamage::LogReport() const
{
	for (const std::string& Line : Model.BuildReport())
	{
		UE_LOG(LogYelkDamage, Log, TEXT("%s"), *FString(Line.c_str()));
	}
}

void UYelkCarDamage::ApplyPointHit(const FVector& Direction, double Strength, const FVector* Position)
{
	DamageHit Hit = ScriptedHit(Direction, Strength);
	if (Position != nullptr)
	{
		Hit.bHasPosition = true;
		Hit.Position = { Position->X, Position->Y, Position->Z };
	}
	// OnDamageHit ignores hits in mode 0, so a scripted hit first switches damage on and keeps the
	// repair setting.
	if (Model.Mode == 0)
	{
		Model.SetMode(1, Model.Repair);
	}
	OnDamageHit(Hit, LastFrame);
}

void UYelkCarDamage::ClearMarks()
{
	Marks.Reset();
	Shards.Reset();
	bLinesDirty = true;
	// One less than the model's revision, so the next tick sees a difference and synchronises even
	// if the model did not change.
	ShownRevision = Model.Revision - 1;
	bShownRevisionKnown = true;
	bDentHashKnown = false;
}

void UYelkCarDamage::RestoreHistory(int32 Frame)
{
	// Positions on either side of the jump must not be joined into a speed. The next step records
	// a position, the one after it a velocity.
	bHavePosition = false;
	bHaveVelocity = false;
	ImpactVector = FVector::ZeroVector;

	// A restart repairs, unless the repair mode is "never"; a replay's start always does.
	if (Frame <= 1)
	{
		HistoryStart = 0;
		HistoryCount = 0;
		CrashMemory = 0;
		bHaveStart = false;
		const IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
		const UYelkSimulation* Sim = Pawn != nullptr ? Pawn->GetCarSim() : nullptr;
		const bool bReplayStart = Sim != nullptr && Sim->GetReplayLength() > 0 && Sim->GetReplayFrame() <= 1;
		// Repair mode 1 carries the damage and marks through a restart, except when a replay is at
		// its start.
		if (Model.Repair != 1 || bReplayStart)
		{
			ApplyDamageSettings();
			ClearMarks();
		}
		return;
	}

	// A rewind: the last snapshot at or before the frame, and nothing after it.
	int32 Found = INDEX_NONE;
	for (int32 I = HistoryCount - 1; I >= 0; --I)
	{
		if (GetSnapshot(I).Frame <= Frame)
		{
			Found = I;
			break;
		}
	}
	if (Found == INDEX_NONE)
	{
		return;
	}
	const FYelkDamageSnapshot& Snapshot = GetSnapshot(Found);
	Model.Cars = Snapshot.Cars;
	Model.Present = Snapshot.Present;
	// Counts onward instead of taking the snapshot's own revision: going from 12 to 13 tells the
	// tick that the body is out of date.
	Model.Revision += 1;
	// With snapshots at 10 to 60, a rewind to frame 47 restores frame 40 and keeps four entries;
	// later snapshots then reuse the dropped slots.
	HistoryCount = Found + 1;
	CrashMemory = 0;
	RemoveMarksAfter(Frame);
	bDentHashKnown = false;
}

const FYelkDamageSnapshot& UYelkCarDamage::GetSnapshot(int32 Index) const
{
	check(Index >= 0 && Index < HistoryCount);
	// Index 0 is the oldest snapshot, wherever it lies in the ring.
	return HistoryRing[(HistoryStart + Index) % MaxSnapshots];
}

void UYelkCarDamage::TickPitRepair(float Dt)
{
	const IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	bool bInPit = false;
	if (Model.Repair == 2 && Model.FindCarState(0) != nullptr && bHaveStart && bHaveVelocity && Pawn != nullptr &&
		Pawn->GetCarSim() != nullptr)
	{
		const FYelkCarPose Pose = Pawn->GetCarSim()->GetPose();
		bInPit = Pose.bValid && PrevVelocity.Size() < PitSpeed && FVector::Dist(Pose.Location, StartPosition) < PitRadius;
	}
	if (!bInPit)
	{
		// A single tick outside the conditions restarts the wait, so the two seconds must be
		// unbroken.
		PitTimer = 0.0f;
		return;
	}
	PitTimer += Dt;
	if (PitTimer >= PitSeconds)
	{
		PitTimer = 0.0f;
		Model.ResetCar(0);
		ClearMarks();
	}
}

void UYelkCarDamage::RunDemoStep(int32 Step)
{
	if (Model.Mode == 0)
	{
		Model.SetMode(1, Model.Repair);
	}
	// Positions and directions here are in the model's axes, not world space.
	auto Hit = [this](FVector Direction, double Strength, const DamageVec3* Position) {
		DamageHit H = ScriptedHit(Direction, Strength);
		if (Position != nullptr)
		{
			H.bHasPosition = true;
			H.Position = *Position;
		}
		OnDamageHit(H, LastFrame);
	};
	switch (Step)
	{
	case 0:
		ApplyPointHit(FVector(0, 0, 1), 12.0);
		break;
	case 1:
	{
		const DamageVec3 Side{ -0.9, 0.5, 0.4 };
		Hit(FVector(-1, 0, 0), 15.0, &Side);
		break;
	}
	case 2:
		Hit(FVector(0, 0, 1), 9.0, nullptr);
		break;
	case 3:
	{
		// The front-right wheel struck on its own: no direction, so no marks.
		DamageHit Wheel;
		Wheel.Part = 6;
		Wheel.Strength = 40.0;
		Wheel.Kind = DamageHitKind::Scripted;
		if (Model.ApplyHit(0, Wheel))
		{
			LogReport();
		}
		break;
	}
	case 4:
		Hit(FVector(0, 0, -1), 30.0, nullptr);
		break;
	case 5:
	{
		const DamageVec3 Rear{ 0.9, 0.55, -0.7 };
		Hit(FVector(1, 0, 0.1), 7.0, &Rear);
		break;
	}
	case 6:
		Hit(FVector(0.3, 1.0, 0.2), 8.0, nullptr);
		break;
	default:
		break;
	}
}

void UYelkCarDamage::TickView()
{
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	APlayerController* Controller = Pawn != nullptr ? Cast<APlayerController>(Cast<APawn>(GetOwner())->GetController()) : nullptr;
	if (!bView || Pawn == nullptr || Pawn->GetCarRoot() == nullptr || Controller == nullptr || GetWorld() == nullptr)
	{
		return;
	}
	// The camera is held weakly, so it is spawned on first use and again if something destroyed
	// it.
	if (!ViewCamera.IsValid())
	{
		ACameraActor* Camera = GetWorld()->SpawnActor<ACameraActor>();
		ViewCamera = Camera;
		if (Camera != nullptr && Camera->GetCameraComponent() != nullptr)
		{
			Camera->GetCameraComponent()->SetFieldOfView(ViewFov);
		}
	}
	ACameraActor* Camera = ViewCamera.Get();
	if (Camera == nullptr)
	{
		return;
	}
	const FYelkCarPose Pose = Pawn->GetCarSim()->GetPose();
	// Flattening the axes keeps the camera level when the car pitches or rolls. Angle 0 looks from
	// ahead and 90 from the right; 30 degrees at 650 puts the eye about 563 ahead and 325 to the
	// right.
	const FVector F = FVector(Pose.Forward.X, Pose.Forward.Y, 0.0).GetSafeNormal(1e-8, FVector(1, 0, 0));
	const FVector R = FVector(Pose.Right.X, Pose.Right.Y, 0.0).GetSafeNormal(1e-8, FVector::ZeroVector);
	const FVector P = Pawn->GetCarRoot()->GetComponentLocation();
	const double Angle = FMath::DegreesToRadians(double(ViewAngle));
	FVector Eye = P + (F * std::cos(Angle) + R * std::sin(Angle)) * double(ViewDistance);
	Eye.Z = P.Z + ViewLift + double(ViewHeight);
	const FVector Target(P.X, P.Y, P.Z + ViewLift);
	Camera->SetActorLocationAndRotation(Eye, (Target - Eye).Rotation());
	if (Controller->GetViewTarget() != Camera)
	{
		Controller->SetViewTargetWithBlend(Camera);
	}
}

void UYelkCarDamage::TickEnvironmentFade()
{
	if (LineMid == nullptr)
	{
		return;
	}
	if (!bEnvironmentLooked && GetWorld() != nullptr)
	{
		// Set before the search, so a level without an environment actor is not searched again
		// every tick.
		bEnvironmentLooked = true;
		for (TActorIterator<AYelkEnvironment> It(GetWorld()); It; ++It)
		{
			Environment = *It;
			break;
		}
	}
	// The environment has no night yet: the marks keep their full strength.
	const float Night = 0.0f;
	// Fade is 1 at Night 0 and would drop to 0.45 at Night 1.
	LineMid->SetScalarParameterValue(TEXT("Fade"), 1.0f - 0.55f * Night);
}

UYelkCarVisualComponent* UYelkCarDamage::FindVisual() const
{
	return FindCarVisual(Cast<APawn>(GetOwner()));
}
