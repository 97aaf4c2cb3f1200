// FYelkInputConfig: the process-wide table of input bindings.
//
// Which keyboard keys and game-pad controls trigger each of the game's
// actions, which analog axes steer and turn the camera, and how analog input
// is shaped. Every key and pad button the race reacts to is one of these
// actions (the pages' own keys are the input's page tables, YelkPageKeys.h);
// nothing outside the input reads a key itself. Kept in
// <Saved>/Config/YelkInput.ini, edited by the controls page, read every
// frame by the drive input. Keys are engine keys (FKey, by the
// engine's key names); an empty key means "unbound".
//
// Invariants: an action's two key slots hold only keyboard keys (no game-pad
// key, mouse button, touch key or analog axis); its pad slot holds only
// game-pad keys; an axis key is empty or an analog axis.
//
// The same object holds the run-time input state of the drive input between
// frames (the fields after AnalogFallback); it is listed here so that the
// record is in one place.
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "YelkSimTypes.h"
#include "Input/YelkFocusStack.h"
#include "Input/YelkKeyReader.h"

class APlayerController;
class FKeyEvent;
class UObject;
class UWorld;
class UYelkSimulation;

// The actions, in the order of YelkInput.ini; None is no action.
enum class EYelkAction : uint8
{
	Throttle, Brake, Left, Right, Handbrake, ShiftUp, ShiftDown, Reset, Pause,
	Cam1, Cam2, Cam3, Cam4, Cam5, Cam6, CamNext, CamZoomIn, CamZoomOut, CamLeft, CamRight, CamUp, CamDown, CamReset,
	Map, DebugText, ReplaySave, ReplayCheck, ReplayRef, DebugPanel, PhysView,
	Dashboard, TimeOfDay, CamFree, CamFollow,
	RiderForward, RiderBack,
	Chat,
	ReplayPlay, ReplayBack, ReplayForward, ReplayFaster, ReplaySlower, ReplayToEnd, ReplayJump,
	None,
};

// Where an action is read. A key is bound to at most one action of a
// context; actions of different contexts may share a key (the replay's
// Space and the race's handbrake). While an online race runs, the keys of
// its actions (the chat) are its own: no race action acts on them.
enum class EYelkInputContext : uint8
{
	Race,   // the race, its camera and the game's own keys
	Bike,   // the rider of a motorbike
	Online, // an online race
	Replay, // a replay being watched
};

enum class EYelkAxis : uint8
{
	Steer = 0,
	CamX = 1,
	CamY = 2,
};

inline constexpr int32 YelkNumActions = static_cast<int32>(EYelkAction::None);
inline constexpr int32 YelkNumAxes = 3;

// The three slots of one action.
struct FYelkActionKeys
{
	FKey Key1; // keyboard
	FKey Key2; // keyboard
	FKey Pad;  // game pad

	FKey& Slot(int32 Index) { return Index == 0 ? Key1 : (Index == 1 ? Key2 : Pad); }
	const FKey& Slot(int32 Index) const { return Index == 0 ? Key1 : (Index == 1 ? Key2 : Pad); }
};

// What the on-screen touch pad holds this frame.
struct FYelkTouchState
{
	bool bActive = false;
	float Steer = 0.0f;    // -1..1
	float Throttle = 0.0f; // 0..1
	float Brake = 0.0f;    // 0..1
	bool bHandbrake = false;
	uint64 HeldActions = 0; // bit n set while the touch pad holds action n
};

// The live values of the controls page's preview.
struct FYelkInputPreview
{
	float Steer = 0.0f;     // -1..1
	float Throttle = 0.0f;  // 0..1
	float Brake = 0.0f;     // 0..1
	float Handbrake = 0.0f; // 0..1
};

// What the pulses and the crash rumble read of the race after an advance:
// the telemetry's Crash value and whether a replay is loaded.
struct FYelkCrashReading
{
	int32 Crash = 0;
	bool bReplayLoaded = false;
};

// One row of the constant action table.
struct FYelkActionInfo
{
	const TCHAR* Name;     // the name in YelkInput.ini
	const TCHAR* LabelKey; // localisation key of the label
	const TCHAR* GroupKey; // localisation key of the group heading
	EYelkInputContext Context = EYelkInputContext::Race;
	// Pressed whenever one of its keys goes down, held while one is down,
	// read as the keys are at the query (no per-frame state, no latch). The
	// toggles and steps outside the driving (the dashboard, the time of day,
	// the chat, the replay's keys, ...) take every press of any of their
	// keys: the pad's D-pad down right after the key Down steps twice.
	bool bEachKey = false;
};

class YELKRALLYUE_API FYelkInputConfig
{
public:
	// The singleton, created on first use with the default bindings.
	static FYelkInputConfig& Get();

	// A fresh table: empty slots, then the default bindings and settings.
	FYelkInputConfig();

	// Bindings and shaping (saved in YelkInput.ini)

	FYelkActionKeys Bindings[YelkNumActions];
	FKey AxisKeys[YelkNumAxes];
	bool AxisInvert[YelkNumAxes] = { false, false, false };
	float DeadZone = 0.1f;     // stick dead zone
	float Sensitivity = 1.0f;  // axis gain
	float Curve = 1.0f;        // response exponent of the axes
	float PedalMin = 0.03f;    // dead zone of analog pedals, triggers and steering buttons
	bool SmoothSteer = true;   // analog steering becomes key presses that follow a target angle
	bool PulsePedals = false;  // partial pedal values become a pulse pattern
	bool Vibration = true;     // force-feedback pulse on crashes
	bool PadOn = true;         // game-pad bindings and axes are read at all
	int32 Touch = 0;           // on-screen touch controls: 0 automatic, 1 on, 2 off

	// Run-time state of the drive input (never saved)

	FYelkTouchState TouchState;
	TMap<FKey, float> AnalogFallback; // analog values reported by the controls page while it is open
	bool bDown[YelkNumActions] = {};
	bool bPressed[YelkNumActions] = {};
	bool bWasHeld[YelkNumActions] = {};
	bool bLatched[YelkNumActions] = {};
	float ThrottleValue = 0.0f;
	float BrakeValue = 0.0f;
	int64 LastFrame = -1;      // engine frame of the last action-state refresh
	bool bShiftUpQueued = false;
	bool bShiftDownQueued = false;
	// Driving keys (throttle, brake, left, right, handbrake) pressed in a
	// race frame since the last simulation step: a tap in an engine frame
	// without a step still reaches the next step's input byte, once.
	bool bThrottleTapped = false;
	bool bBrakeTapped = false;
	bool bLeftTapped = false;
	bool bRightTapped = false;
	bool bHandbrakeTapped = false;
	bool bAnalogSteer = false;
	float ThrottlePulseSum = 0.0f;
	float BrakePulseSum = 0.0f;
	bool bThrottlePulse = false;
	bool bBrakePulse = false;
	int32 LastCrash = 0;
	double LastSteerUnits = 0.0;
	double SteerRate = 16.0;
	bool bSteerChasing = false;
	// YelkInput.ini has been read at a level start (once per process).
	bool bFileReadForWorld = false;
	// The online race's actor while it runs (SetOnlineRace).
	TWeakObjectPtr<const UObject> OnlineRace;

private:
	void GiveWayToTheFile(const bool (&bInFile)[YelkNumActions]);

public:

	// Drive input (once per simulation frame) and action queries

	// The seven driver flags for this frame: refreshes the action state,
	// shapes pedals and steering. SteerUnits is the car's steering angle in
	// 1/1024 turns (240 is full lock). All false while a page takes input.
	FYelkInput ReadDriveInput(const APlayerController* PlayerController, double SteerUnits);
	// The action held, or pressed in this engine frame; never while a page
	// takes input, nor for a key held since before the page opened (an
	// each-key action reads its keys as they are, IsAnyKeyOf).
	bool IsActionDown(const APlayerController* PlayerController, EYelkAction Action);
	bool WasActionPressed(const APlayerController* PlayerController, EYelkAction Action);
	// The shaped value of an action 0..1 (keys, pad, touch) and of an axis -1..1.
	float GetActionValue(const FYelkKeyReader& Reader, EYelkAction Action) const;
	float GetAxisValue(const FYelkKeyReader& Reader, EYelkAxis Axis) const;
	// The camera axes; false (both 0) while a page takes input, without a
	// player controller, or when both are 0.
	bool GetCameraAxes(const APlayerController* PlayerController, float& OutX, float& OutY) const;
	FYelkInputPreview GetInputPreview(const APlayerController* PlayerController) const;
	// The rider's lean -1..1 (forward positive): the lean actions, or the
	// right stick's Y when it leans further; 0 while a page takes input or
	// without a player controller.
	float GetRiderLean(const APlayerController* PlayerController);
	// After an advance of StepsTaken steps: the queued gear changes and
	// driving-key taps are spent, the pedal pulses move on, and a fresh crash (Crash 0 to 1 or 2)
	// rumbles the game pad. Simulation may be null (then no crash is read).
	void UpdatePulses(APlayerController* PlayerController, int32 StepsTaken, const FYelkCrashReading* Simulation);
	// The same, reading the race: its telemetry Crash and whether a replay is loaded.
	void UpdatePulses(APlayerController* PlayerController, int32 StepsTaken, const UYelkSimulation* Simulation);
	// An each-key action's keys: one of them pressed in this frame
	// (bPressed) or held; never while a page takes input.
	bool IsAnyKeyOf(const APlayerController* PlayerController, EYelkAction Action, bool bPressed) const;
	// The action state of this engine frame (at most once per frame).
	void RefreshFrameState(const APlayerController* PlayerController);
	// The driving keys pressed in this frame wait for the next step
	// (ReadDriveInput notes them, a step spends them, an open page and a
	// level start drop them).
	void NoteTaps();
	void ForgetTaps();

	// Empties every slot, installs the default bindings and axis keys, clears
	// the inverts and resets the shaping settings and Touch. Run-time state is
	// untouched.
	void SetDefaultKeys();

	// Applies the text of YelkInput.ini on top of the current values. Nothing
	// in the text is fatal: unknown lines, names and keys are ignored, numbers
	// are clamped, a value without a number keeps the setting as it was.
	// An action without a line in the text keeps its keys but those the text
	// gives to another action of its context (a file older than the action).
	void Load(const FString& Text);
	// Reads YelkInput.ini when it exists; false (nothing changed) when it is
	// missing or cannot be read.
	bool LoadFile();
	// The whole file text, every line ended by CR LF.
	FString BuildIniText() const;
	// Writes BuildIniText to <Saved>/Config/YelkInput.ini (UTF-8 without
	// byte-order mark) through a temporary file that replaces the old one;
	// false, with a logged warning, when the write fails.
	bool Save() const;

	// Slot 0 and 1 take keyboard keys only, slot 2 game-pad keys only.
	static bool CanBindKey(const FKey& Key, int32 Slot);
	// The controls page's capture: puts Key into Action's Slot. When another
	// action holds the key, ConflictAction names the first one found (action
	// order, then Key1, Key2, Pad); without bSteal the bind then fails, with it
	// that one slot is emptied. Other slots of Action holding the key are emptied.
	bool BindKey(EYelkAction Action, int32 Slot, const FKey& Key, bool bSteal, EYelkAction& ConflictAction);
	// The first action of ExceptAction's context other than ExceptAction
	// holding Key, and its slot; None when the key is invalid or bound
	// nowhere else. ExceptAction None searches the race's actions.
	EYelkAction FindActionForKey(const FKey& Key, EYelkAction ExceptAction, int32& OutSlot) const;

	// An online race runs while Race (its actor) lives: the chat's keys are
	// then its own. Null ends it.
	void SetOnlineRace(const UObject* Race) { OnlineRace = Race; }
	bool IsOnlineRace() const { return OnlineRace.IsValid(); }
	// Whether Key is one of Action's slots.
	bool IsBoundTo(const FKey& Key, EYelkAction Action) const;
	// Whether the user interface's key event is one of Action's keys.
	bool IsKeyEventFor(const FKeyEvent& Event, EYelkAction Action) const;
	// Key is held by another context for itself: in an online race the keys
	// of its actions act only there.
	bool IsKeyClaimed(const FKey& Key, EYelkAction Action) const;

	FYelkActionKeys& Keys(EYelkAction Action) { return Bindings[static_cast<int32>(Action)]; }
	const FYelkActionKeys& Keys(EYelkAction Action) const { return Bindings[static_cast<int32>(Action)]; }

	// Localised labels (FYelkLoc::TextStable of the table's keys, no default).
	static const TCHAR* GetActionText(EYelkAction Action);
	static const TCHAR* GetGroupText(EYelkAction Action);
	static const TCHAR* GetAxisText(EYelkAxis Axis);

	// The constant action table (Action must be below None).
	static const FYelkActionInfo& GetActionInfo(EYelkAction Action);
};

// The short name shown for a key in the binding table ("↑", "Space" by
// key.space, "LT", "Back", "D-pad ←" by key.dpad, ...); an empty or invalid
// key shows key.none.
FString GetKeyDisplayName(const FKey& Key);

// Full path of <Saved>/Config/YelkInput.ini.
FString GetInputFilePath();

// An analog pad value past the pedal dead zone (PedalMin clamped to 0..0.5),
// stretched so that 0.98 and more is full: min((w - p) / (0.98 - p), 1), 0 below p.
float YelkShapePedal(float Value, float PedalMin);

// Whether a game pad is attached, as the platform application reports it.
bool IsGamepadConnected();
