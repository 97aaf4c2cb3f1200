// After each advance: queued gear changes, pedal pulses and the crash rumble.
#include "Input/YelkInputConfig.h"

#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GenericPlatform/GenericApplication.h"
#include "YelkSimulation.h"

namespace
{
	constexpr float PedalOn = 0.02f;

	// A pedal held at v presses on about a share v of the stepped frames.
	void StepPulse(float Value, float& Sum, bool& bPulse)
	{
		if (Value >= PedalOn)
		{
			Sum += Value;
			bPulse = Sum >= 1.0f;
			if (bPulse)
			{
				Sum -= 1.0f;
			}
		}
		else
		{
			Sum = 0.0f;
			bPulse = false;
		}
	}
}

bool IsGamepadConnected()
{
	if (!FSlateApplication::IsInitialized())
	{
		return false;
	}
	const TSharedPtr<GenericApplication> Platform = FSlateApplication::Get().GetPlatformApplication();
	return Platform.IsValid() && Platform->IsGamepadAttached();
}

void FYelkInputConfig::UpdatePulses(APlayerController* PlayerController, int32 StepsTaken, const FYelkCrashReading* Simulation)
{
	if (StepsTaken > 0)
	{
		bShiftUpQueued = false;
		bShiftDownQueued = false;
		ForgetTaps();
		StepPulse(ThrottleValue, ThrottlePulseSum, bThrottlePulse);
		StepPulse(BrakeValue, BrakePulseSum, bBrakePulse);
	}
	if (Simulation == nullptr)
	{
		return;
	}
	// Only a crash out of a clean run rumbles (0 to 1 or 2), never during a replay.
	const int32 Crash = Simulation->Crash;
	if (Crash != LastCrash && (Crash == 1 || Crash == 2) && LastCrash == 0 && Vibration && PadOn && PlayerController != nullptr &&
		!Simulation->bReplayLoaded && IsGamepadConnected())
	{
		PlayerController->PlayDynamicForceFeedback(0.9f, 0.4f, true, true, true, true, EDynamicForceFeedbackAction::Start);
	}
	LastCrash = Crash;
}

void FYelkInputConfig::UpdatePulses(APlayerController* PlayerController, int32 StepsTaken, const UYelkSimulation* Simulation)
{
	if (Simulation == nullptr)
	{
		UpdatePulses(PlayerController, StepsTaken, static_cast<const FYelkCrashReading*>(nullptr));
		return;
	}
	const FYelkCrashReading Reading{ Simulation->GetTelemetry().Crash, Simulation->GetReplayLength() > 0 };
	UpdatePulses(PlayerController, StepsTaken, &Reading);
}
