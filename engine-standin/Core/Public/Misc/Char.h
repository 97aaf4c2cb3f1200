// Character classification of UTF-16 code units. Case folding is ASCII only,
// as the engine's string keys and case-insensitive comparisons fold.
#pragma once

#include "CoreTypes.h"

template <typename CharType>
struct TChar
{
	static constexpr CharType ToUpper(CharType C) { return (C >= 'a' && C <= 'z') ? static_cast<CharType>(C - 'a' + 'A') : C; }
	static constexpr CharType ToLower(CharType C) { return (C >= 'A' && C <= 'Z') ? static_cast<CharType>(C - 'A' + 'a') : C; }
	static constexpr bool IsUpper(CharType C) { return C >= 'A' && C <= 'Z'; }
	static constexpr bool IsLower(CharType C) { return C >= 'a' && C <= 'z'; }
	static constexpr bool IsAlpha(CharType C) { return IsUpper(C) || IsLower(C); }
	static constexpr bool IsDigit(CharType C) { return C >= '0' && C <= '9'; }
	static constexpr bool IsAlnum(CharType C) { return IsAlpha(C) || IsDigit(C); }
	static constexpr bool IsHexDigit(CharType C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }
	static constexpr bool IsOctDigit(CharType C) { return C >= '0' && C <= '7'; }
	static constexpr bool IsPunct(CharType C)
	{
		return (C >= '!' && C <= '/') || (C >= ':' && C <= '@') || (C >= '[' && C <= '`') || (C >= '{' && C <= '~');
	}
	static constexpr bool IsLinebreak(CharType C) { return C == '\n' || C == '\r' || C == 0x0B || C == 0x0C || C == 0x85 || C == 0x2028 || C == 0x2029; }
	// Blanks the engine trims: ASCII space and tab, vertical tab, form feed,
	// line ends, and the Unicode spaces.
	static constexpr bool IsWhitespace(CharType C)
	{
		return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == 0x0B || C == 0x0C || C == 0x85 || C == 0xA0 ||
			C == 0x1680 || (C >= 0x2000 && C <= 0x200A) || C == 0x2028 || C == 0x2029 || C == 0x202F ||
			C == 0x205F || C == 0x3000;
	}
	static constexpr int32 ConvertCharDigitToInt(CharType C) { return static_cast<int32>(C) - '0'; }
};

using FChar = TChar<TCHAR>;
using FCharAnsi = TChar<ANSICHAR>;
