// Process environment and operating-system facts.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct FPlatformMisc
{
	// The variable's value, or an empty string when it is not set. Read afresh
	// on every call.
	static FString GetEnvironmentVariable(const TCHAR* VariableName);
	static void SetEnvironmentVar(const TCHAR* VariableName, const TCHAR* Value);

	// The user's language and locale tags, e.g. "de" and "de-DE" (from LANG,
	// LC_ALL or LC_MESSAGES; "en" and "en-US" when none is set). A test may
	// override both with SetDefaultLocaleOverride.
	static FString GetDefaultLanguage();
	static FString GetDefaultLocale();
	static void SetDefaultLocaleOverride(const FString& Locale);

	// Asks the engine to leave its frame loop; see IsEngineExitRequested.
	static void RequestExit(bool bForce, const TCHAR* CallSite = nullptr);
	// The same, and the process's exit status once the frame loop has ended
	// (GetRequestedExitCode; the launcher returns it from main).
	static void RequestExitWithStatus(bool bForce, uint8 ReturnCode, const TCHAR* CallSite = nullptr);
	// The status of the last RequestExitWithStatus, 0 when none asked for one.
	static uint8 GetRequestedExitCode();
};

using FGenericPlatformMisc = FPlatformMisc;

bool IsEngineExitRequested();
void RequestEngineExit(const TCHAR* ReasonString);
void ResetEngineExitRequest();
