// The small readers of race switch values the pawn shares with its tests
// (the switches themselves are read through Common/YelkSwitches.h).
#pragma once

#include "CoreMinimal.h"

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
