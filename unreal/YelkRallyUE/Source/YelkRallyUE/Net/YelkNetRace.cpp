/*
 * Runs the local player's part of an online race from the actor's tick. Each frame first decides
 * whether the car may go, then sends its state, places the other cars, reports a finish and last
 * decides about leaving. The order matters: the release sets the late-start offset that the sent
 * step and the finish time both add, and sending refreshes LastStatus, which the finish check
 * reads. What the server knows, such as the race, the lobby and the car histories, is read afresh
 * from the net subsystem, while this actor keeps only its own progress flags and the spawned cars.
 */
#include "Net/YelkNetRace.h"
#include "Net/YelkNetCar.h"
#include "Net/YelkNetHud.h"
#include "Net/YelkNetSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Components/SceneComponent.h"
#include "Components/TextRenderComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Flow/YelkFlowActor.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "Pawn/YelkCarPawn.h"
#include "ProceduralMeshComponent.h"
#include "Replay/YelkGhost.h"
#include "YelkSimulation.h"

#include <cmath>

namespace
{
	constexpr double StepMs = 50.0;            // one race step: 1/20 s
	constexpr double StillSendSpacingMs = 50.0;
	constexpr int32 TelemetryEvery = 5;        // rpm and gear go with every 5th state
	constexpr double ResultsReturnSeconds = 10.0;
	constexpr double RaceGoneReturnSeconds = 2.0;
	constexpr double OfflineReturnSeconds = 3.0;
	constexpr double EngineToGame = 0.2;
	constexpr int32 HudZOrder = 60;
	constexpr double SampleDelayMs = 100.0;
	constexpr double StaleStateSeconds = 3.0;
	constexpr double GhostClearance = 350.0;   // engine units: a closer remote car is not drawn
	constexpr double SetupRetrySeconds = 2.0;
	constexpr double VisibilityLogAfterMs = 3000.0;
	constexpr double BodyPointHeight = 80.0;   // a point of the body: this far up from the car's root

	FVector BodyPoint(const USceneComponent& Root)
	{
		return Root.GetComponentLocation() + Root.GetComponentQuat().GetAxisZ() * BodyPointHeight;
	}

	// Engine units (x, y, z) to game units and axes (x, z, -y).
	FVector ToGame(const FVector& V, double Scale)
	{
		// With scale 0.2 the engine point (100, 50, 10) becomes (20, 2, -10). Directions pass
		// scale 1.0 so that they keep their length.
		return FVector(V.X * Scale, V.Z * Scale, -V.Y * Scale);
	}

	int32 RoundHalfUp(double Value)
	{
		// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. The limits are tested
		// before the cast, because casting a double outside the int32 range is undefined.
		const double Rounded = std::floor(Value + 0.5);
		return Rounded >= 2147483647.0 ? MAX_int32 : (Rounded <= -2147483648.0 ? MIN_int32 : static_cast<int32>(Rounded));
	}
}

AYelkNetRace::AYelkNetRace()
{
	PrimaryActorTick.bCanEverTick = true;
}

UYelkNetSubsystem* AYelkNetRace::Net() const
{
	return UYelkNetSubsystem::GetForWorld(this);
}

double AYelkNetRace::GetTimeSinceStartMs() const
{
	const UYelkNetSubsystem* Subsystem = Net();
	// Negative while the start is still ahead.
	return Subsystem ? Subsystem->GetServerNowMs() - Subsystem->Race.GoAtMs : 0.0;
}

void AYelkNetRace::FindPawn()
{
	// The pawn is looked up once and then kept; until the controller has one, every tick tries
	// again.
	if (Pawn)
	{
		return;
	}
	const UWorld* World = GetWorld();
	APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
	Pawn = Controller ? Cast<AYelkCarPawn>(Controller->GetPawn()) : nullptr;
}

void AYelkNetRace::BeginPlay()
{
	Super::BeginPlay();
	UYelkNetSubsystem* Subsystem = Net();
	if (!Subsystem)
	{
		Destroy();
		return;
	}
	// Set for the life of this actor and cleared again in EndPlay.
	Subsystem->bInOnlineRace = true;
	// The chat's keys (T, Enter) are its own while the race runs.
	FYelkInputConfig::Get().SetOnlineRace(this);
	RaceNo = Subsystem->Race.RaceNo;
	if (GEngine && GEngine->GameViewport)
	{
		Hud = SNew(SYelkNetHud, this);
		GEngine->GameViewport->AddViewportWidgetContent(Hud.ToSharedRef(), HudZOrder);
	}

	// The car waits at the start line: its simulation does not step.
	FindPawn();
	const double Now = Subsystem->GetServerNowMs();
	// Stops the car only if the start is still to come. When the world loads after the start, the
	// car is left ticking and the first UpdateRelease records how late it was.
	if (Pawn && Subsystem->Race.bActive && !Subsystem->Race.bGo && Subsystem->Race.GoAtMs > Now)
	{
		Pawn->SetActorTickEnabled(false);
	}
	Subsystem->AutoTestLog(FString::Printf(TEXT("závod %d: svět závodu načten, start za %.1f s"), RaceNo,
		(Subsystem->Race.GoAtMs - Now) / 1000.0));
}

void AYelkNetRace::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Chat.End();
	FYelkInputConfig::Get().SetOnlineRace(nullptr);
	if (Hud.IsValid() && GEngine && GEngine->GameViewport)
	{
		// The viewport holds its own reference to the widget, so resetting the pointer alone would
		// leave the overlay on screen.
		GEngine->GameViewport->RemoveViewportWidgetContent(Hud.ToSharedRef());
	}
	Hud.Reset();
	if (UYelkNetSubsystem* Subsystem = Net())
	{
		Subsystem->bInOnlineRace = false;
	}
	Super::EndPlay(EndPlayReason);
}

void AYelkNetRace::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UYelkNetSubsystem* Subsystem = Net();
	if (!Subsystem)
	{
		return;
	}
	FindPawn();
	Chat.TickKey(GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr, GetWorld() && GetWorld()->IsPaused());
	UpdateRelease(*Subsystem);
	// States go out only for the race this actor was made for; once the subsystem has moved on to
	// another number, this car falls silent.
	if (Subsystem->ConnectionState == ConnectionState::LoggedIn && Subsystem->Race.RaceNo == RaceNo && Subsystem->Race.bActive)
	{
		SendOwnState(*Subsystem);
	}
	UpdateRemoteCars(DeltaSeconds);
	CheckFinish(*Subsystem);
	if (!bReturnRequested)
	{
		UpdateReturn(*Subsystem);
	}
}

void AYelkNetRace::UpdateRelease(UYelkNetSubsystem& Subsystem)
{
	if (!Pawn || bReleased)
	{
		return;
	}
	const NetRaceInfo& Race = Subsystem.Race;
	const double Now = Subsystem.GetServerNowMs();
	// Either the server's go message or the estimated clock reaching the start time releases the
	// car, whichever is first. A race that is no longer active releases it too, so that the player
	// is not left frozen at the line.
	if ((Race.RaceNo == RaceNo && (Race.bGo || Now >= Race.GoAtMs)) || !Race.bActive)
	{
		bReleased = true;
		// The delay between the server's start and the local release: a start at 10000 ms and a
		// release at 10120 ms give 120. It is fixed here, once, and never falls below zero.
		LateStartMs = FMath::Max(0.0, Now - Race.GoAtMs);
		Pawn->SetActorTickEnabled(true);
		Subsystem.AutoTestLog(FString::Printf(TEXT("závod %d: auto puštěno (%.2f s po startu serveru)"), RaceNo, LateStartMs / 1000.0));
		StartAutoDriver(Subsystem);
	}
	else if (Pawn->Sim && Pawn->Sim->IsRunning())
	{
		// Catches a pawn that appeared only after BeginPlay, or whose tick was switched on again,
		// and holds it at the line.
		Pawn->SetActorTickEnabled(false);
	}
}

void AYelkNetRace::StartAutoDriver(const UYelkNetSubsystem& Subsystem)
{
	if (!Subsystem.AutoDriver.IsSet() || !Pawn || !Pawn->Sim)
	{
		return;
	}
	// The script's frames count from the release, not from the frames the
	// car stood at the line; past the finish the driver lets go.
	const int32 ReleaseFrame = Pawn->Sim->GetFrame();
	const FYelkNetDriver Driver = Subsystem.AutoDriver;
	TWeakObjectPtr<AYelkNetRace> Self(this);
	// The function is stored in the pawn, so it owns a copy of the driver and holds this actor
	// only weakly. With a release at frame 40, frame 100 plays script frame 60.
	Pawn->DriveInput = [Driver, ReleaseFrame, Self](int32 Frame)
	{
		return Driver.InputAt(Frame - ReleaseFrame, Self.IsValid() && Self->bFinishSent);
	};
}

void AYelkNetRace::SendOwnState(UYelkNetSubsystem& Subsystem)
{
	UYelkSimulation* Sim = Pawn ? Pawn->Sim : nullptr;
	if (!Sim || !Sim->IsRunning())
	{
		return;
	}
	// One state per changed simulation frame, and every 50 ms while it stands.
	const int32 Frame = Sim->GetFrame();
	const double NowMs = UYelkNetSubsystem::GetLocalMs();
	if (Frame == LastSentFrame && NowMs - LastSendMs < StillSendSpacingMs)
	{
		return;
	}
	const FYelkCarPose Pose = Sim->GetPose();
	if (!Pose.bValid)
	{
		return;
	}

	NetCarSample Sample;
	Sample.Position = ToGame(Pose.Location, EngineToGame);
	Sample.Rotation = QuatFromForwardUp(ToGame(Pose.Right, 1.0), ToGame(Pose.Up, 1.0), ToGame(Pose.Forward, 1.0));
	// A rewind, or a frame number that went backwards, marks a jump. No velocity is derived across
	// it, since the difference of the two positions is not a movement.
	const bool bDiscontinuity = bHavePrevious && (Pawn->RewindCount != LastRewindCount || Frame < LastSentFrame);
	// Counts steps from the server's start, not from the local release: race step 10 with 120 ms
	// of lateness gives 10 + 2 = 12. The step stays 0 while the car waits, and the maximum guards
	// the cast to unsigned.
	Sample.Step = bReleased ? static_cast<uint32>(FMath::Max(0, Pawn->GetRaceStep() + RoundHalfUp(LateStartMs / StepMs))) : 0u;
	if (bHavePrevious && !bDiscontinuity && Frame != LastSentFrame)
	{
		// Twenty frames make a second, so a move of 1.5 units over 2 frames gives 15 units per
		// second. Dividing by the frame gap keeps the speed right when the tick skipped frames.
		Sample.Velocity = (Sample.Position - LastPosition) * 20.0 / static_cast<double>(FMath::Max(1, Frame - LastSentFrame));
	}
	// A full turn is 1024 units, so 45 degrees become 128.
	Sample.Steer = RoundHalfUp(static_cast<double>(Pose.SteerDeg) * 1024.0 / 360.0);
	FYelkGameCarState State;
	LastStatus = Sim->GetGameCarState(State) ? State.Status : 0;

	Sample.Flags = NetCarFlags::AlwaysSet;
	Sample.Flags |= bDiscontinuity ? NetCarFlags::Discontinuity : 0;
	Sample.Flags |= (LastStatus == 1 || LastStatus == 2) ? NetCarFlags::Crashed : 0;
	// Once the finish has been reported the flag stays on, even if the simulation's status changes
	// afterwards.
	Sample.Flags |= (bFinishSent || LastStatus == 3) ? NetCarFlags::Finished : 0;
	Sample.Flags |= (Sim->GetLastInputBits() & 2) ? NetCarFlags::BrakeLights : 0;
	// The count starts at 0, so the first state already has fresh values; the four states after it
	// repeat the stored ones.
	if (SendCount % TelemetryEvery == 0)
	{
		const FYelkTelemetry Telemetry = Sim->GetTelemetry();
		Rpm = static_cast<int32>(FMath::Clamp(Telemetry.Rpm, 0.0f, 65535.0f));
		Gear = Telemetry.Gear;
	}
	++SendCount;
	Sample.Rpm = Rpm;
	Sample.Gear = Gear;
	Subsystem.SendCarState(Sample);

	// These describe the state just sent and are stored last, because the jump test and the
	// velocity above still need the previous ones.
	LastSentFrame = Frame;
	LastRewindCount = Pawn->RewindCount;
	LastPosition = Sample.Position;
	LastSendMs = NowMs;
	bHavePrevious = true;
}

void AYelkNetRace::CheckFinish(UYelkNetSubsystem& Subsystem)
{
	UYelkSimulation* Sim = Pawn ? Pawn->Sim : nullptr;
	// Does nothing before the release or after the first report, so this actor reports at most one
	// finish.
	if (!bReleased || bFinishSent || !Sim || !Sim->IsRunning())
	{
		return;
	}
	// A finish shorter than a frame still left its mark in the ghost's run.
	const bool bGhostFinished = Pawn->Ghost && Pawn->Ghost->bRecording && Pawn->Ghost->Rec.FinishMark != 0;
	if (LastStatus != 3 && !bGhostFinished)
	{
		return;
	}
	bFinishSent = true;
	// The late start is added because race steps count only from the release: 2400 steps and 120
	// ms of lateness give 120120 ms on the server's clock.
	OwnFinishMs = static_cast<double>(Pawn->GetRaceStep()) * StepMs + LateStartMs;
	Subsystem.SendRaceFinish(OwnFinishMs);
}

void AYelkNetRace::UpdateReturn(UYelkNetSubsystem& Subsystem)
{
	const double Now = FPlatformTime::Seconds();
	const NetRaceInfo& Race = Subsystem.Race;
	bool bReturn = false;
	if (Subsystem.ConnectionState == ConnectionState::LoggedIn && Race.bHasResults && Race.ResultsRaceNo == RaceNo)
	{
		// The deadline is set on the first frame only; setting it on each frame would push it
		// ahead forever. The branch for a vanished race shares it, so whichever case comes first
		// fixes the time.
		if (!bReturnDeadlineSet)
		{
			ReturnDeadline = Now + ResultsReturnSeconds;
			bReturnDeadlineSet = true;
		}
		BackText = FString::Printf(TEXT("%s %.0f s"), *FYelkLoc::Text(TEXT("net.results.back"), TEXT("Back to the lobby in")),
			FMath::Max(0.0, ReturnDeadline - Now));
		bReturn = Now >= ReturnDeadline;
	}
	else if (Subsystem.ConnectionState == ConnectionState::LoggedIn)
	{
		const bool bOtherResultsPending = Race.bHasResults && Race.ResultsRaceNo != RaceNo;
		// Results that belong to another race number do not end the stay, as they say nothing
		// about this race. Leaving the lobby or a change of the race number does.
		const bool bStay = Subsystem.bInLobby && Race.RaceNo == RaceNo && (Race.bActive || bOtherResultsPending);
		if (!bStay)
		{
			if (!bReturnDeadlineSet)
			{
				ReturnDeadline = Now + RaceGoneReturnSeconds;
				bReturnDeadlineSet = true;
			}
			bReturn = Now >= ReturnDeadline;
		}
	}
	else
	{
		// The wait is measured from the first frame seen without a login.
		if (!bOfflineSeen)
		{
			OfflineSince = Now;
			bOfflineSeen = true;
		}
		bReturn = Now - OfflineSince > OfflineReturnSeconds;
	}
	if (bReturn)
	{
		ReturnToLobby(Subsystem);
	}
}

void AYelkNetRace::ReturnToLobby(UYelkNetSubsystem& Subsystem)
{
	// Stops Tick from asking again during the frames this actor may still live while the world
	// changes.
	bReturnRequested = true;
	Subsystem.bReturnToLobby = true;
	Subsystem.AutoTestLog(FString::Printf(TEXT("závod %d: zpět do lobby"), RaceNo));
	for (TActorIterator<AYelkFlowActor> It(GetWorld()); It; ++It)
	{
		It->ReturnToMainMenu();
		break;
	}
}

void AYelkNetRace::UpdateRemoteCars(float DeltaSeconds)
{
	UYelkNetSubsystem* Subsystem = Net();
	UWorld* World = GetWorld();
	if (!Subsystem || !World)
	{
		return;
	}
	const APlayerController* Controller = World->GetFirstPlayerController();
	const FVector CameraLocation = Controller && Controller->PlayerCameraManager
		? Controller->PlayerCameraManager->GetCameraLocation()
		: FVector::ZeroVector;
	// Without an own car this stands far away from everything, so no remote car counts as
	// overlapping it.
	const FVector OwnLocation = Pawn && Pawn->CarRoot ? Pawn->CarRoot->GetComponentLocation() : FVector(1e9, 1e9, 1e9);
	const double NowSeconds = FPlatformTime::Seconds();

	for (const TPair<int32, NetCarHistory>& Entry : Subsystem->CarHistories)
	{
		const int32 Slot = Entry.Key;
		if (Slot == Subsystem->OwnSlot)
		{
			continue;
		}
		// A car is spawned the first time its slot turns up in the histories, and reused on later
		// frames.
		AYelkNetCar** Found = Cars.Find(Slot);
		AYelkNetCar* Car = Found ? *Found : nullptr;
		if (!Car)
		{
			// A missing car description would otherwise spawn, fail and log
			// on every frame: a failed slot waits before the next try.
			const double* RetryAt = SetupRetryAt.Find(Slot);
			if (RetryAt && NowSeconds < *RetryAt)
			{
				continue;
			}
			const NetLobbyMember* Member = nullptr;
			for (const NetLobbyMember& Candidate : Subsystem->Lobby.Members)
			{
				if (Candidate.Slot == Slot)
				{
					Member = &Candidate;
					break;
				}
			}
			// A slot without a lobby member still gets a car, tagged for example "#3", with an
			// empty car name and paint 0 passed to the set-up.
			const FString Name = Member ? Member->Name : FString::Printf(TEXT("#%d"), Slot);
			FString Error;
			Car = World->SpawnActor<AYelkNetCar>(FVector::ZeroVector, FRotator::ZeroRotator);
			if (!Car || !Car->SetupVisual(Member ? Member->Car : FString(), Member ? Member->Paint : 0, Name, Error))
			{
				// No retry time means this is the slot's first failure, so only that one is
				// logged.
				if (!RetryAt)
				{
					Subsystem->AutoTestLog(TEXT("cizí auto: ") + (Car ? Error : FString(TEXT("nejde vytvořit"))));
				}
				SetupRetryAt.Add(Slot, NowSeconds + SetupRetrySeconds);
				if (Car)
				{
					// The half-built actor is removed, or every retry would leave another one in
					// the world.
					Car->Destroy();
				}
				continue;
			}
			Cars.Add(Slot, Car);
			SetupRetryAt.Remove(Slot);
			Subsystem->AutoTestLog(FString::Printf(TEXT("cizí auto: slot %d \u2013 %s, %s"), Slot, Member ? *Member->Name : TEXT("?"),
				*Car->CarId));
		}

		NetCarSample State;
		double AgeSeconds = 0.0;
		if (!Subsystem->SampleRemoteCar(Slot, UYelkNetSubsystem::GetLocalMs(), SampleDelayMs, State, AgeSeconds))
		{
			continue;
		}
		Car->PlaceFromState(State, DeltaSeconds);
		const bool bShown = AgeSeconds <= StaleStateSeconds;
		// Stale states hide the whole actor, tag included, while the clearance test below switches
		// only the body and wheels, so a close car keeps its name tag.
		Car->SetActorHiddenInGame(!bShown);
		// Ghosts: a remote car over the own one is not drawn.
		const double Distance = FVector::Dist(OwnLocation, Car->CarRoot->GetComponentLocation());
		const bool bDrawn = Distance >= GhostClearance;
		Car->Body->SetVisibility(bDrawn, false);
		for (UProceduralMeshComponent* Wheel : Car->WheelMeshes)
		{
			Wheel->SetVisibility(bDrawn, false);
		}
		// The name tag turns about the vertical to face the camera.
		const FVector ToCamera = CameraLocation - Car->CarRoot->GetComponentLocation();
		// The yaw comes from the horizontal offset alone: a camera straight along +Y gives 90
		// degrees.
		Car->Label->SetWorldRotation(FRotator(0.0, FMath::RadiansToDegrees(std::atan2(ToCamera.Y, ToCamera.X)), 0.0));
		if (!bVisibilityLogged && bShown && bReleased && GetTimeSinceStartMs() > VisibilityLogAfterMs)
		{
			bVisibilityLogged = true;
			Subsystem->AutoTestLog(FString::Printf(TEXT("cizí auto slot %d viditelné: %.1f m od vlastního auta, krok %u, stáří stavu %.2f s"),
				Slot, Distance / 100.0, State.Step, AgeSeconds));
		}
	}
}

void AYelkNetRace::LogCarsOnScreen(int32 Width, int32 Height)
{
	UYelkNetSubsystem* Subsystem = Net();
	const UWorld* World = GetWorld();
	const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
	if (!Subsystem || !Controller || !Controller->PlayerCameraManager || Width <= 0 || Height <= 0)
	{
		return;
	}
	// The view's horizontal field of view is kept; the vertical follows the
	// picture's shape.
	const FVector Eye = Controller->PlayerCameraManager->GetCameraLocation();
	const FQuat View = Controller->PlayerCameraManager->GetCameraRotation().Quaternion();
	// The clamp keeps the tangent finite and above zero, as both screen coordinates divide by it.
	const double TanHalfX = std::tan(FMath::DegreesToRadians(
		FMath::Clamp(static_cast<double>(Controller->PlayerCameraManager->GetFOVAngle()), 1.0, 170.0)) * 0.5);
	// A 1920 x 1080 picture at 90 degrees has half-tangents 1 and 0.5625.
	const double TanHalfY = TanHalfX * Height / Width;
	auto Project = [&](const FVector& Location, double& OutX, double& OutY, double& OutDepth)
	{
		const FVector Offset = Location - Eye;
		OutDepth = Offset | View.GetAxisX();
		// Points behind the eye or almost in its plane are refused before the division by depth.
		if (OutDepth <= 1.0)
		{
			return false;
		}
		// Maps -1..1 across the view to 0..Width: at 90 degrees and 1920 pixels, a point 100 ahead
		// and 50 to the right lands at 1440. The vertical is flipped because pixel rows count
		// downward.
		OutX = ((Offset | View.GetAxisY()) / (TanHalfX * OutDepth) + 1.0) * 0.5 * Width;
		OutY = (1.0 - (Offset | View.GetAxisZ()) / (TanHalfY * OutDepth)) * 0.5 * Height;
		return true;
	};
	double X = 0.0;
	double Y = 0.0;
	double Depth = 0.0;
	for (const TPair<int32, AYelkNetCar*>& Entry : Cars)
	{
		const AYelkNetCar* Car = Entry.Value;
		if (Car && !Car->IsHidden() && Car->Body->IsVisible() && Project(BodyPoint(*Car->CarRoot), X, Y, Depth))
		{
			Subsystem->AutoTestLog(FString::Printf(TEXT("cizí auto slot %d na obrazovce %.0f %.0f, %.1f m od kamery"), Entry.Key, X, Y,
				Depth / 100.0));
		}
		// The name tag's foot (its text stands on it) and its height in pixels.
		if (Car && !Car->IsHidden() && Car->Label->IsVisible() && Project(Car->Label->GetComponentLocation(), X, Y, Depth))
		{
			// The tag's size is scaled like any vertical offset at its depth: size 50 at depth
			// 1000, with half-tangent 0.5625 and 1080 rows, is 48 pixels.
			Subsystem->AutoTestLog(FString::Printf(TEXT("jmenovka slot %d na obrazovce %.0f %.0f, výška %.0f px"), Entry.Key, X, Y,
				Car->Label->WorldSize / (TanHalfY * Depth) * 0.5 * Height));
		}
	}
	if (Pawn && Pawn->CarRoot && Project(BodyPoint(*Pawn->CarRoot), X, Y, Depth))
	{
		Subsystem->AutoTestLog(FString::Printf(TEXT("vlastní auto na obrazovce %.0f %.0f"), X, Y));
	}
}
