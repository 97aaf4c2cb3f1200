// FCommandLine: the process command line as one text.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct FCommandLine
{
	static const TCHAR* Get();
	static bool Set(const TCHAR* NewCommandLine);
	// Stand-in only: the command line made of the program arguments (without
	// the program name); arguments holding a blank are quoted.
	static void SetFromArguments(int32 ArgC, const char* const* ArgV);
};
