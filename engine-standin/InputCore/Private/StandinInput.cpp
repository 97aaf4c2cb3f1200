#include "Standin/StandinInput.h"

namespace
{
	FYelkInputFrame& State()
	{
		static FYelkInputFrame Frame;
		return Frame;
	}

	const FKey& TouchKey(int32 Finger)
	{
		return Finger == 0 ? EKeys::Touch1 : EKeys::Touch2;
	}

	bool IsFinger(int32 Finger)
	{
		return Finger == 0 || Finger == 1;
	}
}

void FYelkStandinInput::PressKey(const FKey& Key)
{
	FYelkInputFrame& S = State();
	if (!Key.IsValid() || S.Held.Contains(Key))
	{
		return;
	}
	S.Held.Add(Key);
	++S.Presses.FindOrAdd(Key);
}

void FYelkStandinInput::RepeatKey(const FKey& Key)
{
	FYelkInputFrame& S = State();
	if (S.Held.Contains(Key))
	{
		++S.Repeats.FindOrAdd(Key);
	}
}

void FYelkStandinInput::TypeText(const FString& Text)
{
	State().Typed += Text;
}

void FYelkStandinInput::ReleaseKey(const FKey& Key)
{
	FYelkInputFrame& S = State();
	if (S.Held.Remove(Key) > 0)
	{
		++S.Releases.FindOrAdd(Key);
	}
}

void FYelkStandinInput::TapKey(const FKey& Key)
{
	PressKey(Key);
	ReleaseKey(Key);
}

void FYelkStandinInput::SetAxis(const FKey& Key, float Value)
{
	if (Key.IsValid())
	{
		State().Axes.Add(Key, Value);
	}
}

void FYelkStandinInput::MoveMouse(float DeltaX, float DeltaY)
{
	State().MouseDelta += FVector2D(DeltaX, DeltaY);
}

void FYelkStandinInput::ScrollWheel(int32 Clicks)
{
	FYelkInputFrame& S = State();
	const FKey& Key = Clicks > 0 ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
	const int32 Count = Clicks > 0 ? Clicks : -Clicks;
	if (Count > 0)
	{
		S.Presses.FindOrAdd(Key) += Count;
		S.Releases.FindOrAdd(Key) += Count;
	}
}

void FYelkStandinInput::TouchDown(int32 Finger, const FVector2D& Location)
{
	if (!IsFinger(Finger))
	{
		return;
	}
	State().TouchLocation[Finger] = Location;
	State().bTouching[Finger] = true;
	PressKey(TouchKey(Finger));
}

void FYelkStandinInput::TouchMove(int32 Finger, const FVector2D& Location)
{
	if (IsFinger(Finger) && State().bTouching[Finger])
	{
		State().TouchLocation[Finger] = Location;
	}
}

void FYelkStandinInput::TouchUp(int32 Finger)
{
	if (!IsFinger(Finger) || !State().bTouching[Finger])
	{
		return;
	}
	State().bTouching[Finger] = false;
	ReleaseKey(TouchKey(Finger));
}

void FYelkStandinInput::SetGamepadAttached(bool bAttached)
{
	State().bGamepadAttached = bAttached;
}

bool FYelkStandinInput::IsGamepadAttached()
{
	return State().bGamepadAttached;
}

void FYelkStandinInput::ReleaseAll()
{
	const bool bAttached = State().bGamepadAttached;
	State() = FYelkInputFrame();
	State().bGamepadAttached = bAttached;
}

void FYelkStandinInput::Reset()
{
	State() = FYelkInputFrame();
}

const FYelkInputFrame& FYelkStandinInput::GetFrame()
{
	return State();
}

void FYelkStandinInput::EndFrame()
{
	FYelkInputFrame& S = State();
	S.Presses.Empty();
	S.Releases.Empty();
	S.Repeats.Empty();
	S.Typed.Empty();
	S.MouseDelta = FVector2D::ZeroVector;
}
