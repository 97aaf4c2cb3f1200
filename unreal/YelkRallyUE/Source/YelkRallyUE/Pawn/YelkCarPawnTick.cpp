// AYelkCarPawn: the frame of a running race.
#include "Common/YelkSwitches.h"
#include "Pawn/YelkCarPawn.h"
#include "Common/YelkReferenceHash.h"

#include "Components/SceneComponent.h"
#include "Engine/Engine.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "UnrealClient.h"
#include "Common/YelkAutoTestLog.h"
#include "Common/YelkDebugText.h"
#include "GameData/YelkClassicData.h"
#include "YelkCoreLibrary.h"
#include "Input/YelkInputConfig.h"
#include "GameData/YelkJsonFile.h"
#include "Loc/YelkLoc.h"
#include "Car/YelkOpponentCar.h"
#include "Common/YelkRaceSwitches.h"
#include "Pawn/YelkPawnAttachments.h"
#include "YelkSimulation.h"

namespace
{
	// Steering angle in degrees to the drive input's 1/1024 turns (1024 / 360).
	constexpr double SteerUnitsPerDegree = 2.8444444444444446;
	// At 0.05 s a step this is 0.25 s of race per frame. StepAutopilot keeps the same limit with
	// one step and up to four more.
	constexpr int32 MaxStepsPerFrame = 5;

	// YelkShotUI, read once per process.
	bool ShotsShowUI()
	{
		static const bool bShowUI = YelkSwitch(TEXT("YelkShotUI"));
		return bShowUI;
	}

	void ShowMessage(float Seconds, const FColor& Color, const FString& Text)
	{
		if (GEngine != nullptr)
		{
			GEngine->AddOnScreenDebugMessage(-1, Seconds, Color, Text);
		}
	}

	FString ReplayFolder()
	{
		return FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/replays"));
	}
}

// The order matters. RunTime moves first, as shots, quitting and rewinds are timed by it; keys and
// rewinds act before the step, so the step continues from the state they leave; the pose comes
// last, since it uses the accumulator the step leaves behind.
void AYelkCarPawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	if (Sim == nullptr || !Sim->IsRunning())
	{
		if (bStartFailed)
		{
			CheckQuitAfterFailedStart(DeltaSeconds);
		}
		return;
	}
	APlayerController* PlayerController = Cast<APlayerController>(GetController());

	RunTime += DeltaSeconds;
	bool bReferenceRun = false;
	if (bAutoRefRun && RunTime >= 2.0f)
	{
		// Cleared at once, so bReferenceRun is true for a single frame, in which RunActionKeys
		// treats it like a press of the ReplayRef key.
		bAutoRefRun = false;
		bReferenceRun = true;
	}

	TakeScheduledShots();
	CheckQuit(PlayerController);
	if (PlayerController != nullptr)
	{
		RunActionKeys(PlayerController, bReferenceRun);
	}
	RunScheduledRewinds();

	const int32 Steps = DriveStep(PlayerController, DeltaSeconds);
	// Straight after the step, so the end state is compared in the same frame that reaches the
	// replay's last step.
	CheckReferenceEnd();
	FYelkInputConfig::Get().UpdatePulses(PlayerController, Steps, Sim);

	// The accumulator holds seconds not yet simulated; times 20 it is a fraction of a 0.05 s step,
	// so 0.0125 s gives 0.25.
	const float Alpha = Sim->Accumulator * 20.0f;
	ApplyPose(Alpha);
	if (OppActor != nullptr)
	{
		// The same fraction as the player's car, so both are drawn at the same moment of the race.
		OppActor->UpdateFromSim(Alpha);
	}
	if (GYelkDebugText)
	{
		UpdateStatusText();
	}
}

void AYelkCarPawn::TakeScheduledShots()
{
	// Runs backwards because RemoveAt moves the later entries down; going forwards, the entry
	// after a removed one would be skipped.
	for (int32 Index = ShotTimes.Num() - 1; Index >= 0; --Index)
	{
		const float ShotTime = ShotTimes[Index];
		if (ShotTime > RunTime)
		{
			continue;
		}
		ShotTimes.RemoveAt(Index);
		// Named after the race time in whole seconds, halves rounded up.
		const int32 Number = FMath::RoundToInt(ShotTime);
		const FString Name = FString::Printf(TEXT("yelk_%d.png"), Number);
		FScreenshotRequest::RequestScreenshot(FPaths::Combine(FPaths::ScreenShotDir(), Name), ShotsShowUI(), false);
		AutoTestLog(FString::Printf(TEXT("snímek %s v čase %.1f s (replay %d / %d)"), *Name, RunTime, Sim->GetReplayFrame(),
			Sim->GetReplayLength()));
		LogShotDetails();
	}
}

void AYelkCarPawn::LogShotDetails()
{
	FYelkPhysicsView View;
	// Simulated and built wheels are paired by index, so the line is logged only when their counts
	// agree. A bike has no WheelMeshes and gets none.
	if (Sim->GetPhysicsView(View) && View.Wheels.Num() == WheelMeshes.Num() && WheelMeshes.Num() > 0)
	{
		// How far each wheel reaches below the road: its radius less the
		// distance of its centre from the contact plane, the plane moved with
		// the offset between the shown car and the simulated one.
		const FVector Offset = CarRoot->GetComponentLocation() - Sim->GetPose().Location;
		FString Wheels;
		for (int32 Index = 0; Index < WheelMeshes.Num(); ++Index)
		{
			const FYelkPhysicsWheel& Contact = View.Wheels[Index];
			if (!Contact.bContact)
			{
				// A wheel in the air keeps its place in the line, so the remaining numbers can
				// still be matched to their wheels.
				Wheels += TEXT(" –");
				continue;
			}
			const FVector Scale = WheelMeshes[Index]->GetComponentScale().GetAbs();
			// Game units to centimetres, then the largest axis of the mesh scale: radius 7 at
			// scale 1 is 35 cm. With the centre 33.5 cm above the contact plane the log shows
			// +1.5, a wheel sunk into the road; a negative number is a gap.
			const double Radius = WheelStates[Index].Radius * 5.0 * FMath::Max3(Scale.X, Scale.Y, Scale.Z);
			const double Distance = FVector::DotProduct(WheelMeshes[Index]->GetComponentLocation() - (Contact.PointUE + Offset), Contact.Normal);
			Wheels += FString::Printf(TEXT(" %+.1f"), Radius - Distance);
		}
		AutoTestLog(FString::Printf(TEXT("  kola pod silnicí [cm]:%s, %.0f km/h"), *Wheels, Sim->GetTelemetry().SpeedKmh));
	}
	FYelkOpponentInfo Info;
	if (Sim->GetOpponentInfo(Info))
	{
		const FString Gap = Info.bGapValid ? FString::Printf(TEXT("%+.2f s"), Info.GapSeconds) : FString(TEXT("–"));
		// Measured between the two simulated poses, not the interpolated ones on screen; 0.01
		// turns centimetres into metres.
		const double Metres = FVector::Distance(Sim->GetPose().Location, Sim->GetOpponentPose().Location) * 0.01;
		AutoTestLog(FString::Printf(TEXT("  soupeř: %.0f km/h, náraz %d, postup hráč %d / soupeř %d, %s, odstup %s, vzdálenost %.0f m"),
			Info.OppSpeedKmh, Info.OppState, Info.PlayerElement, Info.OppElement,
			Info.bPlayerLeads ? TEXT("hráč vede") : TEXT("soupeř vede"), *Gap, Metres));
	}
}

void AYelkCarPawn::CheckQuit(APlayerController* PlayerController)
{
	if (QuitTime <= 0.0f || QuitTime > RunTime)
	{
		return;
	}
	// Cleared before the request, because frames may still run until the engine leaves and each
	// would log and quit again.
	QuitTime = 0.0f;
	AutoTestLog(FString::Printf(TEXT("konec v čase %.1f s (replay %d / %d)"), RunTime, Sim->GetReplayFrame(), Sim->GetReplayLength()));
	UKismetSystemLibrary::QuitGame(this, PlayerController, EQuitPreference::Quit, false);
}

void AYelkCarPawn::CheckQuitAfterFailedStart(float DeltaSeconds)
{
	// Tick returns before its own count when no race runs, so the time is advanced here; a frame
	// never counts twice.
	RunTime += DeltaSeconds;
	if (QuitTime <= 0.0f || QuitTime > RunTime)
	{
		return;
	}
	QuitTime = 0.0f;
	AutoTestLog(FString::Printf(TEXT("konec v čase %.1f s po chybném startu (stav %d)"), RunTime, FailedStartExitCode));
	// Not the player's quit command: that one ends with status 0, and a
	// script must tell a race that never ran from one that did.
	FPlatformMisc::RequestExitWithStatus(false, FailedStartExitCode);
}

void AYelkCarPawn::RunActionKeys(APlayerController* PlayerController, bool bReferenceRun)
{
	FYelkInputConfig& Input = FYelkInputConfig::Get();
	if (Input.WasActionPressed(PlayerController, EYelkAction::Reset))
	{
		// The Reset action goes back 100 steps (5 s) rather than to the start. With a replay
		// loaded RewindSeconds refuses, and the key does nothing.
		RewindSeconds(5.0f);
	}
	if (Input.WasActionPressed(PlayerController, EYelkAction::ReplayCheck))
	{
		FString Report;
		const bool bMatched = UYelkCoreLibrary::RunReferenceReplays(Report);
		ShowMessage(20.0f, bMatched ? FColor::Green : FColor::Red,
			FYelkLoc::Text(bMatched ? TEXT("replay.check_ok") : TEXT("replay.check_fail")) + TEXT("\n") + Report);
		// The race starts over whether the check passed or not. The frame number falls back with
		// it, which OnSimStep takes as its sign to clear the rewind counts and fingerprints.
		Sim->ResetRace();
	}
	if (Input.WasActionPressed(PlayerController, EYelkAction::ReplayRef) || bReferenceRun)
	{
		LoadReferenceReplay();
	}
	if (Input.WasActionPressed(PlayerController, EYelkAction::ReplaySave))
	{
		SaveReplayNow();
	}
}

FString AYelkCarPawn::ReferenceReplayName() const
{
	FString Name = TEXT("YKREF_6DOF");
	YelkSwitchValue(TEXT("YelkReplayName="), Name);
	// Handed back unchecked: LoadReferenceReplay tests the name before building a path, and
	// CheckReferenceEnd uses it only after a load has raised bRefCheckPending.
	return Name;
}

void AYelkCarPawn::LoadReferenceReplay()
{
	const FString Name = ReferenceReplayName();
	// The name becomes a file name: plain names only.
	if (!YelkIsSafeDataName(Name))
	{
		StatusText = TEXT("replay: chybné jméno replaye: ") + Name;
		// Also drops the check of a replay loaded earlier, since its reference file would now be
		// looked up under the refused name.
		bRefCheckPending = false;
		AutoTestLog(StatusText);
		return;
	}
	const FString Path = FPaths::Combine(ReplayFolder(), Name);
	FString Error;
	Sim->LoadReplay(Path + TEXT(".RPL"), Path + TEXT(".RPX"), Error);
	StatusText = Error.IsEmpty() ? TEXT("replay ") + Name : TEXT("replay: ") + Error;
	// The error text decides, not a return value: only a load that left it empty arms
	// CheckReferenceEnd.
	bRefCheckPending = Error.IsEmpty();
	AutoTestLog(StatusText + TEXT(" <- ") + Path);
}

void AYelkCarPawn::SaveReplayNow()
{
	// The replay player's save: the live race, or a copy of the loaded
	// replay, under a new name; its outcome is the replay toast.
	const FYelkPawnAttachments& Attachments = FYelkPawnAttachments::Get();
	if (!Attachments.SaveReplay)
	{
		return;
	}
	FString Toast;
	const bool bSaved = Attachments.SaveReplay(*this, Toast);
	ShowMessage(8.0f, bSaved ? FColor::Green : FColor::Red, Toast);
}

int32 AYelkCarPawn::DriveStep(APlayerController* PlayerController, float DeltaSeconds)
{
	// A loaded replay takes precedence over the autopilot and DriveInput and is advanced by the
	// ordinary path below.
	if ((bAutopilot || DriveInput) && Sim->GetReplayLength() == 0)
	{
		return StepAutopilot(DeltaSeconds);
	}
	FYelkInput Input;
	if (PlayerController != nullptr)
	{
		// The current steering angle goes in as 1/1024 turns: 22.5 degrees become 64. Without a
		// controller the input stays at its defaults and the race still advances.
		Input = FYelkInputConfig::Get().ReadDriveInput(PlayerController, Sim->GetPose().SteerDeg * SteerUnitsPerDegree);
	}
	const FYelkPawnAttachments& Attachments = FYelkPawnAttachments::Get();
	// Only this path offers the frame time to the hook; StepAutopilot works with the unscaled
	// DeltaSeconds.
	const float FrameTime = Attachments.ScaleFrameTime ? Attachments.ScaleFrameTime(*this, DeltaSeconds) : DeltaSeconds;
	return Sim->Advance(FrameTime, Input, MaxStepsPerFrame);
}

void AYelkCarPawn::CheckReferenceEnd()
{
	// Waits for the last step: at frame 499 of 500 it returns, at 500 it goes on. The length test
	// keeps an ordinary race, whose replay length is 0, from counting as finished.
	if (!bRefCheckPending || Sim->GetReplayLength() <= 0 || Sim->GetReplayFrame() < Sim->GetReplayLength())
	{
		return;
	}
	bRefCheckPending = false;
	const FString Name = ReferenceReplayName();
	const TSharedPtr<FJsonObject> Reference = LoadJsonObjectFromFile(FPaths::Combine(ReplayFolder(), Name + TEXT(".ref.json")));
	uint32 Expected = 0;
	// With no reference file, or no end hash in it, StatusText keeps the text from the load, and
	// the log then claims neither a match nor a difference.
	if (Reference && YelkReferenceEndHash(*Reference, Expected))
	{
		// The reference holds 32 bits, so only the low half of the state hash is compared, the
		// same digits the status line shows.
		const uint32 Actual = static_cast<uint32>(Sim->GetTelemetry().StateHash);
		StatusText = TEXT("replay ") + Name + (Expected == Actual ? TEXT(": konec – SHODA s webem") : TEXT(": konec – ROZDÍL"));
	}
	AutoTestLog(StatusText);
}
