// FYelkControlsModel: what the controls page keeps besides its widgets: the
// unsaved-change flag and its delayed save, the notice line, the two-click
// reset to defaults, the touch-mode cycle and the value texts of its rows.
//
// Sliders save 0.4 s after they come to rest; every other edit saves at
// once. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Input/YelkInputConfig.h"

class YELKRALLYUE_API FYelkControlsModel
{
public:
	// Sliders must rest longer than this before the file is written.
	static constexpr float SliderSaveDelay = 0.4f;
	// The second click on the defaults button must come within this time.
	static constexpr float DefaultsArmSeconds = 4.0f;
	static constexpr float NoticeSeconds = 5.0f;

	explicit FYelkControlsModel(FYelkInputConfig& InConfig) : Config(InConfig) {}

	FYelkInputConfig& GetConfig() const { return Config; }

	bool bDirty = false;        // a change not yet written
	float SaveDelay = 0.0f;     // time since the last slider change
	float DefaultsArmTime = 0.0f;
	FString Notice;
	float NoticeTime = 0.0f;

	// Writes the whole file now and clears bDirty. A failed write is not
	// fatal: the change stays in memory for the next save.
	void SaveNow();
	void SaveIfDirty();

	// A slider moved: the field takes the clamped value; nothing is written yet.
	void OnSliderChanged(float& Field, float Value, float Min, float Max);
	// A check box changed: written at once.
	void OnCheckChanged(bool& Flag, bool bTicked);
	// Automatic -> on -> off -> automatic, written at once. True when the
	// touch pad is to be shown (the new mode is on), false to hide it.
	bool OnTouchModeClicked();
	// The first click arms, a second within 4 s resets every binding and setting.
	void OnDefaultsClicked();
	// Back, Escape or game-pad B: unsaved slider changes are written first.
	void OnLeave() { SaveIfDirty(); }
	// The delayed save and the count-downs of the defaults button and notice.
	void Tick(float DeltaTime);

	FString GetTouchModeText() const;
	FString GetDefaultsText() const;

	// "30 %" for 0.3, halves going up.
	static FString FormatPercent(float Value);
	// "x^1.5"; below 1.05 the text of controls.curve_linear.
	static FString FormatCurve(float Value);

private:
	FYelkInputConfig& Config;
};
