// The on-screen touch controls without their widget: the zone table, the hit
// test, the drag rules and the paint geometry, in local widget coordinates.
//
// Positions are fractions of the widget's width (x) and height (y);
// half-sizes are fractions of its height in both directions, so the zones
// keep their shape on any aspect ratio.
#pragma once

#include "CoreMinimal.h"
#include "Input/YelkInputConfig.h"

// What a zone does: steering, pedals, or the button of an EYelkAction.
inline constexpr int32 YelkTouchSteering = -1;
inline constexpr int32 YelkTouchPedals = -2;

struct FYelkTouchZone
{
	float PosX;
	float PosY;
	float HalfW;
	float HalfH;
	const TCHAR* Label; // shown on buttons; the camera button shows touch.camera instead
	int32 Action;       // YelkTouchSteering, YelkTouchPedals or an EYelkAction
};

inline constexpr int32 YelkNumTouchZones = 7;

// The constant zone table, in hit-test-reverse and paint order.
const FYelkTouchZone& GetTouchZone(int32 Index);

// A zone's box on a widget of Width x Height.
struct FYelkTouchZoneBox
{
	FVector2D Centre;
	float HalfWidth;
	float HalfHeight;
};
FYelkTouchZoneBox GetTouchZoneBox(int32 Index, float Width, float Height);

// The zone at a local position, or -1. Later zones win, so the small
// buttons are found before the large pads they may overlap.
int32 HitTestTouchZones(const FVector2D& Position, float Width, float Height);

// The pad's font size: 2.2 % of the height, halves rounded up, at least 8.
int32 GetTouchFontSize(float Height);

// The pointers that hold zones and what they write into the touch record.
// Pointer ids: 0 for the left mouse button, pointer index + 100 for a finger.
class YELKRALLYUE_API FYelkTouchPointers
{
public:
	// A drag of this share of the steering zone's half-width is full lock.
	static constexpr float SteerFullLock = 0.62f;
	// A drag of this share of the pedal zone's half-height is a full pedal.
	static constexpr float PedalFullTravel = 0.84f;
	// A drag to the right beyond this share of the pedal zone's half-width pulls the handbrake.
	static constexpr float HandbrakeDrag = 0.44f;

	// False (not handled) outside every zone or on a zone another pointer holds.
	bool PointerDown(int32 PointerId, const FVector2D& Position, float Width, float Height, FYelkTouchState& State);
	// False when the pointer holds no zone.
	bool PointerMove(int32 PointerId, const FVector2D& Position, float Height, FYelkTouchState& State);
	// False when the pointer holds no zone.
	bool PointerUp(int32 PointerId, FYelkTouchState& State);

	// The zone a pointer holds, or -1; whether any pointer holds zone Zone.
	int32 GetZoneOf(int32 PointerId) const;
	bool IsZoneHeld(int32 Zone) const;
	bool HasActivePointers() const { return ActiveZones.Num() > 0; }

private:
	void ApplyMove(int32 Zone, const FVector2D& Start, const FVector2D& Position, float Height, FYelkTouchState& State) const;

	TMap<int32, int32> ActiveZones;
	TMap<int32, FVector2D> StartPositions;
};
