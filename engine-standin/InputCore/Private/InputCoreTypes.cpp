/*
 * Answers what a key is from its name alone: whether it is known, which device groups it belongs
 * to and how it is shown to the player. One constant table holds these facts, and a key carries
 * only its name, so the FKey queries shown here look the name up again through FindDetails. The
 * listing of all keys walks the same table. The EKeys constants at the end are built from names
 * that must match rows of the table, otherwise they would exist but count as invalid. Nothing here
 * changes after start-up.
 */
#include "InputCoreTypes.h"

namespace
{
	// Each flag but Keyboard has a bit of its own, so a row can combine them: a mouse axis is
	// Mouse | Analog = 2 | 8 = 10. A new flag needs the next free bit, 32, and the sum must still
	// fit in the uint8 of FKeyDetails.
	enum EKeyFlags : uint8
	{
		// Zero means that no other flag applies, so HasFlag with Keyboard is false for every key.
		// A plain keyboard key can only be told by the absence of the other bits.
		Keyboard = 0,
		Gamepad = 1,
		Mouse = 2,
		Touch = 4,
		Analog = 8,
		// Set instead of any device bit: the Shift, Control, Alt and Command rows carry this flag
		// alone. The lock keys, such as CapsLock, are plain Keyboard rows.
		Modifier = 16,
	};

	// One row of the table. The rows are filled by position, so a new field or a changed order of
	// fields must be carried through all of them.
	struct FKeyDetails
	{
		// The identity of the key, compared with FKey's name. It must be unique, since the search
		// stops at the first match and a later duplicate would never be found.
		const TCHAR* Name;
		uint8 Flags;
		// Always set, because GetDisplayName falls back to it without a check. It is not unique:
		// the keyboard key A and Gamepad_FaceButton_Bottom are both shown as "A", so a key can't
		// be found from its short name.
		const TCHAR* ShortName;
		const TCHAR* LongName; // null: the short name
	};

	// The order of the rows is the order in which GetAllKeys lists the keys, so moving a row
	// changes that list but no lookup. The rows hold only literals and constant flags, so the
	// table is ready before any constructor of a global object runs.
	const FKeyDetails KeyTable[] = {
		{ TEXT("BackSpace"), Keyboard, TEXT("Backspace"), nullptr },
		{ TEXT("Tab"), Keyboard, TEXT("Tab"), nullptr },
		{ TEXT("Enter"), Keyboard, TEXT("Enter"), nullptr },
		{ TEXT("Pause"), Keyboard, TEXT("Pause"), nullptr },
		{ TEXT("CapsLock"), Keyboard, TEXT("Caps Lock"), nullptr },
		{ TEXT("Escape"), Keyboard, TEXT("Esc"), TEXT("Escape") },
		{ TEXT("SpaceBar"), Keyboard, TEXT("Space"), TEXT("Space Bar") },
		{ TEXT("PageUp"), Keyboard, TEXT("Page Up"), nullptr },
		{ TEXT("PageDown"), Keyboard, TEXT("Page Down"), nullptr },
		{ TEXT("End"), Keyboard, TEXT("End"), nullptr },
		{ TEXT("Home"), Keyboard, TEXT("Home"), nullptr },
		{ TEXT("Left"), Keyboard, TEXT("Left"), nullptr },
		{ TEXT("Up"), Keyboard, TEXT("Up"), nullptr },
		{ TEXT("Right"), Keyboard, TEXT("Right"), nullptr },
		{ TEXT("Down"), Keyboard, TEXT("Down"), nullptr },
		{ TEXT("Insert"), Keyboard, TEXT("Ins"), TEXT("Insert") },
		{ TEXT("Delete"), Keyboard, TEXT("Del"), TEXT("Delete") },
		{ TEXT("Zero"), Keyboard, TEXT("0"), nullptr },
		{ TEXT("One"), Keyboard, TEXT("1"), nullptr },
		{ TEXT("Two"), Keyboard, TEXT("2"), nullptr },
		{ TEXT("Three"), Keyboard, TEXT("3"), nullptr },
		{ TEXT("Four"), Keyboard, TEXT("4"), nullptr },
		{ TEXT("Five"), Keyboard, TEXT("5"), nullptr },
		{ TEXT("Six"), Keyboard, TEXT("6"), nullptr },
		{ TEXT("Seven"), Keyboard, TEXT("7"), nullptr },
		{ TEXT("Eight"), Keyboard, TEXT("8"), nullptr },
		{ TEXT("Nine"), Keyboard, TEXT("9"), nullptr },
		{ TEXT("A"), Keyboard, TEXT("A"), nullptr },
		{ TEXT("B"), Keyboard, TEXT("B"), nullptr },
		{ TEXT("C"), Keyboard, TEXT("C"), nullptr },
		{ TEXT("D"), Keyboard, TEXT("D"), nullptr },
		{ TEXT("E"), Keyboard, TEXT("E"), nullptr },
		{ TEXT("F"), Keyboard, TEXT("F"), nullptr },
		{ TEXT("G"), Keyboard, TEXT("G"), nullptr },
		{ TEXT("H"), Keyboard, TEXT("H"), nullptr },
		{ TEXT("I"), Keyboard, TEXT("I"), nullptr },
		{ TEXT("J"), Keyboard, TEXT("J"), nullptr },
		{ TEXT("K"), Keyboard, TEXT("K"), nullptr },
		{ TEXT("L"), Keyboard, TEXT("L"), nullptr },
		{ TEXT("M"), Keyboard, TEXT("M"), nullptr },
		{ TEXT("N"), Keyboard, TEXT("N"), nullptr },
		{ TEXT("O"), Keyboard, TEXT("O"), nullptr },
		{ TEXT("P"), Keyboard, TEXT("P"), nullptr },
		{ TEXT("Q"), Keyboard, TEXT("Q"), nullptr },
		{ TEXT("R"), Keyboard, TEXT("R"), nullptr },
		{ TEXT("S"), Keyboard, TEXT("S"), nullptr },
		{ TEXT("T"), Keyboard, TEXT("T"), nullptr },
		{ TEXT("U"), Keyboard, TEXT("U"), nullptr },
		{ TEXT("V"), Keyboard, TEXT("V"), nullptr },
		{ TEXT("W"), Keyboard, TEXT("W"), nullptr },
		{ TEXT("X"), Keyboard, TEXT("X"), nullptr },
		{ TEXT("Y"), Keyboard, TEXT("Y"), nullptr },
		{ TEXT("Z"), Keyboard, TEXT("Z"), nullptr },
		{ TEXT("NumPadZero"), Keyboard, TEXT("Num 0"), nullptr },
		{ TEXT("NumPadOne"), Keyboard, TEXT("Num 1"), nullptr },
		{ TEXT("NumPadTwo"), Keyboard, TEXT("Num 2"), nullptr },
		{ TEXT("NumPadThree"), Keyboard, TEXT("Num 3"), nullptr },
		{ TEXT("NumPadFour"), Keyboard, TEXT("Num 4"), nullptr },
		{ TEXT("NumPadFive"), Keyboard, TEXT("Num 5"), nullptr },
		{ TEXT("NumPadSix"), Keyboard, TEXT("Num 6"), nullptr },
		{ TEXT("NumPadSeven"), Keyboard, TEXT("Num 7"), nullptr },
		{ TEXT("NumPadEight"), Keyboard, TEXT("Num 8"), nullptr },
		{ TEXT("NumPadNine"), Keyboard, TEXT("Num 9"), nullptr },
		{ TEXT("Multiply"), Keyboard, TEXT("Num *"), nullptr },
		{ TEXT("Add"), Keyboard, TEXT("Num +"), nullptr },
		{ TEXT("Subtract"), Keyboard, TEXT("Num -"), nullptr },
		{ TEXT("Decimal"), Keyboard, TEXT("Num ."), nullptr },
		{ TEXT("Divide"), Keyboard, TEXT("Num /"), nullptr },
		{ TEXT("F1"), Keyboard, TEXT("F1"), nullptr },
		{ TEXT("F2"), Keyboard, TEXT("F2"), nullptr },
		{ TEXT("F3"), Keyboard, TEXT("F3"), nullptr },
		{ TEXT("F4"), Keyboard, TEXT("F4"), nullptr },
		{ TEXT("F5"), Keyboard, TEXT("F5"), nullptr },
		{ TEXT("F6"), Keyboard, TEXT("F6"), nullptr },
		{ TEXT("F7"), Keyboard, TEXT("F7"), nullptr },
		{ TEXT("F8"), Keyboard, TEXT("F8"), nullptr },
		{ TEXT("F9"), Keyboard, TEXT("F9"), nullptr },
		{ TEXT("F10"), Keyboard, TEXT("F10"), nullptr },
		{ TEXT("F11"), Keyboard, TEXT("F11"), nullptr },
		{ TEXT("F12"), Keyboard, TEXT("F12"), nullptr },
		{ TEXT("NumLock"), Keyboard, TEXT("Num Lock"), nullptr },
		{ TEXT("ScrollLock"), Keyboard, TEXT("Scroll Lock"), nullptr },
		{ TEXT("LeftShift"), Modifier, TEXT("Left Shift"), nullptr },
		{ TEXT("RightShift"), Modifier, TEXT("Right Shift"), nullptr },
		{ TEXT("LeftControl"), Modifier, TEXT("Left Ctrl"), nullptr },
		{ TEXT("RightControl"), Modifier, TEXT("Right Ctrl"), nullptr },
		{ TEXT("LeftAlt"), Modifier, TEXT("Left Alt"), nullptr },
		{ TEXT("RightAlt"), Modifier, TEXT("Right Alt"), nullptr },
		{ TEXT("LeftCommand"), Modifier, TEXT("Left Cmd"), nullptr },
		{ TEXT("RightCommand"), Modifier, TEXT("Right Cmd"), nullptr },
		{ TEXT("Semicolon"), Keyboard, TEXT(";"), TEXT("Semicolon") },
		{ TEXT("Equals"), Keyboard, TEXT("="), TEXT("Equals") },
		{ TEXT("Comma"), Keyboard, TEXT(","), TEXT("Comma") },
		{ TEXT("Hyphen"), Keyboard, TEXT("-"), TEXT("Hyphen") },
		{ TEXT("Underscore"), Keyboard, TEXT("_"), TEXT("Underscore") },
		{ TEXT("Period"), Keyboard, TEXT("."), TEXT("Period") },
		{ TEXT("Slash"), Keyboard, TEXT("/"), TEXT("Slash") },
		{ TEXT("Tilde"), Keyboard, TEXT("`"), TEXT("Tilde") },
		{ TEXT("LeftBracket"), Keyboard, TEXT("["), TEXT("Left Bracket") },
		{ TEXT("Backslash"), Keyboard, TEXT("\\"), TEXT("Backslash") },
		{ TEXT("RightBracket"), Keyboard, TEXT("]"), TEXT("Right Bracket") },
		{ TEXT("Apostrophe"), Keyboard, TEXT("'"), TEXT("Apostrophe") },

		{ TEXT("LeftMouseButton"), Mouse, TEXT("LMB"), TEXT("Left Mouse Button") },
		{ TEXT("RightMouseButton"), Mouse, TEXT("RMB"), TEXT("Right Mouse Button") },
		{ TEXT("MiddleMouseButton"), Mouse, TEXT("MMB"), TEXT("Middle Mouse Button") },
		{ TEXT("ThumbMouseButton"), Mouse, TEXT("Mouse 4"), nullptr },
		{ TEXT("ThumbMouseButton2"), Mouse, TEXT("Mouse 5"), nullptr },
		{ TEXT("MouseScrollUp"), Mouse, TEXT("Wheel Up"), TEXT("Mouse Wheel Up") },
		{ TEXT("MouseScrollDown"), Mouse, TEXT("Wheel Down"), TEXT("Mouse Wheel Down") },
		{ TEXT("MouseX"), Mouse | Analog, TEXT("Mouse X"), nullptr },
		{ TEXT("MouseY"), Mouse | Analog, TEXT("Mouse Y"), nullptr },
		{ TEXT("MouseWheelAxis"), Mouse | Analog, TEXT("Mouse Wheel"), TEXT("Mouse Wheel Axis") },

		{ TEXT("Gamepad_LeftX"), Gamepad | Analog, TEXT("LS X"), TEXT("Gamepad Left Thumbstick X-Axis") },
		{ TEXT("Gamepad_LeftY"), Gamepad | Analog, TEXT("LS Y"), TEXT("Gamepad Left Thumbstick Y-Axis") },
		{ TEXT("Gamepad_RightX"), Gamepad | Analog, TEXT("RS X"), TEXT("Gamepad Right Thumbstick X-Axis") },
		{ TEXT("Gamepad_RightY"), Gamepad | Analog, TEXT("RS Y"), TEXT("Gamepad Right Thumbstick Y-Axis") },
		{ TEXT("Gamepad_LeftTriggerAxis"), Gamepad | Analog, TEXT("LT"), TEXT("Gamepad Left Trigger Axis") },
		{ TEXT("Gamepad_RightTriggerAxis"), Gamepad | Analog, TEXT("RT"), TEXT("Gamepad Right Trigger Axis") },
		{ TEXT("Gamepad_LeftThumbstick"), Gamepad, TEXT("LS"), TEXT("Gamepad Left Thumbstick Button") },
		{ TEXT("Gamepad_RightThumbstick"), Gamepad, TEXT("RS"), TEXT("Gamepad Right Thumbstick Button") },
		{ TEXT("Gamepad_Special_Left"), Gamepad, TEXT("Back"), TEXT("Gamepad Special Left") },
		{ TEXT("Gamepad_Special_Right"), Gamepad, TEXT("Start"), TEXT("Gamepad Special Right") },
		{ TEXT("Gamepad_FaceButton_Bottom"), Gamepad, TEXT("A"), TEXT("Gamepad Face Button Bottom") },
		{ TEXT("Gamepad_FaceButton_Right"), Gamepad, TEXT("B"), TEXT("Gamepad Face Button Right") },
		{ TEXT("Gamepad_FaceButton_Left"), Gamepad, TEXT("X"), TEXT("Gamepad Face Button Left") },
		{ TEXT("Gamepad_FaceButton_Top"), Gamepad, TEXT("Y"), TEXT("Gamepad Face Button Top") },
		{ TEXT("Gamepad_LeftShoulder"), Gamepad, TEXT("LB"), TEXT("Gamepad Left Shoulder") },
		{ TEXT("Gamepad_RightShoulder"), Gamepad, TEXT("RB"), TEXT("Gamepad Right Shoulder") },
		{ TEXT("Gamepad_LeftTrigger"), Gamepad, TEXT("LT Button"), TEXT("Gamepad Left Trigger") },
		{ TEXT("Gamepad_RightTrigger"), Gamepad, TEXT("RT Button"), TEXT("Gamepad Right Trigger") },
		{ TEXT("Gamepad_DPad_Up"), Gamepad, TEXT("D-Pad Up"), nullptr },
		{ TEXT("Gamepad_DPad_Down"), Gamepad, TEXT("D-Pad Down"), nullptr },
		{ TEXT("Gamepad_DPad_Right"), Gamepad, TEXT("D-Pad Right"), nullptr },
		{ TEXT("Gamepad_DPad_Left"), Gamepad, TEXT("D-Pad Left"), nullptr },
		{ TEXT("Gamepad_LeftStick_Up"), Gamepad, TEXT("LS Up"), nullptr },
		{ TEXT("Gamepad_LeftStick_Down"), Gamepad, TEXT("LS Down"), nullptr },
		{ TEXT("Gamepad_LeftStick_Right"), Gamepad, TEXT("LS Right"), nullptr },
		{ TEXT("Gamepad_LeftStick_Left"), Gamepad, TEXT("LS Left"), nullptr },
		{ TEXT("Gamepad_RightStick_Up"), Gamepad, TEXT("RS Up"), nullptr },
		{ TEXT("Gamepad_RightStick_Down"), Gamepad, TEXT("RS Down"), nullptr },
		{ TEXT("Gamepad_RightStick_Right"), Gamepad, TEXT("RS Right"), nullptr },
		{ TEXT("Gamepad_RightStick_Left"), Gamepad, TEXT("RS Left"), nullptr },

		{ TEXT("Touch1"), Touch, TEXT("Touch 1"), nullptr },
		{ TEXT("Touch2"), Touch, TEXT("Touch 2"), nullptr },
		{ TEXT("Touch3"), Touch, TEXT("Touch 3"), nullptr },
		{ TEXT("Touch4"), Touch, TEXT("Touch 4"), nullptr },
		{ TEXT("Touch5"), Touch, TEXT("Touch 5"), nullptr },
		{ TEXT("Touch6"), Touch, TEXT("Touch 6"), nullptr },
		{ TEXT("Touch7"), Touch, TEXT("Touch 7"), nullptr },
		{ TEXT("Touch8"), Touch, TEXT("Touch 8"), nullptr },
		{ TEXT("Touch9"), Touch, TEXT("Touch 9"), nullptr },
		{ TEXT("Touch10"), Touch, TEXT("Touch 10"), nullptr },
	};

	// Returns the row of the name, or null when there is none. The pointer leads into the constant
	// table, so it stays valid for the whole run and the caller frees nothing. The search is
	// linear, and an unknown name costs a walk over the full table.
	const FKeyDetails* FindDetails(const FName& Name)
	{
		// A key without a name can't match a row, so the walk is skipped.
		if (Name.IsNone())
		{
			return nullptr;
		}
		for (const FKeyDetails& Details : KeyTable)
		{
			// The row stores plain text, so an FName is made from it for each comparison, and
			// equality follows FName's own rules.
			if (Name == FName(Details.Name))
			{
				return &Details;
			}
		}
		return nullptr;
	}

	// The shared test behind the Is... queries below. An unknown key has no flags, so it answers
	// false to each of them instead of failing.
	bool HasFlag(const FName& Name, uint8 Flag)
	{
		const FKeyDetails* Details = FindDetails(Name);
		// The null check must come first, as it guards the read of Flags. For Gamepad_LeftX the
		// flags are 1 | 8 = 9: testing Analog gives 9 & 8 = 8, so true, while testing Mouse gives
		// 9 & 2 = 0, so false.
		return Details && (Details->Flags & Flag) != 0;
	}
}

// A key is valid exactly when the table has a row for it. FYelkStandinInput::PressKey and SetAxis
// ignore keys that fail this test, so a key must get its row before it can be pressed or moved
// through them.
bool FKey::IsValid() const
{
	return FindDetails(KeyName) != nullptr;
}

FString FKey::ToString() const
{
	const FKeyDetails* Details = FindDetails(KeyName);
	// An unknown key still gives its raw name, so the text can show which name was not recognised.
	return Details ? FString(Details->Name) : KeyName.ToString();
}

bool FKey::IsGamepadKey() const { return HasFlag(KeyName, Gamepad); }
// Also true for the mouse axes: MouseX, MouseY and MouseWheelAxis carry the Mouse bit beside
// Analog. A caller that wants buttons only must rule out IsAnalog as well.
bool FKey::IsMouseButton() const { return HasFlag(KeyName, Mouse); }
bool FKey::IsTouch() const { return HasFlag(KeyName, Touch); }
// The triggers have two keys each: Gamepad_LeftTriggerAxis is analog, Gamepad_LeftTrigger is the
// button. The stick directions, such as Gamepad_LeftStick_Up, are buttons too.
bool FKey::IsAnalog() const { return HasFlag(KeyName, Analog); }
bool FKey::IsModifierKey() const { return HasFlag(KeyName, Modifier); }

FText FKey::GetDisplayName(bool bLongDisplayName) const
{
	const FKeyDetails* Details = FindDetails(KeyName);
	if (!Details)
	{
		return FText::FromString(KeyName.ToString());
	}
	// The long name is used only when it is asked for and the row has one. Escape gives "Escape"
	// when long and "Esc" when short; Tab has no long name, so it gives "Tab" both ways.
	const TCHAR* Shown = (bLongDisplayName && Details->LongName) ? Details->LongName : Details->ShortName;
	return FText::FromString(FString(Shown));
}

void EKeys::GetAllKeys(TArray<FKey>& OutKeys)
{
	// Whatever the caller's array held is dropped, so the result is the table alone and repeated
	// calls don't pile up keys.
	OutKeys.Reset();
	for (const FKeyDetails& Details : KeyTable)
	{
		// Keys are made from the rows, not from the EKeys constants, so keys without a constant
		// defined below, such as NumPadZero, are listed too.
		OutKeys.Add(FKey(Details.Name));
	}
}

// Made without a name argument and outside the macro, which would have given it the name
// "Invalid".
const FKey EKeys::Invalid;

// The # operator turns the identifier into the key's name, so the two can't drift apart:
// YELK_DEFINE_KEY(SpaceBar) becomes const FKey EKeys::SpaceBar(TEXT("SpaceBar")). The spelling
// must therefore equal the Name of a table row.
#define YELK_DEFINE_KEY(Name) const FKey EKeys::Name(TEXT(#Name));
// Only some of the table's keys get a constant here; the others are reached by name. A new
// constant needs its declaration in EKeys as well as a line here, and a row in the table to be
// valid.
YELK_DEFINE_KEY(SpaceBar) YELK_DEFINE_KEY(Enter) YELK_DEFINE_KEY(Escape) YELK_DEFINE_KEY(Tab) YELK_DEFINE_KEY(BackSpace)
YELK_DEFINE_KEY(Insert) YELK_DEFINE_KEY(Delete) YELK_DEFINE_KEY(Home) YELK_DEFINE_KEY(End) YELK_DEFINE_KEY(PageUp)
YELK_DEFINE_KEY(PageDown)
YELK_DEFINE_KEY(Left) YELK_DEFINE_KEY(Up) YELK_DEFINE_KEY(Right) YELK_DEFINE_KEY(Down)
YELK_DEFINE_KEY(LeftShift) YELK_DEFINE_KEY(RightShift) YELK_DEFINE_KEY(LeftControl) YELK_DEFINE_KEY(RightControl)
YELK_DEFINE_KEY(LeftAlt) YELK_DEFINE_KEY(RightAlt)
YELK_DEFINE_KEY(A) YELK_DEFINE_KEY(C) YELK_DEFINE_KEY(D) YELK_DEFINE_KEY(F) YELK_DEFINE_KEY(M) YELK_DEFINE_KEY(N) YELK_DEFINE_KEY(O) YELK_DEFINE_KEY(P)
YELK_DEFINE_KEY(R) YELK_DEFINE_KEY(S) YELK_DEFINE_KEY(T) YELK_DEFINE_KEY(V) YELK_DEFINE_KEY(W) YELK_DEFINE_KEY(Z)
YELK_DEFINE_KEY(Seven) YELK_DEFINE_KEY(Semicolon)
YELK_DEFINE_KEY(F1) YELK_DEFINE_KEY(F2) YELK_DEFINE_KEY(F3) YELK_DEFINE_KEY(F4) YELK_DEFINE_KEY(F5) YELK_DEFINE_KEY(F6)
YELK_DEFINE_KEY(F7) YELK_DEFINE_KEY(F8) YELK_DEFINE_KEY(F9) YELK_DEFINE_KEY(F10)
YELK_DEFINE_KEY(LeftMouseButton) YELK_DEFINE_KEY(RightMouseButton) YELK_DEFINE_KEY(MouseScrollUp)
YELK_DEFINE_KEY(MouseScrollDown) YELK_DEFINE_KEY(MouseX) YELK_DEFINE_KEY(MouseY)
YELK_DEFINE_KEY(Gamepad_LeftX) YELK_DEFINE_KEY(Gamepad_LeftY) YELK_DEFINE_KEY(Gamepad_RightX) YELK_DEFINE_KEY(Gamepad_RightY)
YELK_DEFINE_KEY(Gamepad_LeftTriggerAxis) YELK_DEFINE_KEY(Gamepad_RightTriggerAxis) YELK_DEFINE_KEY(Gamepad_LeftTrigger)
YELK_DEFINE_KEY(Gamepad_RightTrigger)
YELK_DEFINE_KEY(Gamepad_LeftShoulder) YELK_DEFINE_KEY(Gamepad_RightShoulder) YELK_DEFINE_KEY(Gamepad_LeftThumbstick)
YELK_DEFINE_KEY(Gamepad_RightThumbstick)
YELK_DEFINE_KEY(Gamepad_Special_Left) YELK_DEFINE_KEY(Gamepad_Special_Right)
YELK_DEFINE_KEY(Gamepad_FaceButton_Bottom) YELK_DEFINE_KEY(Gamepad_FaceButton_Right) YELK_DEFINE_KEY(Gamepad_FaceButton_Left)
YELK_DEFINE_KEY(Gamepad_FaceButton_Top)
YELK_DEFINE_KEY(Gamepad_DPad_Up) YELK_DEFINE_KEY(Gamepad_DPad_Down) YELK_DEFINE_KEY(Gamepad_DPad_Left)
YELK_DEFINE_KEY(Gamepad_DPad_Right)
YELK_DEFINE_KEY(Gamepad_LeftStick_Up) YELK_DEFINE_KEY(Gamepad_LeftStick_Down) YELK_DEFINE_KEY(Gamepad_LeftStick_Left)
YELK_DEFINE_KEY(Gamepad_LeftStick_Right)
YELK_DEFINE_KEY(Touch1) YELK_DEFINE_KEY(Touch2)
#undef YELK_DEFINE_KEY
