#include "Standin/StandinInput.h"

namespace
{
	// A key going down or up, as the person did it.
	struct FKeyChange
	{
		FKey Key;
		bool bDown = false;
	};

	// More changes than a person makes in a few frames: past this the oldest
	// is put into the coming frame whatever it holds, so the queue (and the
	// delay behind it) stays short however fast keys are hit.
	constexpr int32 MaxWaiting = 32;

	struct FInputState
	{
		// The input the next frame takes, gathered so far.
		FYelkInputFrame Next;
		// The frame in progress, once the loop took it (BeginFrame).
		FYelkInputFrame Taken;
		bool bTaken = false;
		// Changes no frame has taken yet, oldest first.
		TArray<FKeyChange> Waiting;
	};

	FInputState& State()
	{
		static FInputState Instance;
		return Instance;
	}

	const FKey& TouchKey(int32 Finger)
	{
		return Finger == 0 ? EKeys::Touch1 : EKeys::Touch2;
	}

	bool IsFinger(int32 Finger)
	{
		return Finger == 0 || Finger == 1;
	}

	// A second change of a key would hide the first from the frame.
	bool ChangedIn(const FYelkInputFrame& Frame, const FKey& Key)
	{
		return Frame.Presses.Contains(Key) || Frame.Releases.Contains(Key);
	}

	void Apply(FYelkInputFrame& Frame, const FKeyChange& Change)
	{
		if (Change.bDown)
		{
			Frame.Held.Add(Change.Key);
			++Frame.Presses.FindOrAdd(Change.Key);
		}
		else
		{
			Frame.Held.Remove(Change.Key);
			++Frame.Releases.FindOrAdd(Change.Key);
		}
	}

	bool IsWaiting(const TArray<FKeyChange>& Waiting, const FKey& Key)
	{
		for (const FKeyChange& Change : Waiting)
		{
			if (Change.Key == Key)
			{
				return true;
			}
		}
		return false;
	}

	// A change goes into the next frame unless it would be the second of its
	// key there, or an earlier one of its key waits: then it waits, so each
	// key's changes keep their order.
	void Queue(const FKeyChange& Change)
	{
		FInputState& S = State();
		if (!ChangedIn(S.Next, Change.Key) && !IsWaiting(S.Waiting, Change.Key))
		{
			Apply(S.Next, Change);
			return;
		}
		if (S.Waiting.Num() >= MaxWaiting)
		{
			Apply(S.Next, S.Waiting[0]);
			S.Waiting.RemoveAt(0);
		}
		S.Waiting.Add(Change);
	}

	// The next frame starts empty of one-frame input and takes the waiting
	// changes in order, each key's first one (a second would hide it).
	void StartNextFrame()
	{
		FInputState& S = State();
		FYelkInputFrame& Next = S.Next;
		Next.Presses.Empty();
		Next.Releases.Empty();
		Next.KeyDowns.Empty();
		Next.KeyUps.Empty();
		Next.Repeats.Empty();
		Next.Typed.Empty();
		Next.MouseDelta = FVector2D::ZeroVector;
		TArray<FKeyChange> StillWaiting;
		for (const FKeyChange& Change : S.Waiting)
		{
			if (ChangedIn(Next, Change.Key) || IsWaiting(StillWaiting, Change.Key))
			{
				StillWaiting.Add(Change);
			}
			else
			{
				Apply(Next, Change);
			}
		}
		S.Waiting = MoveTemp(StillWaiting);
	}
}

void FYelkStandinInput::PressKey(const FKey& Key)
{
	FYelkInputFrame& Next = State().Next;
	if (!Key.IsValid() || Next.KeysDown.Contains(Key))
	{
		return;
	}
	Next.KeysDown.Add(Key);
	++Next.KeyDowns.FindOrAdd(Key);
	Queue(FKeyChange{ Key, true });
}

void FYelkStandinInput::ReleaseKey(const FKey& Key)
{
	FYelkInputFrame& Next = State().Next;
	if (Next.KeysDown.Remove(Key) > 0)
	{
		++Next.KeyUps.FindOrAdd(Key);
		Queue(FKeyChange{ Key, false });
	}
}

void FYelkStandinInput::TapKey(const FKey& Key)
{
	PressKey(Key);
	ReleaseKey(Key);
}

bool FYelkStandinInput::IsKeyHeld(const FKey& Key)
{
	return State().Next.KeysDown.Contains(Key);
}

void FYelkStandinInput::RepeatKey(const FKey& Key)
{
	FYelkInputFrame& Next = State().Next;
	if (Next.KeysDown.Contains(Key))
	{
		++Next.Repeats.FindOrAdd(Key);
	}
}

void FYelkStandinInput::TypeText(const FString& Text)
{
	State().Next.Typed += Text;
}

void FYelkStandinInput::SetAxis(const FKey& Key, float Value)
{
	if (Key.IsValid())
	{
		State().Next.Axes.Add(Key, Value);
	}
}

void FYelkStandinInput::MoveMouse(float DeltaX, float DeltaY)
{
	State().Next.MouseDelta += FVector2D(DeltaX, DeltaY);
}

void FYelkStandinInput::ScrollWheel(int32 Clicks)
{
	FYelkInputFrame& Next = State().Next;
	const FKey& Key = Clicks > 0 ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
	const int32 Count = Clicks > 0 ? Clicks : -Clicks;
	// A click is a press of one frame, never held: no queue.
	if (Count > 0)
	{
		Next.Presses.FindOrAdd(Key) += Count;
		Next.Releases.FindOrAdd(Key) += Count;
		Next.KeyDowns.FindOrAdd(Key) += Count;
		Next.KeyUps.FindOrAdd(Key) += Count;
	}
}

void FYelkStandinInput::TouchDown(int32 Finger, const FVector2D& Location)
{
	if (!IsFinger(Finger))
	{
		return;
	}
	FYelkInputFrame& Next = State().Next;
	Next.TouchLocation[Finger] = Location;
	Next.bTouching[Finger] = true;
	PressKey(TouchKey(Finger));
}

void FYelkStandinInput::TouchMove(int32 Finger, const FVector2D& Location)
{
	FYelkInputFrame& Next = State().Next;
	if (IsFinger(Finger) && Next.bTouching[Finger])
	{
		Next.TouchLocation[Finger] = Location;
	}
}

void FYelkStandinInput::TouchUp(int32 Finger)
{
	FYelkInputFrame& Next = State().Next;
	if (!IsFinger(Finger) || !Next.bTouching[Finger])
	{
		return;
	}
	Next.bTouching[Finger] = false;
	ReleaseKey(TouchKey(Finger));
}

void FYelkStandinInput::SetGamepadAttached(bool bAttached)
{
	State().Next.bGamepadAttached = bAttached;
}

bool FYelkStandinInput::IsGamepadAttached()
{
	return State().Next.bGamepadAttached;
}

void FYelkStandinInput::ReleaseAll()
{
	FInputState& S = State();
	const bool bAttached = S.Next.bGamepadAttached;
	S.Next = FYelkInputFrame();
	S.Next.bGamepadAttached = bAttached;
	S.Waiting.Empty();
}

void FYelkStandinInput::Reset()
{
	State() = FInputState();
}

void FYelkStandinInput::BeginFrame()
{
	FInputState& S = State();
	S.Taken = S.Next;
	S.bTaken = true;
	StartNextFrame();
}

const FYelkInputFrame& FYelkStandinInput::GetFrame()
{
	const FInputState& S = State();
	return S.bTaken ? S.Taken : S.Next;
}

void FYelkStandinInput::EndFrame()
{
	FInputState& S = State();
	// A frame taken at its start already handed its one-frame input on;
	// what came since is the next frame's.
	if (!S.bTaken)
	{
		StartNextFrame();
	}
	S.bTaken = false;
}

int32 FYelkStandinInput::GetWaitingCount()
{
	return State().Waiting.Num();
}
