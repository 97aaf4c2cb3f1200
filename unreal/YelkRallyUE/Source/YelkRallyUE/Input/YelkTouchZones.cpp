/*
 * Maps pointer positions to a fixed table of touch zones and turns the drags into steering, pedal
 * and button values in the caller's FYelkTouchState. PointerDown claims a zone and remembers the
 * start point, PointerMove measures the drag from that point, and PointerUp puts the zone's
 * outputs back to rest and frees it. ActiveZones and StartPositions share the pointer id as key
 * and are filled and emptied together. Moves and releases of a pointer that claimed nothing change
 * nothing.
 */
#include "Input/YelkTouchZones.h"

namespace
{
	const FYelkTouchZone TouchZones[YelkNumTouchZones] = {
		{ 0.13f, 0.74f, 0.17f, 0.17f, TEXT(""), YelkTouchSteering },
		{ 0.89f, 0.5f, 0.10f, 0.21f, TEXT(""), YelkTouchPedals },
		{ 0.73f, 0.4f, 0.055f, 0.055f, TEXT("+"), static_cast<int32>(EYelkAction::ShiftUp) },
		{ 0.73f, 0.6f, 0.055f, 0.055f, TEXT("\u2212"), static_cast<int32>(EYelkAction::ShiftDown) },
		{ 0.95f, 0.08f, 0.045f, 0.045f, TEXT("II"), static_cast<int32>(EYelkAction::Pause) },
		{ 0.87f, 0.08f, 0.045f, 0.045f, TEXT("-5s"), static_cast<int32>(EYelkAction::Reset) },
		{ 0.79f, 0.08f, 0.045f, 0.045f, TEXT("Kam"), static_cast<int32>(EYelkAction::CamNext) },
	};

	// The shift needs an action from 0 to 63; the negative pad codes are branched off before this
	// is called.
	uint64 ActionBit(int32 Action) { return uint64(1) << Action; }
}

const FYelkTouchZone& GetTouchZone(int32 Index)
{
	check(Index >= 0 && Index < YelkNumTouchZones);
	return TouchZones[Index];
}

FYelkTouchZoneBox GetTouchZoneBox(int32 Index, float Width, float Height)
{
	const FYelkTouchZone& Zone = GetTouchZone(Index);
	// Both half-sizes scale with the height. At 1920 x 1080 the steering zone is centred on
	// (249.6, 799.2) and reaches 183.6 to each side.
	return { FVector2D(Width * Zone.PosX, Height * Zone.PosY), Height * Zone.HalfW, Height * Zone.HalfH };
}

int32 HitTestTouchZones(const FVector2D& Position, float Width, float Height)
{
	for (int32 Index = YelkNumTouchZones - 1; Index >= 0; --Index)
	{
		const FYelkTouchZoneBox Box = GetTouchZoneBox(Index, Width, Height);
		// The edges count as inside.
		if (FMath::Abs(static_cast<float>(Position.X) - static_cast<float>(Box.Centre.X)) <= Box.HalfWidth &&
			FMath::Abs(static_cast<float>(Position.Y) - static_cast<float>(Box.Centre.Y)) <= Box.HalfHeight)
		{
			return Index;
		}
	}
	return -1;
}

int32 GetTouchFontSize(float Height)
{
	// A height of 1080 gives 23.76 and so 24; a height of 300 gives 7 and is raised to 8.
	return FMath::Max(8, FMath::RoundToInt(0.022f * Height));
}

bool FYelkTouchPointers::PointerDown(int32 PointerId, const FVector2D& Position, float Width, float Height, FYelkTouchState& State)
{
	// Find the zone under the pointer.
	const int32 Zone = HitTestTouchZones(Position, Width, Height);
	if (Zone < 0)
	{
		return false;
	}
	// One pointer per zone: a second finger on a held zone is left alone.
	if (IsZoneHeld(Zone))
	{
		return false;
	}
	// Take the zone and apply the first move where the pointer went down.
	ActiveZones.Add(PointerId, Zone);
	StartPositions.Add(PointerId, Position);
	// Start and position are equal here, so a pad begins at zero drag, while a button sets its bit
	// at once.
	ApplyMove(Zone, Position, Position, Height, State);
	return true;
}

bool FYelkTouchPointers::PointerMove(int32 PointerId, const FVector2D& Position, float Height, FYelkTouchState& State)
{
	const int32* Zone = ActiveZones.Find(PointerId);
	if (!Zone)
	{
		return false;
	}
	// A pointer that leaves its zone keeps driving it until it is released.
	ApplyMove(*Zone, StartPositions.FindRef(PointerId), Position, Height, State);
	return true;
}

bool FYelkTouchPointers::PointerUp(int32 PointerId, FYelkTouchState& State)
{
	const int32* Found = ActiveZones.Find(PointerId);
	if (!Found)
	{
		return false;
	}
	// Found points into ActiveZones, so the action is read before the entry is removed below.
	const int32 Action = GetTouchZone(*Found).Action;
	if (Action == YelkTouchSteering)
	{
		State.Steer = 0.0f;
	}
	else if (Action == YelkTouchPedals)
	{
		State.Throttle = 0.0f;
		State.Brake = 0.0f;
		State.bHandbrake = false;
	}
	else
	{
		State.HeldActions &= ~ActionBit(Action);
	}
	ActiveZones.Remove(PointerId);
	StartPositions.Remove(PointerId);
	return true;
}

int32 FYelkTouchPointers::GetZoneOf(int32 PointerId) const
{
	const int32* Zone = ActiveZones.Find(PointerId);
	return Zone ? *Zone : -1;
}

bool FYelkTouchPointers::IsZoneHeld(int32 Zone) const
{
	for (const auto& Pair : ActiveZones)
	{
		if (Pair.Value == Zone)
		{
			return true;
		}
	}
	return false;
}

void FYelkTouchPointers::ApplyMove(int32 Zone, const FVector2D& Start, const FVector2D& Position, float Height, FYelkTouchState& State) const
{
	const FYelkTouchZone& Info = GetTouchZone(Zone);
	const float DragX = static_cast<float>(Position.X - Start.X);
	const float DragY = static_cast<float>(Position.Y - Start.Y);
	// Full lock at a height of 1080 takes 0.62 * 0.17 * 1080, about 114 units of sideways drag;
	// more is clamped.
	if (Info.Action == YelkTouchSteering)
	{
		// Relative to where the finger went down, not to the zone's centre.
		State.Steer = FMath::Clamp(DragX / (SteerFullLock * Info.HalfW * Height), -1.0f, 1.0f);
	}
	else if (Info.Action == YelkTouchPedals)
	{
		// Up is throttle, down is brake, right is the handbrake.
		const float Travel = DragY / (PedalFullTravel * Info.HalfH * Height);
		// Y grows downwards, so an upward drag makes Travel negative. Throttle and brake come from
		// opposite signs and are never both above zero.
		State.Throttle = FMath::Clamp(-Travel, 0.0f, 1.0f);
		State.Brake = FMath::Clamp(Travel, 0.0f, 1.0f);
		State.bHandbrake = DragX > HandbrakeDrag * Info.HalfW * Height;
	}
	else
	{
		State.HeldActions |= ActionBit(Info.Action);
	}
}
