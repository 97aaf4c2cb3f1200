/*
 * Answers key, axis, mouse and touch queries from a snapshot of one input frame. ApplyStandinFrame
 * replaces the snapshot, so presses and releases stay visible until the next frame is applied. Key
 * queries pass through Reads first, which hides gamepad keys while no gamepad is attached.
 */
#include "GameFramework/PlayerInput.h"

#include "Standin/StandinInput.h"

bool UPlayerInput::Reads(const FKey& Key) const
{
	return Key.IsValid() && (!Key.IsGamepadKey() || bGamepadAttached);
}

bool UPlayerInput::IsPressed(const FKey& Key) const
{
	return Reads(Key) && Held.Contains(Key);
}

bool UPlayerInput::WasJustPressed(const FKey& Key) const
{
	return Reads(Key) && Presses.Contains(Key);
}

bool UPlayerInput::WasJustReleased(const FKey& Key) const
{
	return Reads(Key) && Releases.Contains(Key);
}

float UPlayerInput::GetKeyValue(const FKey& Key) const
{
	if (!Reads(Key))
	{
		return 0.0f;
	}
	// The mouse axes live in MouseDelta and not in Values, so they are handled before the general
	// analog case.
	if (Key == EKeys::MouseX)
	{
		return static_cast<float>(MouseDelta.X);
	}
	if (Key == EKeys::MouseY)
	{
		return static_cast<float>(MouseDelta.Y);
	}
	if (Key.IsAnalog())
	{
		const float* Value = Values.Find(Key);
		return Value ? *Value : 0.0f;
	}
	return Held.Contains(Key) ? 1.0f : 0.0f;
}

bool UPlayerInput::GetTouchState(int32 Index, FVector2D& OutLocation) const
{
	// Two fingers are tracked, 0 and 1.
	if (Index < 0 || Index > 1)
	{
		OutLocation = FVector2D::ZeroVector;
		return false;
	}
	OutLocation = TouchLocation[Index];
	return bTouching[Index];
}

void UPlayerInput::ApplyStandinFrame(const FYelkInputFrame& Frame, bool bBlocked)
{
	bGamepadAttached = Frame.bGamepadAttached;
	// A blocked frame drops releases too, so a key held when blocking starts goes up without
	// WasJustReleased reporting it.
	if (bBlocked)
	{
		Held.Empty();
		Presses.Empty();
		Releases.Empty();
		Values.Empty();
		MouseDelta = FVector2D::ZeroVector;
		bTouching[0] = bTouching[1] = false;
		return;
	}
	Held = Frame.Held;
	Presses = Frame.Presses;
	Releases = Frame.Releases;
	Values = Frame.Axes;
	MouseDelta = Frame.MouseDelta;
	for (int32 Index = 0; Index < 2; ++Index)
	{
		TouchLocation[Index] = Frame.TouchLocation[Index];
		bTouching[Index] = Frame.bTouching[Index];
	}
}
