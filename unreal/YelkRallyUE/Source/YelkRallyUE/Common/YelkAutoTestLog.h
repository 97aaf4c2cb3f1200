// The automation log <Saved>/yelk_auto.txt: UTF-8 lines without a byte-order
// mark, each ended by CR LF.
//
// AutoTestLog writes only while the automation-log switch is on (the pawn
// sets it at every BeginPlay from AutoTestLogRequested); the pawn's first
// line of a process replaces the file, every other line appends, so the
// lines of earlier level starts of the same run stay.
// RewindTestLog always appends, whatever the switch: the rewind test's lines
// are wanted in every run that asks for them. A line that cannot be written
// is logged as a warning and dropped.
#pragma once

#include "CoreMinimal.h"

// Full path of <Saved>/yelk_auto.txt.
YELKRALLYUE_API FString GetAutoTestLogPath();

// The command line asks for the log: YelkReplay, or YelkShots=, YelkQuit=
// or YelkScreen= with any value.
YELKRALLYUE_API bool AutoTestLogRequested();
YELKRALLYUE_API void SetAutoTestLogEnabled(bool bEnabled);
YELKRALLYUE_API bool IsAutoTestLogEnabled();

YELKRALLYUE_API void AutoTestLog(const FString& Text, bool bAppend = true);
YELKRALLYUE_API void RewindTestLog(const FString& Text);
