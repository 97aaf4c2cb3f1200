// The fixed clock: engine frame times turned into whole steps of 0.05 s, the
// live and the replay step, and the live bike steering value.
#include "YelkSessionHolder.h"
#include "YelkSimConvert.h"
#include "YelkSimulation.h"

#include "rivlox/sub_step_input.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
	// The step length as the engine holds it: the single-precision 0.05.
	constexpr float StepSeconds = 0.05f;
	// A frame longer than this is a hitch: its time beyond is not caught up.
	constexpr float MaxFrameSeconds = 0.25f;
	constexpr float StepsPerSecond = 20.0f;
}

int32 UYelkSimulation::Advance(float DeltaSeconds, const FYelkInput& Input, int32 MaxFrames)
{
	if (!IsRunning())
	{
		return 0;
	}

	// The upper limit first, so that a NaN counts as the longest frame.
	float Dt = DeltaSeconds <= MaxFrameSeconds ? DeltaSeconds : MaxFrameSeconds;
	Dt = std::max(Dt, 0.0f);
	Accumulator += Dt;

	int32 Steps = 0;
	while (Accumulator >= StepSeconds && Steps < MaxFrames)
	{
		Accumulator -= StepSeconds;
		if (ReplayInputs.Num() == 0)
		{
			StepFrame(Input);
		}
		else if (!StepReplay())
		{
			// The replay has ended: nothing more to play in this frame.
			return Steps;
		}
		++Steps;
	}

	// At the limit a long hitch is dropped rather than caught up later, and
	// the interpolation fraction stays at most 1.
	if (Steps == MaxFrames)
	{
		Accumulator = std::min(Accumulator, StepSeconds);
	}
	return Steps;
}

int32 UYelkSimulation::StepFrame(const FYelkInput& Input)
{
	if (!IsRunning())
	{
		return 0;
	}
	SavePreviousRecords();
	const uint8 Byte = PackInput(Input);
	RecordedInputs.Add(Byte);
	LastInputBits = Byte;
	const int32 Poses = Holder->Session.step_frame(Byte, SubSteps);
	Holder->MarkStepped();
	if (OnStepped)
	{
		OnStepped();
	}
	return Poses;
}

bool UYelkSimulation::StepReplay()
{
	if (!IsRunning() || ReplayFrame >= ReplayInputs.Num())
	{
		return false;
	}
	SavePreviousRecords();
	StepReplayFrame();
	if (OnStepped)
	{
		OnStepped();
	}
	return true;
}

void UYelkSimulation::StepReplayFrame()
{
	const int32 Frame = ReplayFrame;
	const uint8 Byte = ReplayInputs[Frame];
	LastInputBits = Byte;
	rivlox::Session& Session = Holder->Session;
	const rivlox::ModeSettings& Settings = Holder->Settings;

	if (Settings.anaRecPresent && !Settings.anaRec.empty())
	{
		// The replay recorded analog sub-step inputs: each sub-step takes the
		// record in force at its point, or none.
		const int32 Count = std::clamp(SubSteps, 1, rivlox::kMaxSubSteps);
		std::array<rivlox::RawSubStepInput, rivlox::kMaxSubSteps> Records{};
		bool bFound = false;
		for (int32 SubStep = 0; SubStep < Count; ++SubStep)
		{
			if (rivlox::Session::substep_input(Settings.anaRec, Frame, SubStep, Records[static_cast<size_t>(SubStep)]))
			{
				bFound = true;
			}
			else
			{
				Records[static_cast<size_t>(SubStep)] = rivlox::RawSubStepInput{};
			}
		}
		Session.step(Byte, bFound ? Records.data() : nullptr, Count);
	}
	else
	{
		Session.step_frame(Byte, SubSteps);
	}
	ReplayFrame = Frame + 1;
	Holder->MarkStepped();
}

float UYelkSimulation::GetInterpAlpha() const
{
	return Accumulator * StepsPerSecond;
}

int32 UYelkSimulation::GetLastInputBits() const
{
	return LastInputBits;
}

void UYelkSimulation::SetSteer(float Value)
{
	if (!Holder)
	{
		return;
	}
	// The upper limit first, so that a NaN counts as full right.
	float V = Value <= 1.0f ? Value : 1.0f;
	V = std::max(V, -1.0f);
	// v x 254 + 0.5 rounded half to even, then halved toward minus infinity:
	// -1 -> -127, 0 -> 0, 0.5 -> 64, 1 -> 127.
	const float Scaled = V * 254.0f + 0.5f;
	int32 Control = static_cast<int32>(std::nearbyint(Scaled));
	Control >>= 1;
	Holder->Session.bikeSteer = std::clamp(Control, -127, 127);
}
