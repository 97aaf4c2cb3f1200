// FKey: an input key named by the engine's key names ("SpaceBar", "A", "F1",
// "Gamepad_RightTriggerAxis", "LeftMouseButton", "Touch1"). A name the engine
// does not know makes an invalid key; the empty key ("None") is invalid too.
//
// Every key belongs to one device class: keyboard, mouse, game pad or touch.
// Analog keys are one-dimensional axes (stick axes, trigger axes, mouse axes);
// all others are buttons.
#pragma once

#include "CoreMinimal.h"

class FKey
{
public:
	FKey() = default;
	FKey(const FName InName) : KeyName(InName) {}
	FKey(const TCHAR* InName) : KeyName(InName) {}
	FKey(const ANSICHAR* InName) : KeyName(InName) {}

	bool IsValid() const;
	FName GetFName() const { return KeyName; }
	// The key's name as registered ("SpaceBar" also for FKey("spacebar")),
	// or the name given when the key is invalid.
	FString ToString() const;

	bool IsGamepadKey() const;
	bool IsMouseButton() const;
	bool IsTouch() const;
	bool IsAnalog() const;
	bool IsAxis1D() const { return IsAnalog(); }
	bool IsAxis2D() const { return false; }
	bool IsDigital() const { return IsValid() && !IsAnalog(); }
	bool IsModifierKey() const;

	// The name shown to the player: long ("Space Bar") or short ("Space").
	FText GetDisplayName(bool bLongDisplayName = true) const;

	friend bool operator==(const FKey& A, const FKey& B) { return A.KeyName == B.KeyName; }
	friend bool operator!=(const FKey& A, const FKey& B) { return !(A == B); }
	friend bool operator<(const FKey& A, const FKey& B) { return A.KeyName < B.KeyName; }
	friend uint32 GetTypeHash(const FKey& Key) { return GetTypeHash(Key.KeyName); }

private:
	FName KeyName;
};

struct EKeys
{
	static const FKey Invalid;

	static const FKey SpaceBar, Enter, Escape, Tab, BackSpace, Insert, Delete, Home, End, PageUp, PageDown;
	static const FKey Left, Up, Right, Down;
	static const FKey LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt;
	static const FKey A, C, D, F, M, N, O, P, R, S, T, V, W, Z, Seven, Semicolon;
	static const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10;
	static const FKey LeftMouseButton, RightMouseButton, MouseScrollUp, MouseScrollDown, MouseX, MouseY;
	static const FKey Gamepad_LeftX, Gamepad_LeftY, Gamepad_RightX, Gamepad_RightY;
	static const FKey Gamepad_LeftTriggerAxis, Gamepad_RightTriggerAxis, Gamepad_LeftTrigger, Gamepad_RightTrigger;
	static const FKey Gamepad_LeftShoulder, Gamepad_RightShoulder, Gamepad_LeftThumbstick, Gamepad_RightThumbstick;
	static const FKey Gamepad_Special_Left, Gamepad_Special_Right;
	static const FKey Gamepad_FaceButton_Bottom, Gamepad_FaceButton_Right, Gamepad_FaceButton_Left, Gamepad_FaceButton_Top;
	static const FKey Gamepad_DPad_Up, Gamepad_DPad_Down, Gamepad_DPad_Left, Gamepad_DPad_Right;
	static const FKey Gamepad_LeftStick_Up, Gamepad_LeftStick_Down, Gamepad_LeftStick_Left, Gamepad_LeftStick_Right;
	static const FKey Touch1, Touch2;

	// Every key the engine knows, in its registration order.
	static void GetAllKeys(TArray<FKey>& OutKeys);
};

// The fingers on a touch screen.
namespace ETouchIndex
{
	enum Type : uint8
	{
		Touch1,
		Touch2,
		Touch3,
		Touch4,
		Touch5,
		Touch6,
		Touch7,
		Touch8,
		Touch9,
		Touch10,
		CursorPointerIndex,
		MAX_TOUCHES,
	};
}
