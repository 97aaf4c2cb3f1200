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
};

using FGenericPlatformMisc = FPlatformMisc;

bool IsEngineExitRequested();
void RequestEngineExit(const TCHAR* ReasonString);
void ResetEngineExitRequest();
