// FParse: switches and values in a command line.
//
//   Param(Stream, "YelkSim")          true when "-YelkSim" (or "/YelkSim") stands
//                                     as a whole word, ignoring case
//   Value(Stream, "YelkLang=", Out)   the text after "YelkLang=" (found ignoring
//                                     case, not inside a longer word): a quoted
//                                     text up to its closing quote, otherwise up
//                                     to the first blank, "," or ")", or only up
//                                     to a blank when bShouldStopOnSeparator is false
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct FParse
{
	static bool Param(const TCHAR* Stream, const TCHAR* Param);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, int32 MaxLen, bool bShouldStopOnSeparator = true);
	// Numbers read as FCString::Atoi / Atof read them (0 when the text is no number).
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
	// "true"/"yes"/"on"/"1" and "false"/"no"/"off"/"0"; other texts leave Value.
	static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);
};
