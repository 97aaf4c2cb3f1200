// Basic types of the engine's runtime: sized integers, the character type and
// the assertion macros.
#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;
using SSIZE_T = std::ptrdiff_t;
using PTRINT = std::intptr_t;
using UPTRINT = std::uintptr_t;

// Text is held as UTF-16 code units, as in the engine, so lengths, indices and
// orderings count code units.
using TCHAR = char16_t;
using ANSICHAR = char;
using UTF8CHAR = char8_t;
using UTF16CHAR = char16_t;
using UTF32CHAR = char32_t;

#define YELK_TEXT_PASTE(x) u##x
#define TEXT(x) YELK_TEXT_PASTE(x)

inline constexpr int32 INDEX_NONE = -1;

inline constexpr int8 MIN_int8 = -128;
inline constexpr int8 MAX_int8 = 127;
inline constexpr uint8 MAX_uint8 = 0xFF;
inline constexpr int16 MIN_int16 = -32768;
inline constexpr int16 MAX_int16 = 32767;
inline constexpr uint16 MAX_uint16 = 0xFFFF;
inline constexpr int32 MIN_int32 = INT32_MIN;
inline constexpr int32 MAX_int32 = INT32_MAX;
inline constexpr uint32 MAX_uint32 = UINT32_MAX;
inline constexpr int64 MIN_int64 = INT64_MIN;
inline constexpr int64 MAX_int64 = INT64_MAX;
inline constexpr uint64 MAX_uint64 = UINT64_MAX;
inline constexpr float MAX_flt = 3.402823466e+38F;
inline constexpr double MAX_dbl = 1.7976931348623158e+308;

#define FORCEINLINE inline
#define FORCENOINLINE __attribute__((noinline))
#define UE_NODISCARD [[nodiscard]]
#define LIKELY(x) (x)
#define UNLIKELY(x) (x)

// Failed checks stop the process with the condition and where it failed. They
// stay on in every build: the stand-in is a test bed.
[[noreturn]] void YelkCheckFailed(const char* Expr, const char* File, int Line);
bool YelkEnsureFailed(const char* Expr, const char* File, int Line);

#define check(expr) ((expr) ? (void)0 : YelkCheckFailed(#expr, __FILE__, __LINE__))
#define checkf(expr, ...) check(expr)
#define checkSlow(expr) check(expr)
#define checkNoEntry() YelkCheckFailed("unreachable", __FILE__, __LINE__)
#define verify(expr) check(expr)
#define verifyf(expr, ...) check(expr)
#define ensure(expr) ((expr) ? true : YelkEnsureFailed(#expr, __FILE__, __LINE__))
#define ensureMsgf(expr, ...) ensure(expr)
#define ensureAlways(expr) ensure(expr)

namespace ESearchCase
{
	enum Type { CaseSensitive, IgnoreCase };
}

namespace ESearchDir
{
	enum Type { FromStart, FromEnd };
}
