// The input events the user-interface layer hands to widgets: keys, analog
// values, pointers (mouse and touch) and focus changes.
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"
#include "Types/SlateEnums.h"

// Which modifier keys are held.
class FModifierKeysState
{
public:
	FModifierKeysState() = default;
	// Six bools in a row, left before right for Shift, Control and Alt; a swapped pair still
	// compiles, so check the order at each call. With only the second one true, IsShiftDown and
	// IsRightShiftDown answer true and IsLeftShiftDown false.
	FModifierKeysState(bool bInLeftShift, bool bInRightShift, bool bInLeftControl, bool bInRightControl, bool bInLeftAlt, bool bInRightAlt)
		: bLeftShift(bInLeftShift), bRightShift(bInRightShift), bLeftControl(bInLeftControl), bRightControl(bInRightControl),
		  bLeftAlt(bInLeftAlt), bRightAlt(bInRightAlt)
	{
	}
	bool IsShiftDown() const { return bLeftShift || bRightShift; }
	bool IsLeftShiftDown() const { return bLeftShift; }
	bool IsRightShiftDown() const { return bRightShift; }
	// Control and Alt can only be asked for with both sides merged; Shift alone also has a query
	// for each side.
	bool IsControlDown() const { return bLeftControl || bRightControl; }
	bool IsAltDown() const { return bLeftAlt || bRightAlt; }

private:
	bool bLeftShift = false;
	bool bRightShift = false;
	bool bLeftControl = false;
	bool bRightControl = false;
	bool bLeftAlt = false;
	bool bRightAlt = false;
};

// The part shared by key, character, motion, analog and pointer events. There are no setters, so
// the modifiers are those given at construction, not the keys held when a handler reads them.
// Nothing here is virtual: copying a derived event into a plain FInputEvent drops its key or
// pointer data.
class FInputEvent
{
public:
	FInputEvent() = default;
	FInputEvent(const FModifierKeysState& InModifierKeys, int32 InUserIndex, bool bInIsRepeat)
		: ModifierKeys(InModifierKeys), UserIndex(InUserIndex), bIsRepeat(bInIsRepeat)
	{
	}
	bool IsRepeat() const { return bIsRepeat; }
	bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
	bool IsLeftShiftDown() const { return ModifierKeys.IsLeftShiftDown(); }
	bool IsRightShiftDown() const { return ModifierKeys.IsRightShiftDown(); }
	bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
	bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
	const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
	int32 GetUserIndex() const { return UserIndex; }

private:
	FModifierKeysState ModifierKeys;
	int32 UserIndex = 0;
	bool bIsRepeat = false;
};

class FKeyEvent : public FInputEvent
{
public:
	FKeyEvent() = default;
	// Both codes may be left out and are then 0, so a reader of GetCharacter or GetKeyCode must
	// take 0 as possibly not supplied.
	FKeyEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, int32 InUserIndex, bool bInIsRepeat, uint32 InCharacterCode = 0,
		uint32 InKeyCode = 0)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Key(InKey), CharacterCode(InCharacterCode), KeyCode(InKeyCode)
	{
	}
	const FKey& GetKey() const { return Key; }
	uint32 GetCharacter() const { return CharacterCode; }
	uint32 GetKeyCode() const { return KeyCode; }

private:
	FKey Key;
	uint32 CharacterCode = 0;
	uint32 KeyCode = 0;
};

// A character the keyboard layout made of a key press (or a text input
// method): one UTF-16 code unit.
class FCharacterEvent : public FInputEvent
{
public:
	FCharacterEvent() = default;
	// The user index arrives unsigned and is cast, because FInputEvent stores it signed.
	FCharacterEvent(TCHAR InCharacter, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
		: FInputEvent(InModifierKeys, static_cast<int32>(InUserIndex), bInIsRepeat), Character(InCharacter)
	{
	}
	TCHAR GetCharacter() const { return Character; }

private:
	TCHAR Character = 0;
};

// A motion-sensor reading. Stand-in: no device reports motion.
class FMotionEvent : public FInputEvent
{
};

// A key event with an amount: GetKey tells which control moved and GetAnalogValue how far. The
// value is stored as given, with no clamping or dead zone applied here.
class FAnalogInputEvent : public FKeyEvent
{
public:
	FAnalogInputEvent() = default;
	FAnalogInputEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, int32 InUserIndex, bool bInIsRepeat, uint32 InCharacterCode,
		uint32 InKeyCode, float InAnalogValue)
		: FKeyEvent(InKey, InModifierKeys, InUserIndex, bInIsRepeat, InCharacterCode, InKeyCode), AnalogValue(InAnalogValue)
	{
	}
	float GetAnalogValue() const { return AnalogValue; }

private:
	float AnalogValue = 0.0f;
};

// A mouse or touch event. Touch pointers are numbered from 0; the mouse is
// the cursor's pointer index.
class FPointerEvent : public FInputEvent
{
public:
	// The default of PointerIndex, which the mouse constructor leaves untouched. A touch
	// constructor takes any index, so IsTouchEvent, not the index, is what tells touch from mouse.
	static constexpr uint32 CursorPointerIndex = 10;

	FPointerEvent() = default;
	// A mouse event.
	FPointerEvent(const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition, const FKey& InEffectingButton,
		float InWheelDelta = 0.0f, const FModifierKeysState& InModifierKeys = FModifierKeysState())
		: FInputEvent(InModifierKeys, 0, false), ScreenSpacePosition(InScreenSpacePosition),
		  LastScreenSpacePosition(InLastScreenSpacePosition), EffectingButton(InEffectingButton), WheelDelta(InWheelDelta)
	{
	}
	// A touch event of finger PointerIndex.
	FPointerEvent(uint32 InUserIndex, uint32 InPointerIndex, const FVector2D& InScreenSpacePosition,
		const FVector2D& InLastScreenSpacePosition, bool bPressLeftMouseButton, const FModifierKeysState& InModifierKeys = FModifierKeysState())
		: FInputEvent(InModifierKeys, static_cast<int32>(InUserIndex), false), ScreenSpacePosition(InScreenSpacePosition),
		  LastScreenSpacePosition(InLastScreenSpacePosition), EffectingButton(bPressLeftMouseButton ? EKeys::LeftMouseButton : EKeys::Invalid),
		  PointerIndex(InPointerIndex), bIsTouchEvent(true)
	{
	}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
	// Movement since the last position, in screen space: from (100, 50) to (130, 40) it is (30,
	// -10). It is zero when both positions are equal, as in a default event.
	FVector2D GetCursorDelta() const { return ScreenSpacePosition - LastScreenSpacePosition; }
	const FKey& GetEffectingButton() const { return EffectingButton; }
	float GetWheelDelta() const { return WheelDelta; }
	uint32 GetPointerIndex() const { return PointerIndex; }
	bool IsTouchEvent() const { return bIsTouchEvent; }
	// Compares with the one button this event carries, not with a set of held buttons. A touch
	// built with bPressLeftMouseButton true answers true for the left mouse button; one built with
	// false carries EKeys::Invalid.
	bool IsMouseButtonDown(const FKey& Button) const { return EffectingButton == Button; }

private:
	FVector2D ScreenSpacePosition = FVector2D::ZeroVector;
	FVector2D LastScreenSpacePosition = FVector2D::ZeroVector;
	FKey EffectingButton;
	float WheelDelta = 0.0f;
	uint32 PointerIndex = CursorPointerIndex;
	bool bIsTouchEvent = false;
};

// Not an FInputEvent: a focus change has no modifiers or repeat flag, and its user index is
// unsigned and read through GetUser rather than GetUserIndex.
class FFocusEvent
{
public:
	FFocusEvent() = default;
	// Explicit, so a bare EFocusCause does not turn into an event by itself; the user defaults to
	// 0.
	explicit FFocusEvent(EFocusCause InCause, uint32 InUserIndex = 0) : Cause(InCause), UserIndex(InUserIndex) {}
	EFocusCause GetCause() const { return Cause; }
	uint32 GetUser() const { return UserIndex; }

private:
	EFocusCause Cause = EFocusCause::SetDirectly;
	uint32 UserIndex = 0;
};
