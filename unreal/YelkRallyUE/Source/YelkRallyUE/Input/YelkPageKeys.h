// The keys and pad buttons of the pages (the menu, the selectors, the
// language grid, the replay list, the debug panel, the controls page, the
// online pages) and of the binding capture, each page's own fixed table.
//
// They are read here, with the race's actions, so that no page reads a key
// itself. They are not in the binding table: several commands have more
// keys than its three slots (the selectors' Back has Escape, BackSpace, pad
// B and the pad's Back button), and a player who rebinds the keys that
// drive the controls page could lock himself out of it.
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"

class FAnalogInputEvent;
class FKeyEvent;

// What a key does on a page; each page reads the commands of its table.
enum class EYelkPageCommand : uint8
{
	None,
	// The arrows, the d-pad and the left stick.
	Up,
	Down,
	Left,
	Right,
	Accept,
	Back,
	// Tab.
	Next,
	// The language grid's Home or PageUp, End or PageDown.
	First,
	Last,
	// The pad's shoulders on the options page, its Start on the pause page.
	PrevTab,
	NextTab,
	Resume,
	// F0..F99: left to the game (the debug keys).
	FunctionKey,
	// The main page's letters.
	Drive,
	Car,
	Track,
	Options,
	Online,
	// The selectors'.
	Info,
	PageUp,
	PageDown,
	Home,
	End,
	PrevGroup,
	NextGroup,
	Digit,
	// The car selector's own.
	WheelLook,
	PaintLook,
	Gear,
};

// Whose table a key is read on.
enum class EYelkPageKeys : uint8
{
	Menu,
	Selector,
	CarSelect, // its own keys; the rest are the selector's
	LanguageGrid,
	ReplayList,
	DebugPanel,
	ControlsPage,
	NetPage,
	Chat,
};

// The command of Key on Page's table, None when it has none there. A Digit
// sets OutDigit (0 for One) when given.
YELKRALLYUE_API EYelkPageCommand GetPageCommand(const FKey& Key, EYelkPageKeys Page, int32* OutDigit = nullptr);
YELKRALLYUE_API EYelkPageCommand GetPageCommand(const FKeyEvent& Event, EYelkPageKeys Page, int32* OutDigit = nullptr);

// The event comes from a game pad (a pad press while another program is in
// front is swallowed by the pages).
YELKRALLYUE_API bool IsPadKeyEvent(const FKeyEvent& Event);

// The right stick's two axes, which turn the car selector's view.
enum class EYelkPageStick : uint8
{
	None,
	RightX,
	RightY,
};
YELKRALLYUE_API EYelkPageStick GetPageStick(const FAnalogInputEvent& Event);

// The binding capture: what a key does while a slot waits for one.
enum class EYelkCaptureKey : uint8
{
	Bind,   // the key is offered to the slot
	Cancel, // Escape everywhere (it can never be captured), pad B in a keyboard slot
	Clear,  // pad Y in a keyboard slot, Delete and BackSpace in a pad or axis slot
};
YELKRALLYUE_API EYelkCaptureKey ClassifyCaptureKey(const FKey& Key, bool bKeyboardSlot);
// The key an event offers the capture, and the value of an analog one.
YELKRALLYUE_API FKey GetCapturedKey(const FKeyEvent& Event);
YELKRALLYUE_API FKey GetCapturedKey(const FAnalogInputEvent& Event);
// The pedals take a trigger's analog travel, not its on/off button.
YELKRALLYUE_API FKey GetPedalTriggerAxis(const FKey& Key);
