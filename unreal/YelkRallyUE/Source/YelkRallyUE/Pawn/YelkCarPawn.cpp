// AYelkCarPawn: construction, the level start, the car visual and the pose.
#include "Pawn/YelkCarPawn.h"

#include "Common/YelkSwitches.h"

#include "Camera/CameraComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "HAL/PlatformMisc.h"
#include "Logging/LogMacros.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Common/YelkAutoTestLog.h"
#include "Camera/YelkCameraRig.h"
#include "Audio/YelkCarAudio.h"
#include "Damage/YelkCarDamage.h"
#include "Common/YelkFlowState.h"
#include "Effects/YelkCarEffects.h"
#include "YelkCarIds.h"
#include "Car/YelkBikeVisualComponent.h"
#include "Car/YelkCarDescriptionFile.h"
#include "Car/YelkCarMeshes.h"
#include "GameData/YelkClassicData.h"
#include "Car/YelkCarVisualComponent.h"
#include "YelkCoreLibrary.h"
#include "Input/YelkInputConfig.h"
#include "Input/YelkInputLevelStart.h"
#include "GameData/YelkJsonFile.h"
#include "Loc/YelkLoc.h"
#include "Track/YelkMeshLibrary.h"
#include "Pages/YelkControlsScreen.h"
#include "Car/YelkOpponentCar.h"
#include "Pawn/YelkPawnAttachments.h"
#include "Car/YelkTrailerComponent.h"
#include "Common/YelkRaceSwitches.h"
#include "YelkSimulation.h"
#include "Car/YelkWheelChoices.h"

// Raises a race at level start and keeps the drawn car on the simulation's pose. BeginPlay creates
// the simulation and the components around it, then asks it to start. Success leads to
// FinishStart, which builds the model, hooks up rewinds, takes a first step and places the car;
// failure sets bStartFailed, which Tick and EndPlay read to end the game with FailedStartExitCode.
// SetupCarVisual fills WheelMeshes and WheelStates in parallel, and ApplyPose walks them by index
// every frame. Problems go to both the screen and the automation log, as a scripted run may have
// only the latter.
DEFINE_LOG_CATEGORY_STATIC(LogYelkPawn, Log, All);

namespace
{
	constexpr float ErrorSeconds = 60.0f;

	void ShowError(const FString& Text)
	{
		if (GEngine != nullptr)
		{
			// Key -1 adds a new message instead of replacing one, so an earlier error stays
			// readable beside a later one.
			GEngine->AddOnScreenDebugMessage(-1, ErrorSeconds, FColor::Red, Text);
		}
	}
}

AYelkCarPawn::AYelkCarPawn()
{
	PrimaryActorTick.bCanEverTick = true;
	// The car is posed before the physics group runs, so whatever ticks in a later group sees this
	// frame's position.
	PrimaryActorTick.TickGroup = TG_PrePhysics;
	CarRoot = CreateDefaultSubobject<USceneComponent>(TEXT("CarRoot"));
	RootComponent = CarRoot;
	Body = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("Body"));
	Body->SetupAttachment(CarRoot);
	// The mesh is for show only: the car's motion comes from the simulation through ApplyPose,
	// never from engine collision.
	Body->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Camera = CreateDefaultSubobject<UYelkCameraRig>(TEXT("Camera"));
	Camera->SetupAttachment(CarRoot);
}

void AYelkCarPawn::BeginPlay()
{
	Super::BeginPlay();
	InitInputForWorld(GetWorld());
	// YelkScreen=controls shows the controls page by itself.
	FString Screen;
	if (YelkSwitchValue(TEXT("YelkScreen="), Screen) && Screen.Equals(TEXT("controls"), ESearchCase::IgnoreCase))
	{
		// The page does not replace the race: BeginPlay carries on and starts it as well.
		ShowControlsScreen(GetWorld());
	}
	const FYelkPawnAttachments& Attachments = FYelkPawnAttachments::Get();
	if (Attachments.BeforeRace)
	{
		// Sim is still null here, so this hook can change the race properties but cannot reach the
		// simulation.
		Attachments.BeforeRace(*this);
	}

	// The race and the components around it, in this order.
	Sim = NewObject<UYelkSimulation>(this, TEXT("Sim"));
	CreateCarAudio(this);
	CreateCarEffects(this);
	UYelkTrailerComponent::CreateTrailerComponent(this);
	CreateCarDamage(this);
	if (Attachments.AfterCarComponents)
	{
		// By now the simulation object and the components exist, but the race has not been
		// started.
		Attachments.AfterCarComponents(*this);
	}

	SetAutoTestLogEnabled(AutoTestLogRequested());
	AutoTestLog(FString::Printf(TEXT("Yelk Rally UE – automatický test %s"), *FDateTime::Now().ToString()), false);
	// The data folders are logged ahead of the start, so the log of a failed start also shows
	// which data it was reading.
	AutoTestLog(TEXT("data (RepoDir): ") + UYelkCoreLibrary::RepoDir());
	AutoTestLog(TEXT("data (GeneratedDataDir): ") + UYelkCoreLibrary::GeneratedDataDir());
	AutoTestLog(TEXT("YELK_REPO: ") + FPlatformMisc::GetEnvironmentVariable(TEXT("YELK_REPO")));

	AutoTestLog(TEXT("volby jádra: ") + Race.OptionsJson);

	FString Error;
	if (!Sim->StartRequest(Race, Error))
	{
		// On standard error too: a headless run has no screen, and the
		// automation log is only written when a switch asks for it.
		UE_LOG(LogYelkPawn, Error, TEXT("the race did not start: %s"), *Error);
		AutoTestLog(TEXT("CHYBA start: ") + Error);
		ShowError(FYelkLoc::Format(TEXT("error.core"), { Error }));
		bStartFailed = true;
		// FinishStart, which otherwise reads YelkQuit=, is skipped on this path. Without this call
		// QuitTime would stay 0 and a scripted run would not leave by itself.
		ReadQuitSwitch();
		return;
	}
	FinishStart();
}

void AYelkCarPawn::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The player's quit command asks for no status of its own; a script must
	// still tell a race that never ran from one that did.
	if (EndPlayReason == EEndPlayReason::Quit && ((bStartFailed && (Sim == nullptr || !Sim->IsRunning())) || bReplayFileFailed) &&
		FPlatformMisc::GetRequestedExitCode() == 0)
	{
		// Reached only while the requested status is still 0, so one already set, as
		// CheckQuitAfterFailedStart does, is kept. A failed start counts only if the simulation is
		// still not running; a failed replay file counts even after a race that ran. Other end
		// reasons, such as a level change, set no status.
		FPlatformMisc::RequestExitWithStatus(false, FailedStartExitCode);
	}
	Super::EndPlay(EndPlayReason);
}

// Needs a simulation that has accepted the race. A model that cannot be built is reported but does
// not stop anything: the race runs on with WheelMeshes empty, and ApplyPose then moves only
// CarRoot.
void AYelkCarPawn::FinishStart()
{
	FString Error;
	const FString CarId = Sim->GetCarId();
	if (!SetupCarVisual(CarId, Error))
	{
		ShowError(FYelkLoc::Format(TEXT("error.car"), { Error }));
		AutoTestLog(TEXT("CHYBA model auta: ") + Error);
	}
	else
	{
		AutoTestLog(FString::Printf(TEXT("start: trať %s, auto %s (%s, %s), model auta načten"), *Race.TrackName, *CarId,
			Race.StartCar.IsEmpty() ? TEXT("startovní snímek") : TEXT("start jádra z .TRK"),
			Sim->IsManualGear() ? TEXT("ruční") : TEXT("automat")));
		const FYelkWheelChoice Look = GetWheelChoice(CarId);
		AutoTestLog(FString::Printf(TEXT("kola: %s / %s"), *Look.Design, *Look.Finish));
	}

	// Comes before the first step so that the keyframe policy, the step callback and the ghost are
	// in place when it is taken. YelkRewindAt= is read there too, and OnSimStep records
	// fingerprints from the start only if it gave any times.
	SetupRewindAndGhost();

	// The car stands at the pose of a first step before the first frame is drawn.
	Sim->StepFrame(FYelkInput());
	ApplyPose(1.0f);

	if (Sim->HasOpponent())
	{
		SetupOpponent();
	}

	bAutoRefRun = YelkSwitch(TEXT("YelkReplay"));
	FString Shots;
	if (!IsPageScreenRun() && YelkSwitchValue(TEXT("YelkShots="), Shots))
	{
		// The pawn leaves shots, and in ReadQuitSwitch the quit, alone during a page's run; the
		// language page's run, for one, keeps its own plan for both.
		ShotTimes.Append(YelkReadSecondsList(Shots));
	}
	ReadQuitSwitch();
}

void AYelkCarPawn::ReadQuitSwitch()
{
	float Quit = 0.0f;
	if (!IsPageScreenRun() && YelkSwitchValue(TEXT("YelkQuit="), Quit))
	{
		// Measured against RunTime, which Tick advances in a running race and
		// CheckQuitAfterFailedStart after a failed start. Zero or less means no quit.
		QuitTime = Quit;
	}
}

// A missing opponent model never stops the race; it only shows as CHYBA in the log. OppActor stays
// set even then, so Tick goes on updating it.
void AYelkCarPawn::SetupOpponent()
{
	FString Error;
	OppActor = GetWorld()->SpawnActor<AYelkOpponentCar>(FVector::ZeroVector, FRotator::ZeroRotator);
	const bool bReady = OppActor != nullptr && OppActor->SetupFromSim(Sim, Error);
	FYelkOpponentInfo Info;
	Sim->GetOpponentInfo(Info);
	AutoTestLog(FString::Printf(TEXT("soupeř: %s (OPP%d) v %s – %s"), *OpponentDriverName(Info.OpponentNumber),
		Info.OpponentNumber, *Info.OppCarId, bReady ? TEXT("model auta načten") : *(TEXT("CHYBA ") + Error)));
}

// Builds either a bike, whose component makes its own parts, or a body with a list of wheels. On
// the bike path WheelMeshes stays empty, so ApplyPose turns no wheels. Call it once per pawn: the
// wheel arrays are appended to, never cleared. Every failure returns before the first wheel is
// added.
bool AYelkCarPawn::SetupCarVisual(const FString& CarId, FString& Error)
{
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	if (!Library)
	{
		return false;
	}
	FString LookId = CarId;
	FString LookSwitch;
	if (YelkSwitchValue(TEXT("YelkCarVisual="), LookSwitch))
	{
		// The switch changes the look alone. The race keeps CarId, and SetupWheels below is still
		// given CarId, not LookId.
		LookId = LookSwitch;
	}
	// An id that could name a file elsewhere (YelkCarVisual=../x) counts as missing.
	const TSharedPtr<FJsonObject> Description = YelkLoadCarDescription(*Library, LookId, Error);
	if (!Description)
	{
		return false;
	}
	// ApplyPose multiplies the steering by this sign, so on a model that faces backwards a 10
	// degree steer turns the front wheels by -10.
	Sim->ModelForwardSign = YelkCarJson::FacesBackwards(*Description) ? -1 : 1;
	if (UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Camera))
	{
		Rig->SetupFraming(LookId, Sim->ModelForwardSign);
	}

	if (Description->HasField(TEXT("bike")))
	{
		UYelkBikeVisualComponent* Bike = NewObject<UYelkBikeVisualComponent>(this, TEXT("BikeVisual"));
		Bike->RegisterComponent();
		if (!Bike->BuildBike(*Library, *Description, CarRoot, Sim))
		{
			Error = TEXT("chybí sítě dílů motorky ") + LookId;
			return false;
		}
		return true;
	}
	UYelkCarVisualComponent* Visual = NewObject<UYelkCarVisualComponent>(this, TEXT("CarVisual"));
	Visual->RegisterComponent();
	Visual->Sim = Sim;
	if (!Visual->SetupBody(*Library, *Description, Body))
	{
		Error = TEXT("chybí síť karoserie ") + Description->GetStringField(TEXT("body"));
		return false;
	}
	for (const TSharedPtr<FJsonObject>& Entry : YelkCarJson::Objects(*Description, TEXT("wheels")))
	{
		FYelkWheelState State;
		UProceduralMeshComponent* Wheel = Visual->SetupWheels(*Library, *Entry, CarRoot, State.Pivot, State.Radius, CarId);
		// An entry without a built mesh is skipped and the car still counts as built. Mesh and
		// state are added together, because ApplyPose takes the same index in both arrays to be
		// the same wheel.
		if (Wheel != nullptr)
		{
			bool bFront = false;
			// Without a "front" field the flag stays false, and the wheel rolls but does not
			// steer.
			Entry->TryGetBoolField(TEXT("front"), bFront);
			State.bFront = bFront;
			WheelMeshes.Add(Wheel);
			WheelStates.Add(State);
		}
	}
	return true;
}

// The drawn car trails the simulation by up to one step: Alpha 0 shows the previous pose, 1 the
// current one. Without a valid current pose the car stays where it was.
void AYelkCarPawn::ApplyPose(float Alpha)
{
	if (Sim == nullptr)
	{
		return;
	}
	const FYelkCarPose Previous = Sim->GetPreviousPose();
	const FYelkCarPose Current = Sim->GetPose();
	if (!Current.bValid)
	{
		return;
	}

	// Between the two poses by the step fraction; the current one alone after a start.
	const double Blend = Previous.bValid ? FMath::Clamp(static_cast<double>(Alpha), 0.0, 1.0) : 1.0;
	FVector Location = Current.Location;
	FQuat Rotation = Current.Rotation;
	if (Previous.bValid)
	{
		// From 100 to 110 with Blend 0.25 the car is drawn at 102.5.
		Location = Previous.Location + (Current.Location - Previous.Location) * Blend;
		Rotation = FQuat::Slerp_NotNormalized(Previous.Rotation, Current.Rotation, Blend);
		// The slerp leaves the length unnormalised, so it is fixed here; a near-zero result has no
		// direction to keep and becomes identity.
		Rotation = Rotation.SizeSquared() < 1e-8 ? FQuat::Identity : Rotation.GetNormalized();
	}
	CarRoot->SetWorldLocationAndRotation(Location, Rotation);

	// Wheels roll with the car's speed (mph to game units per second over the
	// radius, in degrees) and the front ones steer.
	const double FrameSeconds = GetWorld() != nullptr ? GetWorld()->GetDeltaSeconds() : 0.0;
	const double SpeedMph = Sim->GetTelemetry().SpeedMph;
	for (int32 Index = 0; Index < WheelMeshes.Num() && Index < WheelStates.Num(); ++Index)
	{
		FYelkWheelState& State = WheelStates[Index];
		// At 50 mph, radius 8 and a 0.02 s frame: 447.04 units/s over 8 is 55.88 rad/s, so the
		// wheel gains about 64 degrees. The 0.1 floor guards the division against a zero radius,
		// and Fmod keeps the angle from growing without end.
		State.SpinDeg = FMath::Fmod(State.SpinDeg + SpeedMph * 8.9408 / FMath::Max(State.Radius, 0.1) * FrameSeconds * 57.29577791868205, 360.0);
		const double Steer = State.bFront ? FMath::Clamp(static_cast<double>(Current.SteerDeg), -40.0, 40.0) * Sim->ModelForwardSign : 0.0;
		const FQuat SteerTurn(FVector(0, 0, 1), FMath::DegreesToRadians(Steer));
		const FQuat SpinTurn(FVector(1, 0, 0), FMath::DegreesToRadians(State.SpinDeg));
		// The right-hand factor acts first: the wheel rolls about its own axle, then the axle is
		// steered. Swapped, a steered wheel would wobble as it rolls.
		WheelMeshes[Index]->SetRelativeRotation(SteerTurn * SpinTurn);
	}
}

void AYelkCarPawn::UpdateStatusText()
{
	if (GEngine == nullptr || Sim == nullptr)
	{
		return;
	}
	const FYelkTelemetry Telemetry = Sim->GetTelemetry();
	FString Line = FYelkLoc::Format(TEXT("debug.line"),
		{ Sim->GetCarId(), FString::Printf(TEXT("%.0f"), Telemetry.SpeedKmh), FString::Printf(TEXT("%d"), Telemetry.Gear),
			FString::Printf(TEXT("%.0f"), Telemetry.Rpm), FString::Printf(TEXT("%d"), Telemetry.Frame),
			FString::Printf(TEXT("%08x"), static_cast<uint32>(Telemetry.StateHash)) });
	if (Telemetry.Crash != 0)
	{
		Line += FYelkLoc::Text(TEXT("debug.crash"));
	}
	if (Telemetry.Unsupported != 0)
	{
		Line += FYelkLoc::Format(TEXT("debug.unsupported"), { FString::Printf(TEXT("%d"), Telemetry.Unsupported) });
	}
	if (!StatusText.IsEmpty())
	{
		FString Status = StatusText;
		// StatusText keeps the fixed wording for the log and only this copy is translated. Both
		// phrases must match those CheckReferenceEnd writes, or the screen shows them
		// untranslated.
		Status.ReplaceInline(TEXT("konec – SHODA s webem"), *FYelkLoc::Text(TEXT("replay.status_match")), ESearchCase::IgnoreCase);
		Status.ReplaceInline(TEXT("konec – ROZDÍL"), *FYelkLoc::Text(TEXT("replay.status_diff")), ESearchCase::IgnoreCase);
		Line += TEXT("\n") + Status + FString::Printf(TEXT(" (%d / %d)"), Sim->GetReplayFrame(), Sim->GetReplayLength());
	}
	const FVector GamePos = Sim->GetPose().GamePos;
	Line += TEXT("\n") + FYelkLoc::Format(TEXT("debug.help"),
		{ FString::Printf(TEXT("%.0f"), GamePos.X), FString::Printf(TEXT("%.1f"), GamePos.Y), FString::Printf(TEXT("%.0f"), GamePos.Z) });
	// Key 1 for one frame: each frame's line replaces the last.
	GEngine->AddOnScreenDebugMessage(1, 0.0f, FColor::White, Line);
}
