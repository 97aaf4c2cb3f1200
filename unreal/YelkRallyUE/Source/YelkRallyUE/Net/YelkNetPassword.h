// Where the automation's server password comes from, and how it is kept off
// the screen and out of logs.
//
// A password on the command line stands in every process list, so it may
// also come from the environment variable YELK_NET_PASSWORD or from a file
// named by YelkNetPasswordFile= that only its owner may read. The order:
// YelkNetPasswordFile=, then YelkNetPassword=, then the variable.
#pragma once

#include "CoreMinimal.h"

namespace YelkNetPassword
{
	inline const TCHAR* const EnvironmentVariable = TEXT("YELK_NET_PASSWORD");
	inline const TCHAR* const Mask = TEXT("***");
	constexpr int32 MaxFileBytes = 4096;
}

// The password for an automated connection; empty when none is given. False
// with a reason (naming no secret) when the password file is missing, too big
// or readable by others: then no password is used and the login fails
// visibly instead of silently trying an unprotected one.
YELKRALLYUE_API bool YelkReadNetPassword(const TCHAR* CommandLine, FString& OutPassword, FString& OutError);

// The text with the value of every YelkNetPassword= replaced by the mask, for
// anything that shows or writes the command line. Quoted values are masked
// whole.
YELKRALLYUE_API FString YelkMaskNetPassword(const FString& Text);
