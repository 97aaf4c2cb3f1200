// FCString: operations on zero-terminated UTF-16 strings, with the number
// parsing rules of the engine's C run time.
#pragma once

#include "CoreTypes.h"
#include "Misc/Char.h"

struct FCString
{
	static int32 Strlen(const TCHAR* String);
	static int32 Strcmp(const TCHAR* A, const TCHAR* B);
	// ASCII case folding; the ordering is by UTF-16 code unit after folding.
	static int32 Stricmp(const TCHAR* A, const TCHAR* B);
	static int32 Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
	static int32 Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
	static const TCHAR* Strstr(const TCHAR* String, const TCHAR* Find);
	static const TCHAR* Stristr(const TCHAR* String, const TCHAR* Find);
	static const TCHAR* Strchr(const TCHAR* String, TCHAR C);
	static const TCHAR* Strrchr(const TCHAR* String, TCHAR C);

	// Leading blanks, an optional sign, then decimal digits up to the first
	// other character; 0 when there are none. Out-of-range values saturate.
	static int32 Atoi(const TCHAR* String);
	static int64 Atoi64(const TCHAR* String);
	// As the C strtod: leading blanks, a decimal or hexadecimal number with an
	// optional exponent, "inf" or "nan"; 0 when nothing is a number.
	static float Atof(const TCHAR* String);
	static double Atod(const TCHAR* String);
	// As the C strtol with base 2..36 (0: from the prefix); End receives the
	// first unread character.
	static int32 Strtoi(const TCHAR* Start, TCHAR** End, int32 Base);
	static int64 Strtoi64(const TCHAR* Start, TCHAR** End, int32 Base);
	static uint64 Strtoui64(const TCHAR* Start, TCHAR** End, int32 Base);
	// "true", "yes", "on" (any case) or a number other than zero.
	static bool ToBool(const TCHAR* String);
	// An optional sign, then digits with at most one decimal point.
	static bool IsNumeric(const TCHAR* String);
};
