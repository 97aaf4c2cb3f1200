/*
 * Runs scripted actions on the replay control for unattended runs. The switches are read once into
 * the control's fields, and the control's tick then calls the step methods, which compare Elapsed
 * or PlayTime with fixed times and act when one is reached. Finished work is marked by removing
 * the cue, clearing the flag or advancing DemoStep, so it does not run again on the next tick. The
 * demo drives the replay through the same SeekTo, pause and speed fields as the bar and the keys.
 */
#include "Replay/YelkReplayAutomation.h"

#include "Camera/YelkCameraRig.h"
#include "Containers/Ticker.h"
#include "Engine/World.h"
#include "Flow/YelkFlowActor.h"
#include "HAL/PlatformTime.h"
#include "Common/YelkAutoTestLog.h"
#include "Pawn/YelkCarPawn.h"
#include "Common/YelkRaceSwitches.h"
#include "Settings/YelkSettingsServices.h"
#include "YelkSimulation.h"

#include <cmath>

// Global rather than a field of the control, so it outlasts a control that is destroyed with its
// level and the list is not opened again by the next one.
bool GYelkReplayListScreenShown = false;

namespace
{
	// The mode number of a cue that toggles following the opponent.
	constexpr int32 FollowToggleCue = 8;
	// The view-replay test: it starts once the race has run half a second
	// and triggers 2.5 s after that, checked every 0.1 s.
	constexpr float FlowTestStart = 0.5f;
	constexpr double FlowTestDelay = 2.5;
	constexpr float FlowTestInterval = 0.1f;
	constexpr float ReplayScreenDelay = 1.0f;

	// The demo: each step runs once PlayTime has reached its time.
	constexpr float DemoTimes[6] = { 1.5f, 2.0f, 2.5f, 3.2f, 3.8f, 5.5f };
	// From the pause on only four keyframes remain, so the jump back to
	// frame 10 must rebuild the replay from its start.
	constexpr int32 DemoKeyframeInterval = 20;
	constexpr int32 DemoKeyframesKept = 4;
	constexpr int32 DemoEarlyFrame = 10;
	constexpr int32 DemoStepBack = 5;

	// Needs a pawn with a simulation, since it reads Sim without a test. The line holds the low 32
	// bits of the state hash, so the states reached in two runs can be compared by text.
	void LogDemo(const UYelkReplayControl& Control, const AYelkCarPawn& Pawn, const TCHAR* Step)
	{
		const UYelkSimulation* Sim = Pawn.Sim;
		AutoTestLog(FString::Printf(TEXT("replay demo: %s – snímek %d / %d, otisk %08x, rychlost %g×, %s"), Step,
			Sim->GetReplayFrame(), Sim->GetReplayLength(), static_cast<uint32>(Sim->GetTelemetry().StateHash),
			static_cast<double>(ReplaySpeedAt(Control.SpeedIndex)), Control.bPaused ? TEXT("pauza") : TEXT("hraje")));
	}
}

int32 NearestReplaySpeedIndex(float Value, int32 Current)
{
	// Written as a negated test so that NaN is turned away along with zero and negative values.
	if (!(Value > 0.0f))
	{
		return Current;
	}
	int32 Best = ReplayNormalSpeed;
	// Distance is measured on the logarithm, so half and double speed are equally far from 1x. For
	// a value of 3, 2x is ln 1.5 = 0.41 away and 4x is ln 1.33 = 0.29 away, so 4x wins although
	// both differ by 1.
	double BestDistance = std::fabs(std::log(static_cast<double>(ReplaySpeeds[Best]) / Value));
	for (int32 Index = 0; Index < ReplaySpeedCount; ++Index)
	{
		const double Distance = std::fabs(std::log(static_cast<double>(ReplaySpeeds[Index]) / Value));
		if (Distance < BestDistance)
		{
			Best = Index;
			BestDistance = Distance;
		}
	}
	return Best;
}

TArray<FYelkCameraCue> ParseCameraSchedule(const FString& Value)
{
	TArray<FYelkCameraCue> Cues;
	TArray<FString> Parts;
	Value.ParseIntoArray(Parts, TEXT(","), true);
	for (const FString& Part : Parts)
	{
		FString Time;
		FString Mode;
		// Split cuts at the first colon. The two halves are not checked: text that is no number
		// becomes 0, which makes a cue due at once or one with mode 0.
		if (!Part.Split(TEXT(":"), &Time, &Mode))
		{
			continue;
		}
		FYelkCameraCue Cue;
		Cue.Time = FCString::Atof(*Time);
		Cue.Mode = FCString::Atoi(*Mode);
		Cues.Add(Cue);
	}
	return Cues;
}

void ReadReplayAutomationSwitches(UYelkReplayControl& Control)
{
	Control.bDemo = YelkSwitch(TEXT("YelkReplayDemo"));
	Control.bFlowTest = YelkSwitch(TEXT("YelkReplayFlow"));
	FString Value;
	if (YelkSwitchValue(TEXT("YelkCamAt="), Value, true))
	{
		Control.CameraSchedule = ParseCameraSchedule(Value);
	}
	if (YelkSwitchValue(TEXT("YelkReplaySpeed="), Value))
	{
		// The present index goes in as the fallback, so a value that is not above 0 leaves the
		// speed unchanged.
		Control.SpeedIndex = NearestReplaySpeedIndex(FCString::Atof(*Value), Control.SpeedIndex);
	}
}

void UYelkReplayControl::ApplyCameraCues(AYelkCarPawn& Pawn)
{
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn.Camera);
	// Without a camera rig the cues stay in the list and are tried again on the next tick.
	if (Rig == nullptr)
	{
		return;
	}
	// Last-listed first: cues due in the same tick leave the first one's mode.
	for (int32 Index = CameraSchedule.Num() - 1; Index >= 0; --Index)
	{
		// A copy, not a reference: RemoveAt below shifts the array while the cue is still needed.
		// Walking downwards keeps the indexes still to be visited valid.
		const FYelkCameraCue Cue = CameraSchedule[Index];
		if (Cue.Time > Elapsed)
		{
			continue;
		}
		CameraSchedule.RemoveAt(Index);
		if (Cue.Mode == FollowToggleCue)
		{
			// Following counts as on only when it is wanted and possible. If the flag is set but
			// there is no opponent to follow, the toggle asks for following again instead of
			// switching it off.
			Rig->SetFollowOpponent(!(Rig->bFollowOpponent && Rig->CanFollowOpponent()));
		}
		else
		{
			Rig->SetMode(Cue.Mode);
		}
		const bool bFollowing = Rig->bFollowOpponent && Rig->CanFollowOpponent();
		AutoTestLog(FString::Printf(TEXT("kamera v čase %.1f s: %d%s"), static_cast<double>(Elapsed), Rig->GetMode(),
			bFollowing ? TEXT(" (sleduje soupeře)") : TEXT("")));
	}
}

void UYelkReplayControl::RunFlowTest()
{
	if (!bFlowTest || Elapsed <= FlowTestStart)
	{
		return;
	}
	// Cleared before the ticker is added, so later ticks cannot add a second one.
	bFlowTest = false;
	const TWeakObjectPtr<UWorld> World = GetWorld();
	const double Registered = FPlatformTime::Seconds();
	// The callback holds a weak world and not the control, because the level may end during the
	// wait. Returning true keeps the ticker and false removes it. The wait is in real time, tested
	// at 0.1 s intervals, so it ends at the first test after 2.5 s.
	FTSTicker::GetCoreTicker().AddTicker(TEXT("YelkReplayFlow"), FlowTestInterval, [World, Registered](float) {
		if (!World.IsValid())
		{
			return false;
		}
		if (FPlatformTime::Seconds() - Registered < FlowTestDelay)
		{
			return true;
		}
		AYelkFlowActor* Flow = FindFlowActor(World.Get());
		AutoTestLog(TEXT("replay: konec závodu -> View replay"));
		if (Flow != nullptr)
		{
			Flow->ViewLastRaceReplay();
		}
		return false;
	});
}

void UYelkReplayControl::RunDemoStep(AYelkCarPawn& Pawn)
{
	// The range test has to come before the read of DemoTimes. One call runs at most one step, and
	// the caller holds steps back while a seek is pending, so each log line shows the frame that
	// the previous step's seek reached.
	if (DemoStep < 0 || DemoStep >= 6 || PlayTime < DemoTimes[DemoStep])
	{
		return;
	}
	UYelkSimulation* Sim = Pawn.Sim;
	switch (DemoStep)
	{
	case 0:
		LogDemo(*this, Pawn, TEXT("start"));
		bPaused = true;
		// Replaces the policy set when replay mode began, so it must run before the jumps of the
		// later steps.
		Sim->SetKeyframePolicy(DemoKeyframeInterval, DemoKeyframesKept);
		LogDemo(*this, Pawn, TEXT("pauza"));
		break;
	case 1:
		bPaused = true;
		SeekTo(Sim->GetReplayFrame() - DemoStepBack);
		break;
	case 2:
		LogDemo(*this, Pawn, TEXT("krok zpět ×5"));
		// The multiplication comes first to keep the integer division exact enough: a length of
		// 600 gives frame 400.
		SeekTo(2 * GetLength() / 3);
		break;
	case 3:
		LogDemo(*this, Pawn, TEXT("skok vpřed"));
		SeekTo(DemoEarlyFrame);
		break;
	case 4:
		LogDemo(*this, Pawn, TEXT("skok zpět před klíčové snímky (od začátku)"));
		SpeedIndex = 4;
		bPaused = false;
		break;
	default:
		LogDemo(*this, Pawn, TEXT("2× přehrávání"));
		SpeedIndex = ReplayNormalSpeed;
		break;
	}
	++DemoStep;
}

void UYelkReplayControl::RunMenuModeAutomation()
{
	// Waits for the first second of ticks, then reads the switch. Without a matching value the
	// global stays false and the switch is read again on the next menu tick.
	if (GYelkReplayListScreenShown || Elapsed <= ReplayScreenDelay)
	{
		return;
	}
	FString Screen;
	if (YelkSwitchValue(TEXT("YelkScreen="), Screen) && Screen.Equals(TEXT("replays"), ESearchCase::IgnoreCase))
	{
		GYelkReplayListScreenShown = true;
		ShowReplayList(GetWorld());
	}
}
