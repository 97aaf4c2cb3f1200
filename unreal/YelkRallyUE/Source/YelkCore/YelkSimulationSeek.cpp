// Moving inside a loaded replay, rewinding a live race, and the keyframe
// policy both rely on.
#include "YelkSessionHolder.h"
#include "YelkSimulation.h"

#include <algorithm>

bool UYelkSimulation::SeekReplay(int32 Frame, int32 MaxSteps)
{
	// Without a race or a replay there is nothing to seek: no success to report.
	if (!IsRunning() || ReplayInputs.Num() == 0)
	{
		return false;
	}
	FYelkSessionHolder& H = *Holder;
	rivlox::Session& Session = H.Session;
	const int32 Target = std::clamp(Frame, 0, ReplayInputs.Num());

	// Backwards: the newest keyframe at or before the target, re-stepped; when
	// the kept keyframes do not reach back that far, the race from its start.
	if (Target < Session.frame)
	{
		Session.rewind(Session.frame - Target);
		H.MarkNewWorld();
		if (Session.frame > Target)
		{
			if (!RebuildWorld(nullptr))
			{
				return false;
			}
			RestoreReplayBikeState();
		}
		ReplayFrame = Session.frame;
	}

	// Forwards, at most MaxSteps replay steps in this call.
	int32 Steps = 0;
	while (Session.frame < Target && (MaxSteps < 0 || Steps < MaxSteps))
	{
		ReplayFrame = Session.frame;
		StepReplayFrame();
		++Steps;
	}

	ReplayFrame = Session.frame;
	LastInputBits = Session.frame > 0 && Session.frame <= ReplayInputs.Num() ? ReplayInputs[Session.frame - 1] : 0;
	Accumulator = 0.0f;
	SavePreviousRecords();
	return Session.frame == Target;
}

int32 UYelkSimulation::Rewind(int32 Frames)
{
	if (!IsRunning() || ReplayInputs.Num() > 0 || Frames <= 0)
	{
		return 0;
	}
	FYelkSessionHolder& H = *Holder;
	const int32 From = H.Session.frame;
	const int32 Reached = H.Session.rewind(Frames);
	if (Reached >= From)
	{
		return 0;
	}
	H.MarkNewWorld();
	// The recording goes on from the rewound frame.
	RecordedInputs.SetNum(std::max(0, std::min(Reached, RecordedInputs.Num())));
	LastInputBits = 0;
	Accumulator = 0.0f;
	SavePreviousRecords();
	return From - Reached;
}

void UYelkSimulation::SetKeyframePolicy(int32 Interval, int32 MaxKeys)
{
	// Creates the holder without starting a race, so the policy survives the start.
	FYelkSessionHolder& H = EnsureHolder();
	H.Session.keyInterval = std::max(1, Interval);
	H.Session.keyLimit = std::max(1, MaxKeys);
}

int32 UYelkSimulation::GetReplayFrame() const
{
	return ReplayFrame;
}

int32 UYelkSimulation::GetReplayLength() const
{
	return ReplayInputs.Num();
}
