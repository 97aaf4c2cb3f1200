/*
 * Implements comparison, search and number parsing on null-terminated TCHAR text. The unbounded
 * comparisons call the counted ones with the largest count, and the substring searches are built
 * on the counted ones too. Atoi and Atoi64 parse by hand and clamp, while Atod and the Strto
 * functions copy the text to narrow characters for the C library.
 */
#include "Misc/CString.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
	TCHAR Fold(TCHAR C) { return FChar::ToLower(C); }

	// The C library parses narrow text; the numbers are ASCII, so every code
	// unit outside ASCII ends the number (it becomes a character no number holds).
	std::string Narrow(const TCHAR* Text, size_t& OutLength)
	{
		std::string Out;
		for (const TCHAR* P = Text; *P; ++P)
		{
			// One char per code unit keeps positions equal in both strings, which the Strto
			// functions need to map the end pointer back.
			Out.push_back(*P < 0x80 ? static_cast<char>(*P) : '\x01');
		}
		OutLength = Out.size();
		return Out;
	}

	bool IsBlank(TCHAR C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f'; }

	template <typename IntType>
	IntType ParseDecimalSaturating(const TCHAR* Text, IntType Min, IntType Max)
	{
		if (!Text)
		{
			return 0;
		}
		const TCHAR* P = Text;
		while (IsBlank(*P))
		{
			++P;
		}
		bool bNegative = false;
		if (*P == '+' || *P == '-')
		{
			bNegative = *P == '-';
			++P;
		}
		// Accumulate towards the sign so the most negative value fits.
		IntType Value = 0;
		while (FChar::IsDigit(*P))
		{
			const IntType Digit = static_cast<IntType>(*P - '0');
			if (bNegative)
			{
				Value = (Value < (Min + Digit) / 10) ? Min : static_cast<IntType>(Value * 10 - Digit);
			}
			else
			{
				// The limit is tested before multiplying, so nothing overflows. For int32,
				// 214748364 followed by 8 is above (2147483647 - 8) / 10 = 214748363 and clamps;
				// followed by 7 the limit is 214748364 and the value fits. A clamped value stays
				// clamped whatever digits follow.
				Value = (Value > (Max - Digit) / 10) ? Max : static_cast<IntType>(Value * 10 + Digit);
			}
			++P;
		}
		return Value;
	}
}

int32 FCString::Strlen(const TCHAR* String)
{
	if (!String)
	{
		return 0;
	}
	int32 Length = 0;
	while (String[Length])
	{
		++Length;
	}
	return Length;
}

int32 FCString::Strcmp(const TCHAR* A, const TCHAR* B)
{
	return Strncmp(A, B, static_cast<SIZE_T>(-1));
}

int32 FCString::Stricmp(const TCHAR* A, const TCHAR* B)
{
	return Strnicmp(A, B, static_cast<SIZE_T>(-1));
}

int32 FCString::Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
	// The terminator is compared like other code units, so a prefix sorts first: "ab" against
	// "abc" gives -1. With a Count above zero, neither pointer may be null.
	for (SIZE_T I = 0; I < Count; ++I)
	{
		const TCHAR CA = A[I];
		const TCHAR CB = B[I];
		if (CA != CB)
		{
			return CA < CB ? -1 : 1;
		}
		if (CA == 0)
		{
			break;
		}
	}
	return 0;
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
	for (SIZE_T I = 0; I < Count; ++I)
	{
		const TCHAR CA = Fold(A[I]);
		const TCHAR CB = Fold(B[I]);
		if (CA != CB)
		{
			return CA < CB ? -1 : 1;
		}
		if (CA == 0)
		{
			break;
		}
	}
	return 0;
}

const TCHAR* FCString::Strstr(const TCHAR* String, const TCHAR* Find)
{
	const int32 FindLength = Strlen(Find);
	for (const TCHAR* P = String; *P; ++P)
	{
		if (Strncmp(P, Find, static_cast<SIZE_T>(FindLength)) == 0)
		{
			return P;
		}
	}
	// An empty String skips the loop, and then only an empty Find matches.
	return FindLength == 0 ? String : nullptr;
}

const TCHAR* FCString::Stristr(const TCHAR* String, const TCHAR* Find)
{
	const int32 FindLength = Strlen(Find);
	for (const TCHAR* P = String; *P; ++P)
	{
		if (Strnicmp(P, Find, static_cast<SIZE_T>(FindLength)) == 0)
		{
			return P;
		}
	}
	return FindLength == 0 ? String : nullptr;
}

const TCHAR* FCString::Strchr(const TCHAR* String, TCHAR C)
{
	for (const TCHAR* P = String;; ++P)
	{
		// Tested before the end check, so a search for 0 finds the terminator.
		if (*P == C)
		{
			return P;
		}
		if (*P == 0)
		{
			return nullptr;
		}
	}
}

const TCHAR* FCString::Strrchr(const TCHAR* String, TCHAR C)
{
	const TCHAR* Last = nullptr;
	for (const TCHAR* P = String;; ++P)
	{
		if (*P == C)
		{
			Last = P;
		}
		if (*P == 0)
		{
			return Last;
		}
	}
}

int32 FCString::Atoi(const TCHAR* String)
{
	return ParseDecimalSaturating<int32>(String, MIN_int32, MAX_int32);
}

int64 FCString::Atoi64(const TCHAR* String)
{
	return ParseDecimalSaturating<int64>(String, MIN_int64, MAX_int64);
}

float FCString::Atof(const TCHAR* String)
{
	return static_cast<float>(Atod(String));
}

double FCString::Atod(const TCHAR* String)
{
	if (!String)
	{
		return 0.0;
	}
	size_t Length = 0;
	const std::string Text = Narrow(String, Length);
	// strtod stops at the first character that cannot continue the number, so "1.5x" gives 1.5 and
	// text without a number gives 0.
	return std::strtod(Text.c_str(), nullptr);
}

int64 FCString::Strtoi64(const TCHAR* Start, TCHAR** End, int32 Base)
{
	size_t Length = 0;
	const std::string Text = Narrow(Start ? Start : u"", Length);
	char* NarrowEnd = nullptr;
	// Out-of-range text gives the nearest int64 limit; text with no number gives 0 and leaves End
	// at Start.
	const long long Value = std::strtoll(Text.c_str(), &NarrowEnd, Base);
	if (End)
	{
		*End = const_cast<TCHAR*>(Start ? Start + (NarrowEnd - Text.c_str()) : nullptr);
	}
	return static_cast<int64>(Value);
}

uint64 FCString::Strtoui64(const TCHAR* Start, TCHAR** End, int32 Base)
{
	size_t Length = 0;
	const std::string Text = Narrow(Start ? Start : u"", Length);
	char* NarrowEnd = nullptr;
	const unsigned long long Value = std::strtoull(Text.c_str(), &NarrowEnd, Base);
	if (End)
	{
		*End = const_cast<TCHAR*>(Start ? Start + (NarrowEnd - Text.c_str()) : nullptr);
	}
	return static_cast<uint64>(Value);
}

int32 FCString::Strtoi(const TCHAR* Start, TCHAR** End, int32 Base)
{
	const int64 Value = Strtoi64(Start, End, Base);
	// Parsing in 64 bits first lets out-of-range text clamp to the int32 limits instead of
	// wrapping.
	return Value < MIN_int32 ? MIN_int32 : (Value > MAX_int32 ? MAX_int32 : static_cast<int32>(Value));
}

bool FCString::ToBool(const TCHAR* String)
{
	if (!String)
	{
		return false;
	}
	if (Stricmp(String, u"true") == 0 || Stricmp(String, u"yes") == 0 || Stricmp(String, u"on") == 0)
	{
		return true;
	}
	// Any other text counts by its leading number, so "2" is true and "off" is false.
	return Atoi(String) != 0;
}

bool FCString::IsNumeric(const TCHAR* String)
{
	if (!String)
	{
		return false;
	}
	const TCHAR* P = String;
	if (*P == '-' || *P == '+')
	{
		++P;
	}
	bool bHasDot = false;
	for (; *P; ++P)
	{
		if (*P == '.')
		{
			if (bHasDot)
			{
				return false;
			}
			bHasDot = true;
		}
		else if (!FChar::IsDigit(*P))
		{
			return false;
		}
	}
	return true;
}
