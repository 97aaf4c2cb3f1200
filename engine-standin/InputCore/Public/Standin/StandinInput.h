// FYelkStandinInput: the person at the machine, for tests and the headless
// game. Calls between two frames say what the person does before the next
// frame: keys go down and up, analog axes move and stay, the mouse moves, the
// wheel turns, fingers touch and lift, a game pad is plugged in or out.
//
// Key presses and releases (keyboard, game-pad buttons, mouse buttons) are
// queued for the player in the order they came, and every one reaches a
// frame (the user interface has them all in the frame they came): a frame
// takes at most one change of each key, the key's later ones wait for the
// frames after, in their order. So a key pressed and let go before the next
// frame (or during one) acts exactly as if held for one frame: held and
// pressed in it, released in the next.
//
// The frame loop takes the frame's input at its start (BeginFrame, then
// GetFrame for the first player's input and the user interface); what the
// person does from then on belongs to the next frame. EndFrame clears what
// belongs to one frame only (presses, releases, mouse movement, wheel
// turns). Held keys, axis values and fingers stay until changed. Without
// BeginFrame (tests driving the parts by hand) GetFrame is the input so far.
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
	// The player's keys: held in the frame, and changed in it (each key at
	// most once a frame but for wheel clicks).
	TSet<FKey> Held;
	TMap<FKey, int32> Presses;
	TMap<FKey, int32> Releases;
	// The same changes for the user interface, which takes events as they
	// come rather than states: every key down and up of the frame, and the
	// keys the person holds (modifiers, repeats).
	TMap<FKey, int32> KeyDowns;
	TMap<FKey, int32> KeyUps;
	TSet<FKey> KeysDown;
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
	// Down and up again before the next frame: held and pressed in it,
	// released in the one after.
	static void TapKey(const FKey& Key);
	// Whether the person holds the key now (a frame may still show it as it
	// was: the queue has not reached the change yet).
	static bool IsKeyHeld(const FKey& Key);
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
	static void BeginFrame();
	static const FYelkInputFrame& GetFrame();
	static void EndFrame();
	// Key changes still waiting for a frame.
	static int32 GetWaitingCount();
};
