/*
 * Turns the irregularly arriving states of a remote car into a smooth motion. Adding a state
 * updates the clock estimate and the bounded history; sampling converts local time into a
 * fractional step with that estimate and then blends, holds or extrapolates. Sampling leaves the
 * history unchanged, so it can run as often as needed between arrivals.
 */
#include "Net/YelkCarHistory.h"

#include <cmath>

namespace
{
	constexpr double MsPerStep = 50.0;
	constexpr double OffsetRisePerMs = 0.01;
	constexpr double MaxExtrapolationSeconds = 0.25;
	constexpr double LinearBlendCosine = 0.9999;

	// Clearing bHasOffset is enough to reset the clock: the next arrival then takes its own
	// candidate and ignores the old OffsetMs.
	void Restart(NetCarHistory& History)
	{
		History.States.Reset();
		History.ArrivalMs.Reset();
		History.bHasOffset = false;
	}

	// Step 100 arriving at 9000 ms gives 4000. If step 102 arrives at 9130, its candidate is 4030
	// but the estimate rises only to 4001.3; had it arrived at 9095, the candidate 3995 would be
	// taken at once.
	void UpdateClockEstimate(NetCarHistory& History, uint32 Step, double NowMs)
	{
		const double Candidate = NowMs - static_cast<double>(Step) * MsPerStep;
		History.OffsetMs = History.bHasOffset
			? FMath::Min(History.OffsetMs + (NowMs - History.LastArrivalMs) * OffsetRisePerMs, Candidate)
			: Candidate;
		History.LastArrivalMs = NowMs;
		History.bHasOffset = true;
	}

	// Spherical interpolation along the shorter arc (a plain blend of the
	// components when the two are nearly equal), normalised.
	FQuat BlendRotation(const FQuat& From, const FQuat& To, double Alpha)
	{
		double Cosine = From.X * To.X + From.Y * To.Y + From.Z * To.Z + From.W * To.W;
		FQuat End = To;
		// A quaternion and its negative are the same rotation, so flipping one end selects the
		// shorter way round.
		if (Cosine < 0.0)
		{
			Cosine = -Cosine;
			End = FQuat(-To.X, -To.Y, -To.Z, -To.W);
		}
		double WeightFrom = 1.0 - Alpha;
		double WeightTo = Alpha;
		// Close to equal, the sine nears 0 and the division would lose its accuracy.
		if (Cosine < LinearBlendCosine)
		{
			const double Angle = std::acos(Cosine);
			const double Sine = std::sin(Angle);
			WeightFrom = std::sin((1.0 - Alpha) * Angle) / Sine;
			WeightTo = std::sin(Alpha * Angle) / Sine;
		}
		const double X = WeightFrom * From.X + WeightTo * End.X;
		const double Y = WeightFrom * From.Y + WeightTo * End.Y;
		const double Z = WeightFrom * From.Z + WeightTo * End.Z;
		const double W = WeightFrom * From.W + WeightTo * End.W;
		const double SquaredLength = X * X + Y * Y + Z * Z + W * W;
		// Written as a negated test so that NaN ends up here as well.
		if (!(SquaredLength >= 1e-8))
		{
			return FQuat(0, 0, 0, 1);
		}
		const double Length = std::sqrt(SquaredLength);
		return FQuat(X / Length, Y / Length, Z / Length, W / Length);
	}

	void Extrapolate(const NetCarSample& Newest, double TargetStep, NetCarSample& OutSample)
	{
		OutSample = Newest;
		// A step lasts 0.05 s: 3 steps past the newest state move it by 0.15 s, while 10 steps
		// stop at 0.25 s. Rotation and velocity stay those of the newest state.
		const double Seconds = FMath::Clamp((TargetStep - static_cast<double>(Newest.Step)) * 0.05, 0.0, MaxExtrapolationSeconds);
		OutSample.Position += Newest.Velocity * Seconds;
	}
}

bool AddNetCarState(NetCarHistory& History, const NetCarSample& Sample, double NowMs)
{
	// Order: late states are dropped; a discontinuity going back restarts.
	if (!History.States.IsEmpty() && Sample.Step < History.States.Last().Step)
	{
		if ((Sample.Flags & NetCarFlags::Discontinuity) == 0)
		{
			return false;
		}
		Restart(History);
	}
	UpdateClockEstimate(History, Sample.Step, NowMs);
	History.States.Add(Sample);
	History.ArrivalMs.Add(NowMs);
	// Both arrays are trimmed together, so an index means the same state in each.
	while (History.States.Num() > YelkNet::MaxCarHistoryStates)
	{
		History.States.RemoveAt(0);
		History.ArrivalMs.RemoveAt(0);
	}
	return true;
}

bool SampleNetCarHistory(const NetCarHistory& History, double NowMs, double DelayMs, NetCarSample& OutSample,
	double& OutAgeSeconds)
{
	const TArray<NetCarSample>& States = History.States;
	if (States.IsEmpty())
	{
		return false;
	}
	OutAgeSeconds = (NowMs - History.LastArrivalMs) / 1000.0;
	// At 10000 ms with a delay of 100 and an offset of 4000, the target is 5900 / 50 = step 118.
	const double TargetStep = (NowMs - DelayMs - History.OffsetMs) / MsPerStep;

	// Before the history: its first state.
	if (TargetStep <= static_cast<double>(States[0].Step))
	{
		OutSample = States[0];
		return true;
	}

	// Inside it: the newest pair that starts at or before the target.
	for (int32 Index = States.Num() - 1; Index >= 1; --Index)
	{
		const NetCarSample& Before = States[Index - 1];
		const NetCarSample& After = States[Index];
		if (TargetStep < static_cast<double>(Before.Step))
		{
			continue;
		}
		// Can only happen for the newest pair, as an earlier one is reached only when the target
		// lies before its later state.
		if (TargetStep > static_cast<double>(After.Step))
		{
			break;
		}
		// Flags, step and the control values come from the later state; only position, velocity
		// and rotation are blended below.
		OutSample = After;
		// Equal steps would also make the division below one by zero.
		if ((After.Flags & NetCarFlags::Discontinuity) != 0 || Before.Step == After.Step)
		{
			return true;
		}
		const double S0 = static_cast<double>(Before.Step);
		const double Alpha = (TargetStep - S0) / (static_cast<double>(After.Step) - S0);
		OutSample.Position = Before.Position + (After.Position - Before.Position) * Alpha;
		OutSample.Velocity = Before.Velocity + (After.Velocity - Before.Velocity) * Alpha;
		OutSample.Rotation = BlendRotation(Before.Rotation, After.Rotation, Alpha);
		return true;
	}

	// After it: the newest state, moved on by its velocity.
	Extrapolate(States.Last(), TargetStep, OutSample);
	return true;
}
