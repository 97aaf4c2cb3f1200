// UPlayerInput: a player's keys, axes, mouse and fingers in this frame.
//
// At the start of every frame the frame loop hands the first player's input
// what the person did since the last frame (Standin/StandinInput.h): which
// keys are held and which went down or up, the analog values, the mouse
// movement and the fingers. Game-pad keys read nothing while no game pad is
// attached.
#pragma once

#include "CoreUObject.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"

#include "PlayerInput.generated.h"

struct FYelkInputFrame;

UCLASS()
class UPlayerInput : public UObject
{
	GENERATED_BODY()

public:
	// Held now.
	bool IsPressed(const FKey& Key) const;
	// Went down (or up) in this frame, also when it went up (or down) again.
	bool WasJustPressed(const FKey& Key) const;
	bool WasJustReleased(const FKey& Key) const;
	// The analog value of an axis key; 1 for a held button, else 0. MouseX
	// and MouseY give this frame's movement.
	float GetKeyValue(const FKey& Key) const;
	FVector2D GetMouseDelta() const { return MouseDelta; }
	// Finger Index (0 or 1): its position and whether it touches now.
	bool GetTouchState(int32 Index, FVector2D& OutLocation) const;

	// Stand-in: this frame's input. With bBlocked (the player's input mode
	// gives the user interface alone) the player reads nothing.
	void ApplyStandinFrame(const FYelkInputFrame& Frame, bool bBlocked);

private:
	bool Reads(const FKey& Key) const;

	TSet<FKey> Held;
	TMap<FKey, int32> Presses;
	TMap<FKey, int32> Releases;
	TMap<FKey, float> Values;
	FVector2D MouseDelta = FVector2D::ZeroVector;
	FVector2D TouchLocation[2] = { FVector2D::ZeroVector, FVector2D::ZeroVector };
	bool bTouching[2] = { false, false };
	bool bGamepadAttached = false;
};
