// The action and axis values, the per-frame action state with its latches,
// the camera axes and the controls page's preview.
#include "Input/YelkInputConfig.h"

#include "CoreGlobals.h"
#include "GameFramework/PlayerController.h"

#include <cmath>

namespace
{
	bool HasBit(uint64 Bits, int32 Index)
	{
		return ((Bits >> Index) & 1u) != 0;
	}
}

float YelkShapePedal(float Value, float PedalMin)
{
	const float Floor = FMath::Clamp(PedalMin, 0.0f, 0.5f);
	return Value >= Floor ? FMath::Min((Value - Floor) / (0.98f - Floor), 1.0f) : 0.0f;
}

float FYelkInputConfig::GetActionValue(const FYelkKeyReader& Reader, EYelkAction Action) const
{
	const int32 Index = static_cast<int32>(Action);
	if (Index >= YelkNumActions)
	{
		return 0.0f;
	}
	const FYelkActionKeys& Keys = Bindings[Index];
	// A key another context holds for itself (the chat's in an online race)
	// does not act here.
	auto IsDown = [&](const FKey& Key) { return Reader.IsKeyDown(Key) && !IsKeyClaimed(Key, Action); };

	// Keyboard slots.
	float Value = (IsDown(Keys.Key1) || IsDown(Keys.Key2)) ? 1.0f : 0.0f;

	// The pad slot: an analog axis past the pedal dead zone, or a held button.
	if (PadOn && Keys.Pad.IsValid() && !IsKeyClaimed(Keys.Pad, Action))
	{
		if (Keys.Pad.IsAnalog())
		{
			Value = FMath::Max(Value, YelkShapePedal(FMath::Abs(Reader.GetKeyValue(Keys.Pad)), PedalMin));
		}
		else if (Reader.IsKeyDown(Keys.Pad))
		{
			Value = 1.0f;
		}
	}

	// A button the touch pad holds.
	if (TouchState.bActive && HasBit(TouchState.HeldActions, Index))
	{
		return 1.0f;
	}
	return Value;
}

float FYelkInputConfig::GetAxisValue(const FYelkKeyReader& Reader, EYelkAxis Axis) const
{
	const int32 Index = static_cast<int32>(Axis);
	if (!PadOn || Index >= YelkNumAxes || !AxisKeys[Index].IsValid())
	{
		return 0.0f;
	}
	float Raw = Reader.GetKeyValue(AxisKeys[Index]);
	if (AxisInvert[Index])
	{
		Raw = -Raw;
	}
	const float Dead = FMath::Clamp(DeadZone, 0.0f, 0.9f);
	const float Magnitude = FMath::Min(FMath::Abs(Raw), 1.0f);
	if (Magnitude <= Dead)
	{
		return 0.0f;
	}
	// Past the dead zone: the response curve, then the gain, limited to full.
	const float Shaped = std::pow((Magnitude - Dead) / (1.0f - Dead), FMath::Clamp(Curve, 0.25f, 4.0f)) *
						 FMath::Clamp(Sensitivity, 0.1f, 4.0f);
	const float Limited = FMath::Min(Shaped, 1.0f);
	return Raw > 0.0f ? Limited : (Raw < 0.0f ? -Limited : 0.0f);
}

void FYelkInputConfig::RefreshFrameState(const APlayerController* PlayerController)
{
	const int64 Frame = static_cast<int64>(GFrameCounter);
	if (Frame == LastFrame)
	{
		return;
	}
	LastFrame = Frame;
	const bool bBlocked = FYelkFocusStack::Get().BlocksGameInput();
	const FYelkKeyReader Reader(PlayerController, AnalogFallback);
	for (int32 Index = 0; Index < YelkNumActions; ++Index)
	{
		const bool bHeld = GetActionValue(Reader, static_cast<EYelkAction>(Index)) >= 0.5f;
		if (bHeld && !bBlocked && !bWasHeld[Index] && !bLatched[Index])
		{
			// A fresh press.
			bPressed[Index] = true;
			bDown[Index] = true;
		}
		else if (bHeld)
		{
			// Held on: a page open now latches the action until it is let go.
			if (bBlocked)
			{
				bLatched[Index] = true;
			}
			bPressed[Index] = false;
			bDown[Index] = !bBlocked && !bLatched[Index];
		}
		else
		{
			bLatched[Index] = false;
			bPressed[Index] = false;
			bDown[Index] = false;
		}
		bWasHeld[Index] = bHeld;
	}
	// A gear change waits for the next simulation step, so a press in a frame
	// without a step is not lost.
	if (bPressed[static_cast<int32>(EYelkAction::ShiftUp)])
	{
		bShiftUpQueued = true;
	}
	if (bPressed[static_cast<int32>(EYelkAction::ShiftDown)])
	{
		bShiftDownQueued = true;
	}
}

bool FYelkInputConfig::IsAnyKeyOf(const APlayerController* PlayerController, EYelkAction Action, bool bPressed) const
{
	if (FYelkFocusStack::Get().BlocksGameInput() || static_cast<int32>(Action) >= YelkNumActions)
	{
		return false;
	}
	const FYelkKeyReader Reader(PlayerController, AnalogFallback);
	auto Test = [&](const FKey& Key) {
		return Key.IsValid() && !IsKeyClaimed(Key, Action) && (bPressed ? Reader.WasKeyPressed(Key) : Reader.IsKeyDown(Key));
	};
	const FYelkActionKeys& Own = Keys(Action);
	return Test(Own.Key1) || Test(Own.Key2) || (PadOn && Test(Own.Pad));
}

bool FYelkInputConfig::IsActionDown(const APlayerController* PlayerController, EYelkAction Action)
{
	if (static_cast<int32>(Action) < YelkNumActions && GetActionInfo(Action).bEachKey)
	{
		return IsAnyKeyOf(PlayerController, Action, false);
	}
	RefreshFrameState(PlayerController);
	const int32 Index = static_cast<int32>(Action);
	return Index < YelkNumActions && bDown[Index];
}

bool FYelkInputConfig::WasActionPressed(const APlayerController* PlayerController, EYelkAction Action)
{
	if (static_cast<int32>(Action) < YelkNumActions && GetActionInfo(Action).bEachKey)
	{
		return IsAnyKeyOf(PlayerController, Action, true);
	}
	RefreshFrameState(PlayerController);
	const int32 Index = static_cast<int32>(Action);
	return Index < YelkNumActions && bPressed[Index];
}

bool FYelkInputConfig::GetCameraAxes(const APlayerController* PlayerController, float& OutX, float& OutY) const
{
	OutX = 0.0f;
	OutY = 0.0f;
	if (FYelkFocusStack::Get().BlocksGameInput() || PlayerController == nullptr)
	{
		return false;
	}
	const FYelkKeyReader Reader(PlayerController, AnalogFallback);
	OutX = GetAxisValue(Reader, EYelkAxis::CamX);
	OutY = GetAxisValue(Reader, EYelkAxis::CamY);
	return OutX != 0.0f || OutY != 0.0f;
}

float FYelkInputConfig::GetRiderLean(const APlayerController* PlayerController)
{
	if (PlayerController == nullptr || FYelkFocusStack::Get().BlocksGameInput())
	{
		return 0.0f;
	}
	float Lean = (IsActionDown(PlayerController, EYelkAction::RiderForward) ? 1.0f : 0.0f) -
				 (IsActionDown(PlayerController, EYelkAction::RiderBack) ? 1.0f : 0.0f);
	// The right stick leans too, past a small dead zone, when it leans further than the keys.
	const FYelkKeyReader Reader(PlayerController, AnalogFallback);
	const float Stick = Reader.GetKeyValue(EKeys::Gamepad_RightY);
	if (FMath::Abs(Stick) >= 0.15f && FMath::Abs(Stick) > FMath::Abs(Lean))
	{
		Lean = Stick;
	}
	return FMath::Clamp(Lean, -1.0f, 1.0f);
}

FYelkInputPreview FYelkInputConfig::GetInputPreview(const APlayerController* PlayerController) const
{
	const FYelkKeyReader Reader(PlayerController, AnalogFallback);
	FYelkInputPreview Preview;
	Preview.Steer = FMath::Clamp(GetAxisValue(Reader, EYelkAxis::Steer) + TouchState.Steer + GetActionValue(Reader, EYelkAction::Right) -
									 GetActionValue(Reader, EYelkAction::Left),
		-1.0f, 1.0f);
	Preview.Throttle = FMath::Max(GetActionValue(Reader, EYelkAction::Throttle), TouchState.Throttle);
	Preview.Brake = FMath::Max(GetActionValue(Reader, EYelkAction::Brake), TouchState.Brake);
	Preview.Handbrake = FMath::Max(GetActionValue(Reader, EYelkAction::Handbrake), TouchState.bHandbrake ? 1.0f : 0.0f);
	return Preview;
}
