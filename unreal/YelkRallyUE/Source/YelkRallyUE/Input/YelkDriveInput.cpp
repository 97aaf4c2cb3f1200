// The driver flags of one simulation frame from keys, pad and touch.
#include "Input/YelkInputConfig.h"

namespace
{
	// Steering units of full lock; the smooth steering chases |S| x this.
	constexpr double FullLockUnits = 240.0;
	// A pedal pressed this far counts; this far is fully down.
	constexpr float PedalOn = 0.02f;
	constexpr float PedalFull = 0.98f;
}

void FYelkInputConfig::NoteTaps()
{
	auto Note = [this](EYelkAction Action, bool& bTapped) { bTapped = bTapped || bPressed[static_cast<int32>(Action)]; };
	Note(EYelkAction::Throttle, bThrottleTapped);
	Note(EYelkAction::Brake, bBrakeTapped);
	Note(EYelkAction::Left, bLeftTapped);
	Note(EYelkAction::Right, bRightTapped);
	Note(EYelkAction::Handbrake, bHandbrakeTapped);
}

void FYelkInputConfig::ForgetTaps()
{
	bThrottleTapped = bBrakeTapped = bLeftTapped = bRightTapped = bHandbrakeTapped = false;
}

FYelkInput FYelkInputConfig::ReadDriveInput(const APlayerController* PlayerController, double SteerUnits)
{
	RefreshFrameState(PlayerController);
	FYelkInput Input;
	if (FYelkFocusStack::Get().BlocksGameInput())
	{
		ForgetTaps();
		return Input;
	}
	NoteTaps();
	const FYelkKeyReader Reader(PlayerController, AnalogFallback);
	const bool bTouch = TouchState.bActive;
	auto Latched = [this](EYelkAction Action) { return bLatched[static_cast<int32>(Action)]; };

	// Digital: a keyboard slot, or a pad button (not an axis), held and not latched.
	auto Digital = [&](EYelkAction Action) {
		const FYelkActionKeys& Keys = this->Keys(Action);
		const bool bPadButton = PadOn && Keys.Pad.IsValid() && !Keys.Pad.IsAnalog() && Reader.IsKeyDown(Keys.Pad);
		return !Latched(Action) && (Reader.IsKeyDown(Keys.Key1) || Reader.IsKeyDown(Keys.Key2) || bPadButton);
	};
	const bool bThrottleKey = Digital(EYelkAction::Throttle);
	const bool bBrakeKey = Digital(EYelkAction::Brake);

	// Pedal values: the action's (0 while latched) or the touch pad's.
	float Throttle = FMath::Max(Latched(EYelkAction::Throttle) ? 0.0f : GetActionValue(Reader, EYelkAction::Throttle),
		bTouch ? TouchState.Throttle : 0.0f);
	float Brake = FMath::Max(Latched(EYelkAction::Brake) ? 0.0f : GetActionValue(Reader, EYelkAction::Brake),
		bTouch ? TouchState.Brake : 0.0f);
	const float Handbrake = FMath::Max(Latched(EYelkAction::Handbrake) ? 0.0f : GetActionValue(Reader, EYelkAction::Handbrake),
		(bTouch && TouchState.bHandbrake) ? 1.0f : 0.0f);

	// A held key is a full pedal.
	if (bThrottleKey)
	{
		Throttle = 1.0f;
	}
	if (bBrakeKey)
	{
		Brake = 1.0f;
	}
	ThrottleValue = Throttle;
	BrakeValue = Brake;
	Input.bThrottle = bThrottleKey;
	Input.bBrake = bBrakeKey;

	// Pedals: an analog pedal presses only the stronger of the two; with
	// pulses a partial value presses on a share of the steps.
	if (Throttle >= PedalOn && Throttle >= Brake)
	{
		Input.bThrottle = PulsePedals ? (bThrottleKey || Throttle >= PedalFull || bThrottlePulse) : true;
	}
	else if (Brake >= PedalOn)
	{
		Input.bBrake = PulsePedals ? (bBrakeKey || Brake >= PedalFull || bBrakePulse) : true;
	}
	Input.bHandbrake = Handbrake >= 0.5f;

	// Steering keys.
	const bool bLeftKey = Digital(EYelkAction::Left);
	const bool bRightKey = Digital(EYelkAction::Right);

	// Analog steering: the axis, analog pads bound to Left and Right, the touch pad.
	float Steer = GetAxisValue(Reader, EYelkAxis::Steer);
	if (PadOn)
	{
		const FKey& LeftPad = Keys(EYelkAction::Left).Pad;
		const FKey& RightPad = Keys(EYelkAction::Right).Pad;
		if (LeftPad.IsAnalog())
		{
			Steer -= YelkShapePedal(FMath::Abs(Reader.GetKeyValue(LeftPad)), PedalMin);
		}
		if (RightPad.IsAnalog())
		{
			Steer += YelkShapePedal(FMath::Abs(Reader.GetKeyValue(RightPad)), PedalMin);
		}
	}
	if (bTouch)
	{
		Steer += TouchState.Steer;
	}
	Steer = FMath::Clamp(Steer, -1.0f, 1.0f);

	if (bLeftKey || bRightKey)
	{
		bAnalogSteer = false;
		Input.bLeft = bLeftKey;
		Input.bRight = bRightKey;
	}
	else if (Steer != 0.0f)
	{
		bAnalogSteer = true;
		if (!SmoothSteer)
		{
			Input.bRight = Steer >= 0.05f;
			Input.bLeft = Steer <= -0.05f;
		}
		else
		{
			// Target chase: press towards the target angle until the wheels
			// reach it (judged with the steering's speed per step), press
			// back only when well past it.
			const double Towards = Steer > 0.0f ? 1.0 : -1.0;
			const double Target = FMath::Abs(Steer) * FullLockUnits;
			const double Current = Towards * SteerUnits;
			if (SteerUnits != LastSteerUnits)
			{
				if (bSteerChasing)
				{
					SteerRate = FMath::Clamp(FMath::Abs(SteerUnits - LastSteerUnits), 2.0, 80.0);
				}
				LastSteerUnits = SteerUnits;
			}
			bool bToward = false;
			bool bAgainst = false;
			if (Current < FMath::Min(Target + 0.5 * SteerRate, FullLockUnits) - 1.0 || Target >= FullLockUnits - 1.0)
			{
				bSteerChasing = true;
				bToward = true;
			}
			else
			{
				bSteerChasing = false;
				bAgainst = Current > Target + 2.5 * SteerRate + 16.0;
			}
			const bool bRightward = Towards > 0.0;
			Input.bRight = bRightward ? bToward : bAgainst;
			Input.bLeft = bRightward ? bAgainst : bToward;
		}
	}

	// Gear changes pressed since the last step.
	Input.bShiftUp = bShiftUpQueued;
	Input.bShiftDown = bShiftDownQueued;
	// Driving keys tapped since the last step, let go again before one came.
	Input.bThrottle = Input.bThrottle || bThrottleTapped;
	Input.bBrake = Input.bBrake || bBrakeTapped;
	Input.bLeft = Input.bLeft || bLeftTapped;
	Input.bRight = Input.bRight || bRightTapped;
	Input.bHandbrake = Input.bHandbrake || bHandbrakeTapped;
	return Input;
}
