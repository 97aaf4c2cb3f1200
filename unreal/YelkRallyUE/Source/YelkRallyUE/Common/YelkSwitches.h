// The game's command-line switches, each declared once with its name, type,
// range and help line, and the one reader every part of the game goes
// through. Words with "=" are values (FParse::Value), bare words are flags
// (FParse::Param, which finds "-YelkDrive"; the dash may be left out).
//
// A text value ends at the first blank or comma; a list value holds commas
// and ends only at a blank. A number is read the engine's way: its leading
// number, 0 for text that has none. A switch that is not declared reads as
// absent and is named in the log, so a reader cannot slip past the table.
#pragma once

#include "CoreMinimal.h"

enum class EYelkSwitchType : uint8
{
	Flag,
	Text,
	List,
	Integer,
	Number,
};

struct FYelkSwitchDef
{
	// As it is read: "YelkTrack=" for a value, "YelkDrive" for a flag.
	const TCHAR* Name = nullptr;
	EYelkSwitchType Type = EYelkSwitchType::Text;
	// The values a reader accepts; both 0 for a switch without a range.
	double Min = 0.0;
	double Max = 0.0;
	const TCHAR* Help = nullptr;

	bool HasRange() const { return Min != 0.0 || Max != 0.0; }
};

// Every switch, in the order of the help text.
YELKRALLYUE_API const TArray<FYelkSwitchDef>& GetYelkSwitches();
// The declaration of Name; null when it is not declared.
YELKRALLYUE_API const FYelkSwitchDef* FindYelkSwitch(const TCHAR* Name);
// Whether Value lies in the declared range of Name (any value for a switch
// without one).
YELKRALLYUE_API bool IsInYelkSwitchRange(const TCHAR* Name, double Value);

// The readers. CommandLine defaults to the process's command line; tests
// and the network automation pass their own.
YELKRALLYUE_API bool YelkSwitch(const TCHAR* Name, const TCHAR* CommandLine = nullptr);
YELKRALLYUE_API bool YelkSwitchValue(const TCHAR* Name, FString& Out, const TCHAR* CommandLine = nullptr);
YELKRALLYUE_API bool YelkSwitchValue(const TCHAR* Name, int32& Out, const TCHAR* CommandLine = nullptr);
YELKRALLYUE_API bool YelkSwitchValue(const TCHAR* Name, float& Out, const TCHAR* CommandLine = nullptr);
YELKRALLYUE_API bool YelkSwitchValue(const TCHAR* Name, double& Out, const TCHAR* CommandLine = nullptr);
// The integer of Name when it stands on the command line and lies in its
// declared range; false, Out unchanged, otherwise.
YELKRALLYUE_API bool YelkSwitchValueInRange(const TCHAR* Name, int32& Out, const TCHAR* CommandLine = nullptr);

// The whole command line, for reports that show it.
YELKRALLYUE_API const TCHAR* YelkCommandLineText();
