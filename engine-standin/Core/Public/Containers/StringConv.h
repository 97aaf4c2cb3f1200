// Conversion between the engine's UTF-16 strings and UTF-8 at file and socket
// edges. Malformed input (a bad UTF-8 sequence, an unpaired surrogate) turns
// into U+FFFD, never into a read past the input.
#pragma once

#include "CoreTypes.h"

#include <string>
#include <string_view>

namespace YelkUtf
{
	std::u16string Utf8ToUtf16(std::string_view Utf8);
	std::string Utf16ToUtf8(std::u16string_view Utf16);
}

// Holders that keep the converted text alive for one expression, as the
// engine's conversion macros do.
class FTCHARToUTF8
{
public:
	explicit FTCHARToUTF8(const TCHAR* Source);
	FTCHARToUTF8(const TCHAR* Source, int32 SourceLength);
	const ANSICHAR* Get() const { return Converted.c_str(); }
	int32 Length() const { return static_cast<int32>(Converted.size()); }

private:
	std::string Converted;
};

class FUTF8ToTCHAR
{
public:
	explicit FUTF8ToTCHAR(const ANSICHAR* Source);
	FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLength);
	const TCHAR* Get() const { return Converted.c_str(); }
	int32 Length() const { return static_cast<int32>(Converted.size()); }

private:
	std::u16string Converted;
};

#define TCHAR_TO_UTF8(Str) (FTCHARToUTF8(Str).Get())
#define UTF8_TO_TCHAR(Str) (FUTF8ToTCHAR(Str).Get())
#define TCHAR_TO_ANSI(Str) (FTCHARToUTF8(Str).Get())
#define ANSI_TO_TCHAR(Str) (FUTF8ToTCHAR(Str).Get())
