// FYelkBindingCapture: the controls page's modal wait for the key, game-pad
// button or stick that one binding cell is to take.
//
// Pure state machine over the page's model and its FYelkInputConfig: no
// widgets, no focus. The page owns one, feeds it key presses and analog
// values while it is capturing, and moves keyboard focus itself around Start
// and End.
//
// Slots 0, 1 and 2 are Key1, Key2 and Pad of action CaptureAction; slot 3 is
// the key of axis CaptureAction. Every result that changes a binding saves
// YelkInput.ini at once. Game thread only; there is no time-out.
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Pages/YelkControlsModel.h"
#include "Input/YelkInputConfig.h"

class YELKRALLYUE_API FYelkBindingCapture
{
public:
	// The slot that holds an axis key rather than an action's key.
	static constexpr int32 AxisSlot = 3;
	// An analog value must go strictly beyond this to bind, so a resting
	// stick or a light touch on a trigger does not.
	static constexpr float AnalogThreshold = 0.6f;
	// How long the notice about a taken-over key stays up.
	static constexpr float TakenNoticeSeconds = 5.0f;

	explicit FYelkBindingCapture(FYelkControlsModel& InModel) : Model(InModel) {}

	int32 CaptureAction = -1;   // -1: idle; else an EYelkAction (slots 0-2) or EYelkAxis (slot 3)
	int32 CaptureSlot = 0;      // kept when the capture ends
	FKey PendingConflictKey;    // the key whose conflict warning is showing
	FString CaptureMessage;     // the last refusal or conflict text; empty shows the help line

	bool IsCapturing() const { return CaptureAction >= 0; }

	void Start(int32 Action, int32 Slot);
	// One key press that is not an auto-repeat.
	void HandleKey(const FKey& Key);
	// One analog event; the value has already been recorded by the page.
	void HandleAnalog(const FKey& Key, float Value);
	// Slots 0 to 2: binds Key with the warn-then-confirm conflict rule.
	void Commit(int32 Action, const FKey& Key);
	// Empties the captured cell and saves.
	void Clear();
	// Leaves the capture without a change. Returns true when a capture was
	// running, so the page knows to hand focus back.
	bool End();

	// The capture panel's texts, evaluated every frame.
	FString GetPromptText() const;
	FString GetHelpText() const;

private:
	FYelkControlsModel& Model;
};
