/*
 * Holds the input bindings and tuning values: their defaults, their reading from and writing to
 * the ini text, the rules for rebinding, and the names shown for keys. The constructor fills in
 * the defaults, Load lays the file's lines over them, and GiveWayToTheFile then settles clashes
 * between the two. BindKey changes single slots afterwards, and Save writes the whole state back.
 * The action and axis tables are indexed by enum value, so their rows must keep the enums' order.
 */
#include "Input/YelkInputConfig.h"

#include "Settings/YelkIniText.h"
#include "Loc/YelkLoc.h"

#include "Misc/Paths.h"

namespace
{
	// One action's default key names by slot; nullptr leaves the slot unbound.
	struct FDefaultKeys
	{
		const TCHAR* Key1;
		const TCHAR* Key2;
		const TCHAR* Pad;
	};

	// The row number is the EYelkAction value, and DefaultKeys below must follow the same order.
	// The first column is also the name in the ini file, so changing it makes Load pass over
	// bindings saved under the old name. Rows that stop after the group take the remaining fields
	// from FYelkActionInfo's defaults.
	const FYelkActionInfo ActionTable[YelkNumActions] = {
		{ TEXT("Throttle"), TEXT("action.throttle"), TEXT("group.driving") },
		{ TEXT("Brake"), TEXT("action.brake"), TEXT("group.driving") },
		{ TEXT("Left"), TEXT("action.left"), TEXT("group.driving") },
		{ TEXT("Right"), TEXT("action.right"), TEXT("group.driving") },
		{ TEXT("Handbrake"), TEXT("action.handbrake"), TEXT("group.driving") },
		{ TEXT("ShiftUp"), TEXT("action.shift_up"), TEXT("group.driving") },
		{ TEXT("ShiftDown"), TEXT("action.shift_down"), TEXT("group.driving") },
		{ TEXT("Reset"), TEXT("action.reset"), TEXT("group.driving") },
		{ TEXT("Pause"), TEXT("action.pause"), TEXT("group.driving") },
		{ TEXT("Cam1"), TEXT("action.cam1"), TEXT("group.camera") },
		{ TEXT("Cam2"), TEXT("action.cam2"), TEXT("group.camera") },
		{ TEXT("Cam3"), TEXT("action.cam3"), TEXT("group.camera") },
		{ TEXT("Cam4"), TEXT("action.cam4"), TEXT("group.camera") },
		{ TEXT("Cam5"), TEXT("action.cam5"), TEXT("group.camera") },
		{ TEXT("Cam6"), TEXT("action.cam6"), TEXT("group.camera") },
		{ TEXT("CamNext"), TEXT("action.cam_next"), TEXT("group.camera") },
		{ TEXT("CamZoomIn"), TEXT("action.cam_zoom_in"), TEXT("group.camera") },
		{ TEXT("CamZoomOut"), TEXT("action.cam_zoom_out"), TEXT("group.camera") },
		{ TEXT("CamLeft"), TEXT("action.cam_left"), TEXT("group.camera") },
		{ TEXT("CamRight"), TEXT("action.cam_right"), TEXT("group.camera") },
		{ TEXT("CamUp"), TEXT("action.cam_up"), TEXT("group.camera") },
		{ TEXT("CamDown"), TEXT("action.cam_down"), TEXT("group.camera") },
		{ TEXT("CamReset"), TEXT("action.cam_reset"), TEXT("group.camera") },
		{ TEXT("Map"), TEXT("action.map"), TEXT("group.other") },
		{ TEXT("DebugText"), TEXT("action.debug_text"), TEXT("group.other") },
		{ TEXT("ReplaySave"), TEXT("action.replay_save"), TEXT("group.other") },
		{ TEXT("ReplayCheck"), TEXT("action.replay_check"), TEXT("group.other") },
		{ TEXT("ReplayRef"), TEXT("action.replay_ref"), TEXT("group.other") },
		{ TEXT("DebugPanel"), TEXT("action.debug_panel"), TEXT("group.other") },
		{ TEXT("PhysView"), TEXT("action.phys_view"), TEXT("group.other") },
		{ TEXT("Dashboard"), TEXT("action.dashboard"), TEXT("group.other"), EYelkInputContext::Race, true },
		{ TEXT("TimeOfDay"), TEXT("action.time_of_day"), TEXT("group.other"), EYelkInputContext::Race, true },
		{ TEXT("CamFree"), TEXT("action.cam_free"), TEXT("group.camera"), EYelkInputContext::Race, true },
		{ TEXT("CamFollow"), TEXT("action.cam_follow"), TEXT("group.camera"), EYelkInputContext::Race, true },
		{ TEXT("RiderForward"), TEXT("action.rider_forward"), TEXT("group.bike"), EYelkInputContext::Bike, true },
		{ TEXT("RiderBack"), TEXT("action.rider_back"), TEXT("group.bike"), EYelkInputContext::Bike, true },
		{ TEXT("Chat"), TEXT("action.chat"), TEXT("group.online"), EYelkInputContext::Online, true },
		{ TEXT("ReplayPlay"), TEXT("action.replay_play"), TEXT("group.replay"), EYelkInputContext::Replay, true },
		{ TEXT("ReplayBack"), TEXT("action.replay_back"), TEXT("group.replay"), EYelkInputContext::Replay, true },
		{ TEXT("ReplayForward"), TEXT("action.replay_forward"), TEXT("group.replay"), EYelkInputContext::Replay, true },
		{ TEXT("ReplayFaster"), TEXT("action.replay_faster"), TEXT("group.replay"), EYelkInputContext::Replay, true },
		{ TEXT("ReplaySlower"), TEXT("action.replay_slower"), TEXT("group.replay"), EYelkInputContext::Replay, true },
		{ TEXT("ReplayToEnd"), TEXT("action.replay_to_end"), TEXT("group.replay"), EYelkInputContext::Replay, true },
		{ TEXT("ReplayJump"), TEXT("action.replay_jump"), TEXT("group.replay"), EYelkInputContext::Replay, true },
	};

	// Row for row the actions of ActionTable. A key may appear twice when the contexts differ: T
	// is both TimeOfDay's in the race and Chat's online, and IsKeyClaimed decides between them
	// during an online race.
	const FDefaultKeys DefaultKeys[YelkNumActions] = {
		{ TEXT("Up"), TEXT("W"), TEXT("Gamepad_RightTriggerAxis") },
		{ TEXT("Down"), TEXT("S"), TEXT("Gamepad_LeftTriggerAxis") },
		{ TEXT("Left"), nullptr, TEXT("Gamepad_DPad_Left") },
		{ TEXT("Right"), nullptr, TEXT("Gamepad_DPad_Right") },
		{ TEXT("SpaceBar"), nullptr, TEXT("Gamepad_FaceButton_Bottom") },
		{ TEXT("A"), TEXT("LeftShift"), TEXT("Gamepad_RightShoulder") },
		{ TEXT("Z"), TEXT("LeftControl"), TEXT("Gamepad_LeftShoulder") },
		{ TEXT("R"), nullptr, TEXT("Gamepad_Special_Left") },
		{ TEXT("Escape"), TEXT("P"), TEXT("Gamepad_Special_Right") },
		{ TEXT("F1"), nullptr, nullptr },
		{ TEXT("F2"), nullptr, nullptr },
		{ TEXT("F3"), nullptr, nullptr },
		{ TEXT("F4"), nullptr, nullptr },
		{ TEXT("F5"), nullptr, nullptr },
		{ TEXT("F6"), nullptr, nullptr },
		{ TEXT("C"), nullptr, TEXT("Gamepad_FaceButton_Top") },
		{ TEXT("Insert"), nullptr, nullptr },
		{ TEXT("PageUp"), nullptr, nullptr },
		{ TEXT("Delete"), nullptr, nullptr },
		{ TEXT("PageDown"), nullptr, nullptr },
		{ TEXT("Home"), nullptr, nullptr },
		{ TEXT("End"), nullptr, nullptr },
		{ TEXT("BackSpace"), nullptr, TEXT("Gamepad_RightThumbstick") },
		{ TEXT("M"), nullptr, TEXT("Gamepad_FaceButton_Left") },
		{ TEXT("F7"), nullptr, nullptr },
		{ TEXT("F8"), nullptr, nullptr },
		{ TEXT("F9"), nullptr, nullptr },
		{ TEXT("F10"), nullptr, nullptr },
		{ TEXT("Semicolon"), nullptr, nullptr },
		{ TEXT("V"), nullptr, nullptr },
		// D the dashboard, T the time of day, 7 the free camera; following
		// the opponent has no key of its own: T is the time of day's, and a
		// key has one owner in the race.
		{ TEXT("D"), nullptr, nullptr },
		{ TEXT("T"), nullptr, nullptr },
		{ TEXT("Seven"), nullptr, nullptr },
		{ nullptr, nullptr, nullptr },
		{ TEXT("F"), nullptr, nullptr },
		{ TEXT("V"), nullptr, nullptr },
		{ TEXT("T"), TEXT("Enter"), nullptr },
		{ TEXT("SpaceBar"), nullptr, TEXT("Gamepad_FaceButton_Bottom") },
		{ TEXT("Left"), nullptr, TEXT("Gamepad_DPad_Left") },
		{ TEXT("Right"), nullptr, TEXT("Gamepad_DPad_Right") },
		{ TEXT("Up"), nullptr, TEXT("Gamepad_DPad_Up") },
		{ TEXT("Down"), nullptr, TEXT("Gamepad_DPad_Down") },
		{ TEXT("LeftControl"), TEXT("RightControl"), nullptr },
		{ TEXT("LeftShift"), TEXT("RightShift"), nullptr },
	};

	struct FAxisInfo
	{
		const TCHAR* Name;
		const TCHAR* LabelKey;
		const TCHAR* DefaultKey;
	};

	// Rows in the order of EYelkAxis. Unlike the action slots, each axis needs a default key here,
	// because SetDefaultKeys builds the FKey without a null check.
	const FAxisInfo AxisTable[YelkNumAxes] = {
		{ TEXT("Steer"), TEXT("axis.steer"), TEXT("Gamepad_LeftX") },
		{ TEXT("CamX"), TEXT("axis.cam_x"), TEXT("Gamepad_RightX") },
		{ TEXT("CamY"), TEXT("axis.cam_y"), TEXT("Gamepad_RightY") },
	};

	// An invalid FKey is how an unbound slot is stored throughout; the searches below have to
	// reject it before comparing keys.
	FKey KeyOrNone(const TCHAR* Name)
	{
		return Name ? FKey(Name) : FKey();
	}

	// Writes an unbound slot as the same "None" that ApplyItem reads back as unbinding.
	FString KeyName(const FKey& Key)
	{
		return Key.IsValid() ? Key.ToString() : FString(TEXT("None"));
	}

	// Defined by exclusion: a valid key that belongs to no pad, mouse or touch screen and is not
	// an axis.
	bool IsKeyboardKey(const FKey& Key)
	{
		return Key.IsValid() && !Key.IsGamepadKey() && !Key.IsMouseButton() && !Key.IsTouch() && !Key.IsAnalog();
	}

	// An item of YelkInput.ini for one slot: empty or "None" unbinds, a
	// known key the slot accepts binds, anything else keeps the slot.
	void ApplyItem(const FString& Item, FKey& Slot, bool (*Accepts)(const FKey&))
	{
		const FString Name = Item.TrimStartAndEnd();
		if (Name.IsEmpty() || Name.Equals(TEXT("None"), ESearchCase::IgnoreCase))
		{
			Slot = FKey();
			return;
		}
		const FKey Key(*Name);
		// A misspelled name, or a pad button in a keyboard slot, leaves the slot with the key it
		// had before the line.
		if (Key.IsValid() && Accepts(Key))
		{
			Slot = Key;
		}
	}

	bool AcceptsKeySlot(const FKey& Key) { return IsKeyboardKey(Key); }
	bool AcceptsPadSlot(const FKey& Key) { return Key.IsGamepadKey(); }
	// Asks only for an analog key, not for one on a pad.
	bool AcceptsAxis(const FKey& Key) { return Key.IsAnalog(); }

	// A scalar's value is its leading number, 0 when there is none (the
	// reader takes no infinite one), then clamped to its range.
	void ReadFloat(const FString& Value, float& Out, double Min, double Max)
	{
		double Number = 0.0;
		if (!YelkLeadingNumber(Value, Number))
		{
			Number = 0.0;
		}
		// The clamp also applies to the fallback 0, so a Sensitivity without a number becomes
		// 0.25, the low end of its range, and not the default 1.
		Out = static_cast<float>(FMath::Clamp(Number, Min, Max));
	}

	// Text without a leading integer counts as 0, which switches a flag off and sets Touch to 0.
	int32 ReadInteger(const FString& Value)
	{
		int32 Number = 0;
		return YelkLeadingInteger(Value, Number) ? Number : 0;
	}

	void ReadBool(const FString& Value, bool& Out) { Out = ReadInteger(Value) != 0; }
}

// The first call builds the instance with the defaults only; the player's saved bindings come in
// when LoadFile is called.
FYelkInputConfig& FYelkInputConfig::Get()
{
	static FYelkInputConfig Instance;
	return Instance;
}

FYelkInputConfig::FYelkInputConfig()
{
	SetDefaultKeys();
}

// An index past the table falls back to row 0, Throttle, so that a reference can still be
// returned. Callers that must tell such an action apart check the range themselves, as BindKey
// does.
const FYelkActionInfo& FYelkInputConfig::GetActionInfo(EYelkAction Action)
{
	const int32 Index = static_cast<int32>(Action);
	return ActionTable[Index < YelkNumActions ? Index : 0];
}

// Puts back everything Load can change, the tuning values and switches as well as the keys, so
// calling it discards unsaved rebinding too.
void FYelkInputConfig::SetDefaultKeys()
{
	for (int32 Index = 0; Index < YelkNumActions; ++Index)
	{
		Bindings[Index].Key1 = KeyOrNone(DefaultKeys[Index].Key1);
		Bindings[Index].Key2 = KeyOrNone(DefaultKeys[Index].Key2);
		Bindings[Index].Pad = KeyOrNone(DefaultKeys[Index].Pad);
	}
	for (int32 Index = 0; Index < YelkNumAxes; ++Index)
	{
		AxisKeys[Index] = FKey(AxisTable[Index].DefaultKey);
		AxisInvert[Index] = false;
	}
	// These defaults lie inside the ranges Load clamps to, so saving and loading them changes
	// nothing.
	DeadZone = 0.1f;
	Sensitivity = 1.0f;
	Curve = 1.0f;
	PedalMin = 0.03f;
	SmoothSteer = true;
	PulsePedals = false;
	Vibration = true;
	PadOn = true;
	Touch = 0;
}

void FYelkInputConfig::GiveWayToTheFile(const bool (&bInFile)[YelkNumActions])
{
	// A file written before an action existed leaves it its default keys;
	// where the file gave one of them to another action of its context, the
	// file's binding holds and the newer action gives the key up (as those
	// keys did while they were read only when bound to nothing).
	for (int32 Index = 0; Index < YelkNumActions; ++Index)
	{
		// One line for an action is enough to make the file its owner; its slots are then left
		// alone, even those the line did not mention.
		if (bInFile[Index])
		{
			continue;
		}
		for (int32 Slot = 0; Slot < 3; ++Slot)
		{
			FKey& Key = Bindings[Index].Slot(Slot);
			// Ends as soon as the key is cleared, since an empty slot can clash with nothing.
			for (int32 Other = 0; Other < YelkNumActions && Key.IsValid(); ++Other)
			{
				// Only a binding from the file in the same context wins. With Action.TimeOfDay=D
				// in the file and no line for Dashboard, Dashboard loses its default D; if neither
				// had a line, both would keep their defaults.
				if (bInFile[Other] && ActionTable[Other].Context == ActionTable[Index].Context &&
					IsBoundTo(Key, static_cast<EYelkAction>(Other)))
				{
					Key = FKey();
				}
			}
		}
	}
}

// Lays the text over the current state and does not reset it first: settings without a line keep
// their value, and of two lines for one setting the later has the last word. For a result that
// depends on the text alone, call SetDefaultKeys before it.
void FYelkInputConfig::Load(const FString& Text)
{
	TArray<FString> Lines;
	Text.ParseIntoArrayLines(Lines, true);
	// Which actions had a line in the text, for GiveWayToTheFile at the end.
	bool bInFile[YelkNumActions] = {};
	for (const FString& RawLine : Lines)
	{
		const FString Line = RawLine.TrimStartAndEnd();
		FString Key, Value;
		// The empty check must come first, as Line[0] needs a character. Section headings are
		// skipped without looking at their name, and a line without "=" is dropped.
		if (Line.IsEmpty() || Line[0] == ';' || Line[0] == '[' || !Line.Split(TEXT("="), &Key, &Value))
		{
			continue;
		}
		Key.TrimStartAndEndInline();
		Value.TrimStartAndEndInline();

		if (Key.StartsWith(TEXT("Action."), ESearchCase::IgnoreCase))
		{
			// 7 is the length of "Action."; the axis branch cuts the 5 characters of "Axis." in
			// the same way.
			const FString Name = Key.RightChop(7);
			for (int32 Index = 0; Index < YelkNumActions; ++Index)
			{
				if (Name.Equals(ActionTable[Index].Name, ESearchCase::IgnoreCase))
				{
					// Set before the items are examined, so a line whose keys are all refused
					// still counts as the file's word on this action.
					bInFile[Index] = true;
					TArray<FString> Items;
					// Empty items are kept because the position names the slot: in
					// "Left,,Gamepad_DPad_Left" the pad key must stay third. Dropping the gap
					// would move it to the second keyboard slot, which refuses it.
					Value.ParseIntoArray(Items, TEXT(","), false);
					if (Items.Num() > 0)
					{
						ApplyItem(Items[0], Bindings[Index].Key1, &AcceptsKeySlot);
					}
					// A shorter line leaves the slots it does not reach as they were.
					if (Items.Num() > 1)
					{
						ApplyItem(Items[1], Bindings[Index].Key2, &AcceptsKeySlot);
					}
					if (Items.Num() > 2)
					{
						ApplyItem(Items[2], Bindings[Index].Pad, &AcceptsPadSlot);
					}
					break;
				}
			}
		}
		else if (Key.StartsWith(TEXT("Axis."), ESearchCase::IgnoreCase))
		{
			const FString Name = Key.RightChop(5);
			for (int32 Index = 0; Index < YelkNumAxes; ++Index)
			{
				if (Name.Equals(AxisTable[Index].Name, ESearchCase::IgnoreCase))
				{
					TArray<FString> Items;
					Value.ParseIntoArray(Items, TEXT(","), false);
					if (Items.Num() > 0)
					{
						ApplyItem(Items[0], AxisKeys[Index], &AcceptsAxis);
					}
					// The inversion flag is optional; without it the axis keeps its present
					// direction.
					if (Items.Num() > 1)
					{
						ReadBool(Items[1].TrimStartAndEnd(), AxisInvert[Index]);
					}
					break;
				}
			}
		}
		else if (Key.Equals(TEXT("DeadZone"), ESearchCase::IgnoreCase))
		{
			// The limits are applied on reading, so 0.7 in the file becomes 0.5. GetAxisValue
			// clamps dead zone, curve and sensitivity again, to wider ranges, which also bounds
			// values set without going through Load.
			ReadFloat(Value, DeadZone, 0.0, 0.5);
		}
		else if (Key.Equals(TEXT("Sensitivity"), ESearchCase::IgnoreCase))
		{
			ReadFloat(Value, Sensitivity, 0.25, 3.0);
		}
		else if (Key.Equals(TEXT("Curve"), ESearchCase::IgnoreCase))
		{
			ReadFloat(Value, Curve, 0.5, 3.0);
		}
		else if (Key.Equals(TEXT("PedalMin"), ESearchCase::IgnoreCase))
		{
			ReadFloat(Value, PedalMin, 0.0, 0.5);
		}
		else if (Key.Equals(TEXT("SmoothSteer"), ESearchCase::IgnoreCase))
		{
			ReadBool(Value, SmoothSteer);
		}
		else if (Key.Equals(TEXT("PulsePedals"), ESearchCase::IgnoreCase))
		{
			ReadBool(Value, PulsePedals);
		}
		else if (Key.Equals(TEXT("Vibration"), ESearchCase::IgnoreCase))
		{
			ReadBool(Value, Vibration);
		}
		else if (Key.Equals(TEXT("PadOn"), ESearchCase::IgnoreCase))
		{
			ReadBool(Value, PadOn);
		}
		else if (Key.Equals(TEXT("Touch"), ESearchCase::IgnoreCase))
		{
			// Out-of-range numbers go to the nearest end: 5 becomes 2 and -1 becomes 0.
			Touch = FMath::Clamp(ReadInteger(Value), 0, 2);
		}
	}
	// Has to wait for the last line: until then an action could look absent only because its line
	// had not been reached, and it would lose keys wrongly.
	GiveWayToTheFile(bInFile);
}

// False means the text could not be read, and the bindings are then untouched. True says nothing
// about the content, since Load skips lines it cannot use without reporting them.
bool FYelkInputConfig::LoadFile()
{
	FString Text;
	if (!YelkReadTextFile(GetInputFilePath(), Text, YelkMaxIniBytes))
	{
		return false;
	}
	Load(Text);
	return true;
}

// Produces the format Load reads, one setting per line, with the action slots in the fixed order
// keyboard, keyboard, pad.
FString FYelkInputConfig::BuildIniText() const
{
	FString Text;
	auto Line = [&Text](const FString& Content) {
		Text += Content;
		Text += TEXT("\r\n");
	};
	Line(TEXT("; Yelk Rally UE – ovládání (YelkInput). Klávesy: jména FKey enginu, None = nic. Akce = klávesa 1, klávesa 2, ovladač."));
	Line(TEXT("[YelkInput]"));
	Line(TEXT("Version=1"));
	// Each action gets a line, even one with nothing bound. On the next Load they all count as set
	// by the file, so a key the player removed does not return as a default.
	for (int32 Index = 0; Index < YelkNumActions; ++Index)
	{
		const FYelkActionKeys& Keys = Bindings[Index];
		Line(FString::Printf(TEXT("Action.%s=%s,%s,%s"), ActionTable[Index].Name, *KeyName(Keys.Key1), *KeyName(Keys.Key2),
			*KeyName(Keys.Pad)));
	}
	for (int32 Index = 0; Index < YelkNumAxes; ++Index)
	{
		Line(FString::Printf(TEXT("Axis.%s=%s,%d"), AxisTable[Index].Name, *KeyName(AxisKeys[Index]), AxisInvert[Index] ? 1 : 0));
	}
	// Three decimals are kept, so a finer value comes back rounded: 0.1234 is read again as 0.123.
	Line(FString::Printf(TEXT("DeadZone=%.3f"), DeadZone));
	Line(FString::Printf(TEXT("Sensitivity=%.3f"), Sensitivity));
	Line(FString::Printf(TEXT("Curve=%.3f"), Curve));
	Line(FString::Printf(TEXT("PedalMin=%.3f"), PedalMin));
	Line(FString::Printf(TEXT("SmoothSteer=%d"), SmoothSteer ? 1 : 0));
	Line(FString::Printf(TEXT("PulsePedals=%d"), PulsePedals ? 1 : 0));
	Line(FString::Printf(TEXT("Vibration=%d"), Vibration ? 1 : 0));
	Line(FString::Printf(TEXT("PadOn=%d"), PadOn ? 1 : 0));
	Line(FString::Printf(TEXT("Touch=%d"), Touch));
	return Text;
}

bool FYelkInputConfig::Save() const
{
	// UTF-8 because the heading line holds letters outside ASCII.
	return YelkWriteFileAtomic(GetInputFilePath(), BuildIniText().ToUtf8(), TEXT("Input bindings"));
}

// Slots 0 and 1 take keyboard keys, slot 2 takes pad keys, buttons and axes alike, and other slot
// numbers take nothing. These are the same tests ApplyItem is given in Load, so a key accepted
// here is not refused when the saved file is read.
bool FYelkInputConfig::CanBindKey(const FKey& Key, int32 Slot)
{
	if (!Key.IsValid())
	{
		return false;
	}
	if (Slot == 0 || Slot == 1)
	{
		return IsKeyboardKey(Key);
	}
	return Slot == 2 && Key.IsGamepadKey();
}

// The result and ConflictAction belong together. False with None means the action, slot or key was
// not acceptable; false with an action means that one holds the key and bSteal was not set. True
// with an action means the key was taken from it. Nothing changes when the result is false.
bool FYelkInputConfig::BindKey(EYelkAction Action, int32 Slot, const FKey& Key, bool bSteal, EYelkAction& ConflictAction)
{
	ConflictAction = EYelkAction::None;
	const int32 Own = static_cast<int32>(Action);
	if (Own >= YelkNumActions || !CanBindKey(Key, Slot))
	{
		return false;
	}
	int32 ConflictSlot = 0;
	// Searches only the contexts' clashes that matter, those inside Action's own context;
	// ConflictSlot has a meaning only when a holder is found.
	const EYelkAction Holder = FindActionForKey(Key, Action, ConflictSlot);
	if (Holder != EYelkAction::None)
	{
		ConflictAction = Holder;
		if (!bSteal)
		{
			return false;
		}
		// The previous holder loses just this slot and keeps its other keys.
		Keys(Holder).Slot(ConflictSlot) = FKey();
	}
	// A key already in another slot of the same action moves instead of doubling: with Throttle on
	// Up and W, binding Up to slot 1 leaves slot 0 empty and puts Up in place of W.
	for (int32 Other = 0; Other < 3; ++Other)
	{
		if (Other != Slot && Bindings[Own].Slot(Other) == Key)
		{
			Bindings[Own].Slot(Other) = FKey();
		}
	}
	Bindings[Own].Slot(Slot) = Key;
	return true;
}

// Returns the first match in table order, then slot order. OutSlot is written only on a match, so
// the caller has to initialise it.
EYelkAction FYelkInputConfig::FindActionForKey(const FKey& Key, EYelkAction ExceptAction, int32& OutSlot) const
{
	if (!Key.IsValid())
	{
		return EYelkAction::None;
	}
	// The action left out also sets the context to search; with None the search covers the race's
	// actions.
	const EYelkInputContext Context =
		ExceptAction == EYelkAction::None ? EYelkInputContext::Race : GetActionInfo(ExceptAction).Context;
	for (int32 Index = 0; Index < YelkNumActions; ++Index)
	{
		// Sharing a key across contexts is allowed and is no conflict, as with SpaceBar for
		// ReplayPlay and for Handbrake.
		if (Index == static_cast<int32>(ExceptAction) || ActionTable[Index].Context != Context)
		{
			continue;
		}
		for (int32 Slot = 0; Slot < 3; ++Slot)
		{
			if (Bindings[Index].Slot(Slot) == Key)
			{
				OutSlot = Slot;
				return static_cast<EYelkAction>(Index);
			}
		}
	}
	return EYelkAction::None;
}

// During an online race, a key bound to an action of the Online context is withheld from actions
// of the other contexts: with the defaults, T then serves Chat and not TimeOfDay. GetActionValue
// and IsAnyKeyOf ask this before they count a key.
bool FYelkInputConfig::IsKeyClaimed(const FKey& Key, EYelkAction Action) const
{
	// Online actions are exempt, otherwise Chat's own binding would block Chat.
	if (!IsOnlineRace() || GetActionInfo(Action).Context == EYelkInputContext::Online)
	{
		return false;
	}
	for (int32 Index = 0; Index < YelkNumActions; ++Index)
	{
		if (ActionTable[Index].Context == EYelkInputContext::Online && IsBoundTo(Key, static_cast<EYelkAction>(Index)))
		{
			return true;
		}
	}
	return false;
}

bool FYelkInputConfig::IsBoundTo(const FKey& Key, EYelkAction Action) const
{
	// Without the validity test an unbound key would equal an empty slot, and an action with a
	// free slot would seem to hold it.
	if (!Key.IsValid() || static_cast<int32>(Action) >= YelkNumActions)
	{
		return false;
	}
	const FYelkActionKeys& Own = Keys(Action);
	return Own.Key1 == Key || Own.Key2 == Key || Own.Pad == Key;
}

const TCHAR* FYelkInputConfig::GetActionText(EYelkAction Action)
{
	return FYelkLoc::TextStable(GetActionInfo(Action).LabelKey);
}

const TCHAR* FYelkInputConfig::GetGroupText(EYelkAction Action)
{
	return FYelkLoc::TextStable(GetActionInfo(Action).GroupKey);
}

const TCHAR* FYelkInputConfig::GetAxisText(EYelkAxis Axis)
{
	const int32 Index = static_cast<int32>(Axis);
	// An index past the table shows the first axis's label, as GetActionInfo does with the first
	// action.
	return FYelkLoc::TextStable(AxisTable[Index < YelkNumAxes ? Index : 0].LabelKey);
}

FString GetInputFilePath()
{
	// LoadFile and Save both take the path from here, so they cannot drift apart.
	return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Config"), TEXT("YelkInput.ini")));
}

namespace
{
	// How one key of the binding table is shown.
	struct FKeyShown
	{
		// Fixed shows Value as it stands, Text looks Value up as a text key, and Pattern looks up
		// a text with a gap that Arg fills.
		enum class EHow : uint8 { Fixed, Text, Pattern };
		EHow How = EHow::Fixed;
		const TCHAR* Value = nullptr; // the fixed text, the text key or the pattern key
		const TCHAR* Arg = nullptr;   // the pattern's argument {0}
	};

	// Built once, on the first call. It stores text keys and not finished texts, so the lookup
	// happens each time a name is asked for. The pointers stay valid because they point to string
	// literals.
	const TMap<FKey, FKeyShown>& KeyShownTable()
	{
		using EHow = FKeyShown::EHow;
		static const TMap<FKey, FKeyShown> Table = [] {
			TMap<FKey, FKeyShown> Made;
			auto Fixed = [&Made](const TCHAR* Key, const TCHAR* Shown) { Made.Add(FKey(Key), FKeyShown{ EHow::Fixed, Shown, nullptr }); };
			auto Text = [&Made](const TCHAR* Key, const TCHAR* TextKey) { Made.Add(FKey(Key), FKeyShown{ EHow::Text, TextKey, nullptr }); };
			auto Pattern = [&Made](const TCHAR* Key, const TCHAR* PatternKey, const TCHAR* Arg) {
				Made.Add(FKey(Key), FKeyShown{ EHow::Pattern, PatternKey, Arg });
			};
			Fixed(TEXT("Up"), TEXT("↑"));
			Fixed(TEXT("Down"), TEXT("↓"));
			Fixed(TEXT("Left"), TEXT("←"));
			Fixed(TEXT("Right"), TEXT("→"));
			Text(TEXT("SpaceBar"), TEXT("key.space"));
			Text(TEXT("LeftShift"), TEXT("key.lshift"));
			Text(TEXT("RightShift"), TEXT("key.rshift"));
			Text(TEXT("LeftControl"), TEXT("key.lctrl"));
			Text(TEXT("RightControl"), TEXT("key.rctrl"));
			Text(TEXT("LeftAlt"), TEXT("key.lalt"));
			Text(TEXT("RightAlt"), TEXT("key.ralt"));
			Fixed(TEXT("BackSpace"), TEXT("Backspace"));
			Fixed(TEXT("PageUp"), TEXT("PgUp"));
			Fixed(TEXT("PageDown"), TEXT("PgDn"));
			Fixed(TEXT("Insert"), TEXT("Ins"));
			Fixed(TEXT("Delete"), TEXT("Del"));
			Fixed(TEXT("Escape"), TEXT("Esc"));
			Fixed(TEXT("Enter"), TEXT("Enter"));
			Fixed(TEXT("Tab"), TEXT("Tab"));
			Fixed(TEXT("Gamepad_FaceButton_Bottom"), TEXT("A"));
			Fixed(TEXT("Gamepad_FaceButton_Right"), TEXT("B"));
			Fixed(TEXT("Gamepad_FaceButton_Left"), TEXT("X"));
			Fixed(TEXT("Gamepad_FaceButton_Top"), TEXT("Y"));
			Fixed(TEXT("Gamepad_LeftShoulder"), TEXT("LB"));
			Fixed(TEXT("Gamepad_RightShoulder"), TEXT("RB"));
			Fixed(TEXT("Gamepad_LeftTriggerAxis"), TEXT("LT"));
			Fixed(TEXT("Gamepad_RightTriggerAxis"), TEXT("RT"));
			// The triggers exist twice, as an axis and as a button, and need different names so
			// that the player can tell which of them is bound.
			Text(TEXT("Gamepad_LeftTrigger"), TEXT("key.lt_button"));
			Text(TEXT("Gamepad_RightTrigger"), TEXT("key.rt_button"));
			Fixed(TEXT("Gamepad_Special_Left"), TEXT("Back"));
			Fixed(TEXT("Gamepad_Special_Right"), TEXT("Start"));
			// One pattern serves the four directions, with the arrow as its argument, so a
			// translation needs a single text for them.
			Pattern(TEXT("Gamepad_DPad_Up"), TEXT("key.dpad"), TEXT("↑"));
			Pattern(TEXT("Gamepad_DPad_Down"), TEXT("key.dpad"), TEXT("↓"));
			Pattern(TEXT("Gamepad_DPad_Left"), TEXT("key.dpad"), TEXT("←"));
			Pattern(TEXT("Gamepad_DPad_Right"), TEXT("key.dpad"), TEXT("→"));
			Text(TEXT("Gamepad_LeftThumbstick"), TEXT("key.lstick_press"));
			Text(TEXT("Gamepad_RightThumbstick"), TEXT("key.rstick_press"));
			Pattern(TEXT("Gamepad_LeftX"), TEXT("key.lstick"), TEXT("↔"));
			Pattern(TEXT("Gamepad_LeftY"), TEXT("key.lstick"), TEXT("↕"));
			Pattern(TEXT("Gamepad_RightX"), TEXT("key.rstick"), TEXT("↔"));
			Pattern(TEXT("Gamepad_RightY"), TEXT("key.rstick"), TEXT("↕"));
			Pattern(TEXT("Gamepad_LeftStick_Left"), TEXT("key.lstick"), TEXT("←"));
			Pattern(TEXT("Gamepad_LeftStick_Right"), TEXT("key.lstick"), TEXT("→"));
			Pattern(TEXT("Gamepad_LeftStick_Up"), TEXT("key.lstick"), TEXT("↑"));
			Pattern(TEXT("Gamepad_LeftStick_Down"), TEXT("key.lstick"), TEXT("↓"));
			Pattern(TEXT("Gamepad_RightStick_Left"), TEXT("key.rstick"), TEXT("←"));
			Pattern(TEXT("Gamepad_RightStick_Right"), TEXT("key.rstick"), TEXT("→"));
			Pattern(TEXT("Gamepad_RightStick_Up"), TEXT("key.rstick"), TEXT("↑"));
			Pattern(TEXT("Gamepad_RightStick_Down"), TEXT("key.rstick"), TEXT("↓"));
			return Made;
		}();
		return Table;
	}
}

// An unbound slot gets its own text, a key in the table its name from there, and the rest, such as
// letters and function keys, the engine's name.
FString GetKeyDisplayName(const FKey& Key)
{
	if (!Key.IsValid())
	{
		return FYelkLoc::Text(TEXT("key.none"));
	}
	if (const FKeyShown* Shown = KeyShownTable().Find(Key))
	{
		// The three kinds all return, so a key found in the table does not reach the engine's name
		// below.
		switch (Shown->How)
		{
		case FKeyShown::EHow::Fixed:
			return FString(Shown->Value);
		case FKeyShown::EHow::Text:
			return FYelkLoc::Text(Shown->Value);
		case FKeyShown::EHow::Pattern:
			return FYelkLoc::Format(Shown->Value, TArray<FString>{ FString(Shown->Arg) });
		}
	}
	// Passing false asks the engine for the short form of the name.
	return Key.GetDisplayName(false).ToString();
}
