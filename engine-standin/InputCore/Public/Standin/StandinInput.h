// FYelkStandinInput: the person at the machine, for tests and the headless
// game. Calls between two frames say what the person does before the next
// frame: keys go down and up, analog axes move and stay, the mouse moves, the
// wheel turns, fingers touch and lift, a game pad is plugged in or out.
//
// At the start of each frame the frame loop hands the frame's input
// (GetFrame) to the first player's input; at its end EndFrame clears what
// belongs to one frame only (presses, releases, mouse movement, wheel turns).
// Held keys, axis values and fingers stay until changed.
//
// Stand-in only. Keys and axes of the game pad read nothing while no game pad
// is attached (the default).
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"

// What the person did up to one frame.
struct FYelkInputFrame
{
	TSet<FKey> Held;
	TMap<FKey, int32> Presses;
	TMap<FKey, int32> Releases;
	// Auto-repeats of held keys (the keyboard's, while a key stays down):
	// key events for the user interface, not presses for the player.
	TMap<FKey, int32> Repeats;
	// Text typed in this frame, as the keyboard layout makes it.
	FString Typed;
	TMap<FKey, float> Axes;
	FVector2D MouseDelta = FVector2D::ZeroVector;
	FVector2D TouchLocation[2] = { FVector2D::ZeroVector, FVector2D::ZeroVector };
	bool bTouching[2] = { false, false };
	bool bGamepadAttached = false;
};

class FYelkStandinInput
{
public:
	// A key (or button) goes down; nothing when it is already held.
	static void PressKey(const FKey& Key);
	static void ReleaseKey(const FKey& Key);
	// Down and up again before the next frame: pressed in it, not held.
	static void TapKey(const FKey& Key);
	// The keyboard repeats a held key; nothing when the key is not held.
	static void RepeatKey(const FKey& Key);
	// Text typed before the next frame.
	static void TypeText(const FString& Text);
	// An analog axis (a stick, a trigger axis) takes the value and keeps it.
	static void SetAxis(const FKey& Key, float Value);
	// The mouse moves by this much before the next frame (MouseX and MouseY).
	static void MoveMouse(float DeltaX, float DeltaY);
	// Wheel clicks before the next frame: up for positive, down for negative;
	// each click is one press of MouseScrollUp or MouseScrollDown.
	static void ScrollWheel(int32 Clicks);
	// Finger 0 or 1 touches, moves and lifts (Touch1, Touch2).
	static void TouchDown(int32 Finger, const FVector2D& Location);
	static void TouchMove(int32 Finger, const FVector2D& Location);
	static void TouchUp(int32 Finger);
	static void SetGamepadAttached(bool bAttached);
	static bool IsGamepadAttached();
	// Lets go of every key, axis and finger.
	static void ReleaseAll();
	// ReleaseAll, and the game pad unplugged.
	static void Reset();

	// The engine's side.
	static const FYelkInputFrame& GetFrame();
	static void EndFrame();
};
