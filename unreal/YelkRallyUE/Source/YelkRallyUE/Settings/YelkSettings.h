// FYelkSettings: the game's process-wide options store.
//
// It holds the race selection that the menus hand to the next race (track,
// car, gear mode, opponent and the opponent's car), the option table of the
// options window (94 rows on five tabs, see YelkOptionTable.h) and the current
// value of every option as a double: a Toggle is 0 or 1, a Choice stores its
// item index or the item's number, a Number is snapped to its step and
// clamped. The value key `quality` (the graphics quality level 0..3) has no row.
//
// Every change made through SetValue or StepValue is applied at once (engine
// settings and console variables) and written to <Saved>/Config/YelkSettings.ini;
// the file is never written at exit. Eight options are mirrored into `yelk.*`
// console variables, and changes of `yelk.Quality`, `yelk.Rain` and `yelk.Snow`
// made from the console flow back into the store.
//
// Automated runs (replays, screenshots, timed quits, test screens, forced
// quality or weather, option overrides) turn saving off for the whole run.
//
// Game thread only; created by the first Get and never destroyed.
#pragma once

#include "CoreMinimal.h"
#include "HAL/IConsoleManager.h"
#include "YelkCarIds.h"

class UWorld;

// How a row is edited and shown.
enum class EYelkOptionKind : uint8
{
	Toggle = 0, // value 0 or 1
	Choice = 1, // one of ValueNames
	Number = 2, // a number in Min..Max on a grid of Step
	Action = 3, // a button; no value is stored or saved
	Info = 4,   // a read-only line; no value is stored or saved
};

// Which consumer group an option belongs to.
enum class EYelkOptionScope : uint8
{
	Core = 0,   // written into the core options JSON
	Engine = 1, // graphics and display, applied through engine settings and console variables
	Game = 2,   // read by key by game code
	Inert = 3,  // read by nothing (most such rows are disabled)
};

// One row of the options window.
struct FYelkOptionDef
{
	FName Key;                   // camelCase option key; the key in Values, the file and the core JSON
	int32 Tab = 0;               // 0..4, see GetOptionTabs
	FString Section;             // English group title
	FString Label;               // English label
	FString Hint;                // English one-line hint; may be empty
	EYelkOptionKind Kind = EYelkOptionKind::Toggle;
	EYelkOptionScope Scope = EYelkOptionScope::Inert;
	double Default = 0.0;        // set by the table and by "Restore default settings"
	double Min = 0.0;            // Number range; for a Choice, Max is the index of the last item
	double Max = 1.0;
	double Step = 1.0;           // Number granularity
	TArray<FString> ValueNames;  // English item names of a Choice
	TArray<double> ValueNumbers; // stored value per item; empty: the item index is the value
	FString UnitNote;            // appended to a shown number (" %", " kg", " °/s", "×")
	bool bEnabled = true;        // only enabled rows change, are read from and written to the file

	// The item index of a stored value: with numbers, the first item whose
	// number lies within 1e-8 of V, else 0; without, floor(V + 0.5) clamped
	// to the items.
	int32 ValueIndex(double V) const;
	int32 NumItems() const { return ValueNames.Num(); }
};

class YELKRALLYUE_API FYelkSettings
{
public:
	// The store, created on first use: the option table, the file, the
	// command-line overrides, the console-variable mirror and its change sinks.
	static FYelkSettings& Get();

	// Fields in the order the store keeps them.
	int32 ChangeCounter = 0;     // grows with every change of the interface language
	FString TrackName;           // selected track id; "TEST" at start
	FString CarId;               // selected car id
	bool bManualGear = false;
	int32 Opponent = 0;          // 0 (none) .. 6
	FString OppCar;              // the opponent's four-character car id
	FString ChosenReplayFile;    // the .RPL the replay list chose, until a race start loads it; never saved
	bool bSaveDisabled = false;  // Save does nothing, nor does the engine save its user settings
	FString GpuStatus;           // result line of the last automatic detection
	TArray<FYelkOptionDef> Options;
	TMap<FName, double> Values;  // by option key (any case); also `quality`
	bool bDisplayApplied = false;
	bool bPushingCVars = false;  // the store writes the yelk.* variables; its sinks ignore that

	// Value access

	double GetValue(FName Key) const; // 0 when absent
	const FYelkOptionDef* FindOption(FName Key) const;
	// Sets one option (a Number snapped to its step, then clamped), applies and
	// saves. Keys without a row, disabled rows, Action and Info rows and values
	// that are no finite number are ignored.
	void SetValue(FName Key, double Value, UWorld* World);
	// The menu's left/right step or click on a row (Actions run here).
	void StepValue(FName Key, int32 Delta, bool bWrap, UWorld* World);

	// Console variables

	// Writes the options mirrored in yelk.* variables. The store owns these
	// variables and writes them with the console's priority: a value typed in
	// the console would otherwise refuse every later write from the options.
	void ApplyGameCVars();
	void OnQualityCVarChanged();
	void OnWeatherCVarChanged();

	// The settings file (YelkSettingsFile.cpp)

	// Reads YelkSettings.ini (a file that cannot be read keeps the table
	// defaults; a line that holds no number leaves its option alone; values
	// are clamped to their rows), then the command-line overrides: automation
	// switches turn saving off, YelkRain= / YelkSnow= / YelkQuality= force
	// weather and quality, YelkSet=key:value,... sets options as the menu
	// would, YelkSaveTest writes the file once.
	void Load();
	// Rewrites the whole file (unless saving is off) through a temporary file
	// that replaces it; a failed write is logged. Also prepares the exit-time
	// Engine.ini text from the ray-tracing option.
	void Save();

	// Graphics presets, display and engine settings (YelkPresets.cpp)

	void ApplyGraphics(UWorld* World, bool bDisplayChanged);
	void ApplyQualityPreset(int32 Quality, UWorld* World);
	void ApplyStartupDisplay(UWorld* World);
	void ApplyDisplayMode();
	// The chosen quality 0..3, or -1 when the engine has no game user settings.
	int32 RunAutoDetect(UWorld* World);
	// "%d/%d/%d/%d" of quality, vegetation, flowers and clouds.
	FString GetQualitySummary() const;
	bool NeedsRestartForRayTracing() const;
	static void SyncRayTracingToEngineIni(bool bOn, bool bForced);

	// Core options JSON (YelkCoreOptions.cpp)

	FString BuildCoreOptionsJson() const;

	// Texts of the options window (YelkOptionTable.cpp)

	static FString GetOptionLabel(const FYelkOptionDef& Row);
	static FString GetOptionHint(const FYelkOptionDef& Row);
	static FString GetSectionLabel(const FYelkOptionDef& Row);
	// Empty for an index outside the items.
	static FString GetValueName(const FYelkOptionDef& Row, int32 Index);
	FString GetOptionValueText(const FYelkOptionDef& Row) const;
	// Adds every text key of the options window with its English default.
	static void CollectOptionTextKeys(TMap<FString, FString>& KeyMap);

	// Test support: drops the store (and its console-variable callbacks and
	// the ray-tracing state of this start) so that the next Get builds a new one.
	static void DestroyInstanceForTests();

	FYelkSettings(const FYelkSettings&) = delete;
	FYelkSettings& operator=(const FYelkSettings&) = delete;

private:
	FYelkSettings();
	~FYelkSettings() = default;

	// The value truncated toward zero (0 when absent).
	int32 IntValue(FName Key) const;
	void RunAction(FName Key, UWorld* World);
	void ApplyPresetRows(int32 Quality);
	void LoadFileText(const FString& Text);
	void ApplyCommandLine();
};

// Tabs of the options window: "Game", "Graphics", "Audio", "Race & physics",
// "Controls" (no row lies on the last; the window shows the controls page there).
const TArray<FString>& GetOptionTabs();
// The localised tab title; empty for an index outside 0..4.
FString GetOptionTabName(int32 Index);

// Full path of <Saved>/Config/YelkSettings.ini.
FString GetSettingsFilePath();

// Sets a console variable by name, by default with the "set by code"
// priority: a value within 1e-8 of an integer is written as that integer, any
// other with at least one decimal digit. A missing variable is skipped.
void SetConsoleVariable(const TCHAR* Name, double Value, EConsoleVariableFlags SetBy = ECVF_SetByCode);

// The shortest "%f" text with trailing zeros removed down to one decimal
// digit (1 -> "1.0", 0.05 -> "0.05", -5 -> "-5.0"): numbers in the settings
// file and the core options JSON.
FString YelkNumberText(double Value);

