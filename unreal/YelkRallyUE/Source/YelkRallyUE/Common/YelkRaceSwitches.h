// The race switches of the command line, read the engine's way (FParse on
// FCommandLine), and the small readers the pawn shares with its tests.
#pragma once

#include "CoreMinimal.h"

// The value of Match ("YelkTrack=") on the command line. Values that may
// hold commas (YelkShots=, YelkOpts=, YelkRewindAt=) end only at a blank.
YELKRALLYUE_API bool YelkSwitchValue(const TCHAR* Match, FString& Out, bool bMayHoldCommas = false);
// The switch ("YelkDrive") stands on the command line.
YELKRALLYUE_API bool YelkSwitch(const TCHAR* Name);

// The largest time in seconds a switch's list holds.
inline constexpr double YelkMaxSwitchSeconds = 1.0e6;
// A list of seconds: split at ",", empty items dropped, each item read as its
// leading number (0 when it has none). Items that read as NaN, an infinity
// or a time beyond YelkMaxSwitchSeconds either way are left out with a
// warning: screenshots are named after their whole seconds.
YELKRALLYUE_API TArray<float> YelkReadSecondsList(const FString& Value);

// The core options JSON with YelkOpts= items ("key:value,key:value") set into
// it: the options are parsed, each item's value is read as one JSON value and
// set under its key, and the object is written again. Items without ":", with
// a key that is no plain name (letters, digits, "_", "-") or with a value that is no JSON value are left out and named
// in OutRejected; options that are no JSON object are kept as they are and
// every item is rejected.
YELKRALLYUE_API FString YelkSetCoreOptions(const FString& OptionsJson, const FString& Items, TArray<FString>& OutRejected);
// The options with one member set to a JSON value (the same rules as above);
// false, options unchanged, when either is no valid JSON.
YELKRALLYUE_API bool YelkSetCoreOption(FString& OptionsJson, const FString& Key, const FString& JsonValue);
