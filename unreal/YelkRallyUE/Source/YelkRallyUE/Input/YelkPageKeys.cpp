/*
 * Turns a key into a page's command by searching small fixed tables, so one key can mean different
 * things on different pages: D is Drive on the menu and Right on the language grid. GetPageCommand
 * picks the tables for the page and returns the first command found, or None. Some tables are
 * shared by several pages, others belong to one. The capture functions at the end sort keys for a
 * waiting binding slot instead, and nothing here keeps state between calls.
 */
#include "Input/YelkPageKeys.h"

#include "Input/Events.h"

namespace
{
	struct FPageKey
	{
		// An engine key name; Find makes an FKey of it at lookup, so a misspelt name simply never
		// matches.
		const TCHAR* Name;
		EYelkPageCommand Command;
	};

	using C = EYelkPageCommand;

	// The arrows, the d-pad and the left stick: every page's directions.
	const FPageKey Directions[] = {
		{ TEXT("Up"), C::Up },
		{ TEXT("Gamepad_DPad_Up"), C::Up },
		{ TEXT("Gamepad_LeftStick_Up"), C::Up },
		{ TEXT("Down"), C::Down },
		{ TEXT("Gamepad_DPad_Down"), C::Down },
		{ TEXT("Gamepad_LeftStick_Down"), C::Down },
		{ TEXT("Left"), C::Left },
		{ TEXT("Gamepad_DPad_Left"), C::Left },
		{ TEXT("Gamepad_LeftStick_Left"), C::Left },
		{ TEXT("Right"), C::Right },
		{ TEXT("Gamepad_DPad_Right"), C::Right },
		{ TEXT("Gamepad_LeftStick_Right"), C::Right },
	};
	const FPageKey AcceptKeys[] = { { TEXT("Enter"), C::Accept }, { TEXT("SpaceBar"), C::Accept }, { TEXT("Gamepad_FaceButton_Bottom"), C::Accept } };
	// Also the whole table of the controls and online pages, so Escape and pad B are the only
	// commands there.
	const FPageKey BackKeys[] = { { TEXT("Escape"), C::Back }, { TEXT("Gamepad_FaceButton_Right"), C::Back } };

	const FPageKey MenuKeys[] = {
		{ TEXT("Tab"), C::Next },
		{ TEXT("Gamepad_LeftShoulder"), C::PrevTab },
		{ TEXT("Gamepad_RightShoulder"), C::NextTab },
		{ TEXT("Gamepad_Special_Right"), C::Resume },
		// The main page's letters follow its row order.
		{ TEXT("D"), C::Drive },
		{ TEXT("C"), C::Car },
		{ TEXT("T"), C::Track },
		{ TEXT("O"), C::Options },
		{ TEXT("N"), C::Online },
	};

	// Complete by itself, since the selector's lookup searches no shared table; a change to
	// Directions or AcceptKeys does not reach it.
	const FPageKey SelectorKeys[] = {
		{ TEXT("Left"), C::Left },
		{ TEXT("Gamepad_DPad_Left"), C::Left },
		{ TEXT("Gamepad_LeftStick_Left"), C::Left },
		{ TEXT("Right"), C::Right },
		{ TEXT("Gamepad_DPad_Right"), C::Right },
		{ TEXT("Gamepad_LeftStick_Right"), C::Right },
		{ TEXT("Up"), C::Up },
		{ TEXT("Gamepad_DPad_Up"), C::Up },
		{ TEXT("Gamepad_LeftStick_Up"), C::Up },
		{ TEXT("Down"), C::Down },
		{ TEXT("Gamepad_DPad_Down"), C::Down },
		{ TEXT("Gamepad_LeftStick_Down"), C::Down },
		{ TEXT("Enter"), C::Accept },
		{ TEXT("SpaceBar"), C::Accept },
		{ TEXT("Gamepad_FaceButton_Bottom"), C::Accept },
		{ TEXT("Escape"), C::Back },
		{ TEXT("BackSpace"), C::Back },
		{ TEXT("Gamepad_FaceButton_Right"), C::Back },
		{ TEXT("Gamepad_Special_Left"), C::Back },
		{ TEXT("I"), C::Info },
		{ TEXT("Gamepad_FaceButton_Top"), C::Info },
		{ TEXT("PageUp"), C::PageUp },
		{ TEXT("Gamepad_LeftTrigger"), C::PageUp },
		{ TEXT("PageDown"), C::PageDown },
		{ TEXT("Gamepad_RightTrigger"), C::PageDown },
		{ TEXT("Home"), C::Home },
		{ TEXT("End"), C::End },
		{ TEXT("Gamepad_LeftShoulder"), C::PrevGroup },
		{ TEXT("Gamepad_RightShoulder"), C::NextGroup },
		{ TEXT("C"), C::NextGroup },
	};
	// Both arrays run in the same order, because the index is the digit reported: Three and
	// NumPadThree both give 2.
	const TCHAR* const Digits[] = { TEXT("One"), TEXT("Two"), TEXT("Three"), TEXT("Four"), TEXT("Five"), TEXT("Six"), TEXT("Seven") };
	const TCHAR* const PadDigits[] = { TEXT("NumPadOne"), TEXT("NumPadTwo"), TEXT("NumPadThree"), TEXT("NumPadFour"), TEXT("NumPadFive"),
		TEXT("NumPadSix"), TEXT("NumPadSeven") };

	// Pad Y is PaintLook here but Info in SelectorKeys, so the answer depends on which of the two
	// tables is asked.
	const FPageKey CarSelectKeys[] = {
		{ TEXT("W"), C::WheelLook },
		{ TEXT("Gamepad_FaceButton_Left"), C::WheelLook },
		{ TEXT("F"), C::PaintLook },
		{ TEXT("Gamepad_FaceButton_Top"), C::PaintLook },
		{ TEXT("G"), C::Gear },
		{ TEXT("Gamepad_LeftThumbstick"), C::Gear },
	};

	// The language grid also moves with W, A, S and D.
	const FPageKey LanguageGridKeys[] = {
		{ TEXT("W"), C::Up },
		{ TEXT("S"), C::Down },
		{ TEXT("A"), C::Left },
		{ TEXT("D"), C::Right },
		{ TEXT("Tab"), C::Next },
		{ TEXT("Home"), C::First },
		{ TEXT("PageUp"), C::First },
		{ TEXT("End"), C::Last },
		{ TEXT("PageDown"), C::Last },
	};

	// The debug panel: Enter and pad A act (not Space: the game's handbrake).
	const FPageKey DebugPanelKeys[] = {
		{ TEXT("Enter"), C::Accept },
		{ TEXT("Gamepad_FaceButton_Bottom"), C::Accept },
		{ TEXT("Tab"), C::Next },
	};

	// Letters, Enter and pad B have no command here and come back as None.
	const FPageKey ChatKeys[] = { { TEXT("Escape"), C::Back } };

	template <int32 N>
	EYelkPageCommand Find(const FKey& Key, const FPageKey (&Table)[N])
	{
		for (const FPageKey& Entry : Table)
		{
			if (Key == FKey(FName(Entry.Name)))
			{
				return Entry.Command;
			}
		}
		return C::None;
	}

	// F followed by a digit: the function keys.
	bool IsFunctionKey(const FKey& Key)
	{
		// Needs a digit right after the F: F5 passes, while the letter key F is too short and Five
		// has no digit second.
		const FString Name = Key.GetFName().ToString();
		return Name.Len() >= 2 && Name[0] == TEXT('F') && Name[1] >= TEXT('0') && Name[1] <= TEXT('9');
	}

	// Commands are tried before digits. OutDigit is written only for a digit, so on other keys the
	// caller's value stays.
	EYelkPageCommand FindSelectorKey(const FKey& Key, int32* OutDigit)
	{
		const EYelkPageCommand Command = Find(Key, SelectorKeys);
		if (Command != C::None)
		{
			return Command;
		}
		for (int32 Index = 0; Index < 7; ++Index)
		{
			if (Key == FKey(FName(Digits[Index])) || Key == FKey(FName(PadDigits[Index])))
			{
				if (OutDigit != nullptr)
				{
					*OutDigit = Index;
				}
				return C::Digit;
			}
		}
		return C::None;
	}

	// The first table of the list that knows the key.
	EYelkPageCommand FindFirst(std::initializer_list<EYelkPageCommand> Found)
	{
		// The list holds results, so every table has been searched by the time this runs. No key
		// stands in two of the tables combined for a page, so their order changes no answer as
		// they are now.
		for (const EYelkPageCommand Command : Found)
		{
			if (Command != C::None)
			{
				return Command;
			}
		}
		return C::None;
	}
}

EYelkPageCommand GetPageCommand(const FKey& Key, EYelkPageKeys Page, int32* OutDigit)
{
	switch (Page)
	{
	case EYelkPageKeys::Menu:
		// Function keys are caught before the tables; the letter F is not one and comes out as
		// None on the menu.
		if (IsFunctionKey(Key))
		{
			return C::FunctionKey;
		}
		return FindFirst({ Find(Key, Directions), Find(Key, AcceptKeys), Find(Key, BackKeys), Find(Key, MenuKeys) });
	case EYelkPageKeys::Selector:
		return FindSelectorKey(Key, OutDigit);
	case EYelkPageKeys::CarSelect:
		return Find(Key, CarSelectKeys);
	case EYelkPageKeys::LanguageGrid:
		return FindFirst({ Find(Key, Directions), Find(Key, LanguageGridKeys), Find(Key, AcceptKeys), Find(Key, BackKeys) });
	case EYelkPageKeys::ReplayList:
	{
		// Up and Down only: the list has no columns.
		const EYelkPageCommand Direction = Find(Key, Directions);
		return FindFirst({ Direction == C::Up || Direction == C::Down ? Direction : C::None, Find(Key, AcceptKeys), Find(Key, BackKeys) });
	}
	case EYelkPageKeys::DebugPanel:
		// Adding AcceptKeys to this list would bring SpaceBar back as Accept.
		return FindFirst({ Find(Key, Directions), Find(Key, DebugPanelKeys), Find(Key, BackKeys) });
	case EYelkPageKeys::ControlsPage:
	case EYelkPageKeys::NetPage:
		return Find(Key, BackKeys);
	case EYelkPageKeys::Chat:
		return Find(Key, ChatKeys);
	}
	return C::None;
}

EYelkPageCommand GetPageCommand(const FKeyEvent& Event, EYelkPageKeys Page, int32* OutDigit)
{
	return GetPageCommand(Event.GetKey(), Page, OutDigit);
}

bool IsPadKeyEvent(const FKeyEvent& Event)
{
	return Event.GetKey().IsGamepadKey();
}

EYelkPageStick GetPageStick(const FAnalogInputEvent& Event)
{
	if (Event.GetKey() == EKeys::Gamepad_RightX)
	{
		return EYelkPageStick::RightX;
	}
	return Event.GetKey() == EKeys::Gamepad_RightY ? EYelkPageStick::RightY : EYelkPageStick::None;
}

EYelkCaptureKey ClassifyCaptureKey(const FKey& Key, bool bKeyboardSlot)
{
	if (Key == EKeys::Escape || (bKeyboardSlot && Key == EKeys::Gamepad_FaceButton_Right))
	{
		return EYelkCaptureKey::Cancel;
	}
	// The clearing keys come from the device the slot is not for, so that a keyboard slot can
	// still take Delete and a pad slot can still take pad Y.
	if ((bKeyboardSlot && Key == EKeys::Gamepad_FaceButton_Top) || (!bKeyboardSlot && (Key == EKeys::Delete || Key == EKeys::BackSpace)))
	{
		return EYelkCaptureKey::Clear;
	}
	// The key's device is not checked here: pad A in a keyboard slot also gives Bind.
	return EYelkCaptureKey::Bind;
}

FKey GetCapturedKey(const FKeyEvent& Event)
{
	return Event.GetKey();
}

FKey GetCapturedKey(const FAnalogInputEvent& Event)
{
	return Event.GetKey();
}

// Keys other than the two trigger buttons, the trigger axes among them, pass through unchanged.
FKey GetPedalTriggerAxis(const FKey& Key)
{
	if (Key == EKeys::Gamepad_LeftTrigger)
	{
		return EKeys::Gamepad_LeftTriggerAxis;
	}
	if (Key == EKeys::Gamepad_RightTrigger)
	{
		return EKeys::Gamepad_RightTriggerAxis;
	}
	return Key;
}
