// AYelkCarPawn: rewinding the live race, the step fingerprints of the rewind
// test, and the autopilot.
//
// A rewind goes back in the simulation's keyframes and recorded inputs; the
// pawn counts the steps gone back so that GetRaceStep keeps counting across
// rewinds. For the rewind test (YelkRewindAt=, YelkDrive) every step's state
// hash is kept by frame, and after a rewind the re-simulated steps are
// compared with the first pass up to the frame the rewind went back from.
#include "Common/YelkSwitches.h"
#include "Pawn/YelkCarPawn.h"

#include "Camera/CameraComponent.h"
#include "HAL/PlatformTime.h"
#include "Common/YelkAutoTestLog.h"
#include "Common/YelkRaceSwitches.h"
#include "Pawn/YelkPawnAttachments.h"
#include "YelkSimulation.h"

namespace
{
	// A keyframe a second, 40 kept: at most 40 s can be rewound.
	constexpr int32 KeyframeInterval = 20;
	constexpr int32 KeyframesKept = 40;
	constexpr double StepSeconds = 0.05;
	constexpr float PlayerRewindSeconds = 5.0f;
}

void AYelkCarPawn::SetupRewindAndGhost()
{
	Sim->SetKeyframePolicy(KeyframeInterval, KeyframesKept);
	Sim->OnStepped = [this] { OnSimStep(); };
	const FYelkPawnAttachments& Attachments = FYelkPawnAttachments::Get();
	Ghost = Attachments.CreateGhost ? Attachments.CreateGhost(*this) : nullptr;

	FString RewindAt;
	if (YelkSwitchValue(TEXT("YelkRewindAt="), RewindAt))
	{
		RewindTimes = YelkReadSecondsList(RewindAt);
		// Descending, so that the next rewind is the last entry.
		RewindTimes.Sort([](float A, float B) { return A > B; });
	}
	bAutopilot = YelkSwitch(TEXT("YelkDrive"));
	if (RewindTimes.Num() > 0 || bAutopilot)
	{
		RewindTestLog(FString::Printf(TEXT("přetáčení: test %s, autopilot %s"), *RewindAt, bAutopilot ? TEXT("ano") : TEXT("ne")));
	}
}

int32 AYelkCarPawn::RewindStepsFor(float Seconds)
{
	// Half steps rounded half to even, then whole steps: 5 s is 100 steps.
	const double HalfSteps = FMath::RoundHalfToEven(40.0 * static_cast<double>(Seconds) + 0.5);
	return HalfSteps < 2.0 ? 1 : static_cast<int32>(HalfSteps / 2.0);
}

bool AYelkCarPawn::RewindSeconds(float Seconds)
{
	// Only a live race rewinds; a replay has its own seek.
	if (Sim == nullptr || !Sim->IsRunning() || Sim->GetReplayLength() != 0)
	{
		return false;
	}
	const int32 From = Sim->GetFrame();
	const int32 Gone = Sim->Rewind(RewindStepsFor(Seconds));
	if (Gone <= 0)
	{
		return false;
	}

	// Bookkeeping.
	RewoundSteps += Gone;
	RewindCount += 1;
	LastRewindSteps = Gone;
	LastRewindTime = FPlatformTime::Seconds();
	LastStepSeen = Sim->GetFrame();

	// The car, camera and ghost jump to the rewound state.
	ApplyPose(1.0f);
	const FYelkPawnAttachments& Attachments = FYelkPawnAttachments::Get();
	if (Ghost != nullptr && Attachments.GhostRewind)
	{
		Attachments.GhostRewind(*Ghost, Gone);
	}

	// An ordinary player rewind is not logged.
	if (RewindTimes.Num() == 0 && StepFingerprints.Num() == 0)
	{
		return true;
	}

	// The rewound state against the first pass's fingerprint of that frame.
	const int32 To = Sim->GetFrame();
	const uint64 Hash = static_cast<uint64>(Sim->GetTelemetry().StateHash);
	const uint64* Recorded = StepFingerprints.Find(To);
	const bool bMatch = Recorded != nullptr && *Recorded == Hash;
	const FString RecordedText = Recorded != nullptr ? FString::Printf(TEXT("%08x"), static_cast<uint32>(*Recorded)) : FString(TEXT("–"));
	RewindTestLog(FString::Printf(
		TEXT("přetáčení: krok %d -> %d (−%.2f s, čas závodu %.2f s, přetočení %d×), otisk %08x, záznam kroku %d %s – %s"), From, To,
		Gone * StepSeconds, GetRaceStep() * StepSeconds, RewindCount, static_cast<uint32>(Hash), To, *RecordedText,
		bMatch ? TEXT("SHODA") : TEXT("ROZDÍL")));

	// The re-simulated steps up to From are compared as they come.
	RewindCheckStep = From;
	FingerprintMatches = 0;
	FingerprintDiffs = 0;
	return true;
}

void AYelkCarPawn::OnSimStep()
{
	// The race went back without a rewind of ours (a reset, a seek).
	const int32 Frame = Sim->GetFrame();
	if (Frame <= LastStepSeen)
	{
		RewindCount = 0;
		RewoundSteps = 0;
		LastRewindSteps = 0;
		StepFingerprints.Empty();
		RewindCheckStep = -1;
	}
	LastStepSeen = Frame;

	// Record the first pass, compare the re-run.
	if (RewindTimes.Num() > 0 || RewindCheckStep >= 0)
	{
		const uint64 Hash = static_cast<uint64>(Sim->GetTelemetry().StateHash);
		if (Frame > RewindCheckStep)
		{
			StepFingerprints.Add(Frame, Hash);
		}
		else
		{
			const uint64* Recorded = StepFingerprints.Find(Frame);
			if (Recorded != nullptr && *Recorded == Hash)
			{
				++FingerprintMatches;
			}
			else
			{
				++FingerprintDiffs;
			}
			if (Frame == RewindCheckStep)
			{
				RewindTestLog(FString::Printf(
					TEXT("přetáčení: pokračování po přetočení %d kroků do kroku %d – otisky %s (%d shodných, %d rozdílných)"),
					FingerprintMatches + FingerprintDiffs, Frame, FingerprintDiffs == 0 ? TEXT("SHODA") : TEXT("ROZDÍL"),
					FingerprintMatches, FingerprintDiffs));
				RewindCheckStep = -1;
			}
		}
	}

	// The ghost records every step.
	const FYelkPawnAttachments& Attachments = FYelkPawnAttachments::Get();
	if (Ghost != nullptr && Attachments.GhostStep)
	{
		Attachments.GhostStep(*Ghost);
	}
}

void AYelkCarPawn::RunScheduledRewinds()
{
	if (RewindTimes.Num() == 0 || RewindTimes.Last() > RunTime)
	{
		return;
	}
	RewindTimes.Pop();
	if (!RewindSeconds(PlayerRewindSeconds))
	{
		RewindTestLog(FString::Printf(TEXT("přetáčení: v čase %.1f s nic k přetočení (krok %d, replay %d)"), RunTime,
			Sim != nullptr ? Sim->GetFrame() : -1, Sim != nullptr && Sim->GetReplayLength() > 0 ? 1 : 0));
	}
}

int32 AYelkCarPawn::GetRaceStep() const
{
	if (Sim == nullptr)
	{
		return 0;
	}
	const int32 Frame = Sim->GetFrame();
	return Frame < LastStepSeen ? Frame : Frame + RewoundSteps;
}

FYelkInput AYelkCarPawn::AutopilotInput(int32 Frame)
{
	// Full throttle with a short brake every 8 s, a short left and right
	// press every 5 s: enough to move, turn and stop in every rewind window.
	FYelkInput Input;
	const int32 Brake = Frame % 160;
	const int32 Steer = Frame % 100;
	Input.bThrottle = Brake < 140;
	Input.bBrake = Brake >= 140;
	Input.bLeft = Steer >= 30 && Steer <= 33;
	Input.bRight = Steer >= 70 && Steer <= 73;
	return Input;
}

int32 AYelkCarPawn::StepAutopilot(float DeltaSeconds)
{
	auto CurrentInput = [this]
	{
		const int32 Frame = Sim != nullptr ? Sim->GetFrame() : 0;
		return DriveInput ? DriveInput(Frame) : AutopilotInput(Frame);
	};
	int32 Steps = Sim->Advance(DeltaSeconds, CurrentInput(), 1);
	// One step at a time, so that every step gets the input of its own frame.
	while (Steps >= 1 && Steps <= 4 && Sim->Accumulator * 20.0f >= 1.0f)
	{
		if (Sim->Advance(0.0f, CurrentInput(), 1) == 0)
		{
			break;
		}
		++Steps;
	}
	return Steps;
}
