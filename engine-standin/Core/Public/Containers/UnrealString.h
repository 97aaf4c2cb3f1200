// FString: the engine's string of UTF-16 code units. Lengths, indices and
// orderings count code units. As in the engine, ==, < and map keys ignore
// case (ASCII folding); Equals and Compare take the case rule explicitly.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/StringConv.h"
#include "Misc/CString.h"
#include "Misc/Char.h"

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of FString::Printf, captured with its type so that a format
// and its arguments never disagree about sizes.
struct FPrintfArg
{
	enum class EKind : uint8 { Signed, Unsigned, Double, Wide, Narrow, Pointer };
	EKind Kind = EKind::Signed;
	int64 Signed = 0;
	uint64 Unsigned = 0;
	double Double = 0.0;
	const TCHAR* Wide = nullptr;
	const ANSICHAR* Narrow = nullptr;
	const void* Pointer = nullptr;
	uint8 Size = 8; // bytes of the integer passed, for %u and %x of a negative value

	template <typename T>
	FPrintfArg(T Value)
	{
		using D = std::decay_t<T>;
		if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
		{
			Size = static_cast<uint8>(sizeof(D));
		}
		if constexpr (std::is_same_v<D, bool>)
		{
			Kind = EKind::Signed;
			Signed = Value ? 1 : 0;
		}
		else if constexpr (std::is_enum_v<D>)
		{
			Kind = EKind::Signed;
			Signed = static_cast<int64>(Value);
		}
		else if constexpr (std::is_same_v<D, TCHAR> || std::is_same_v<D, char32_t> || std::is_same_v<D, char8_t>)
		{
			Kind = EKind::Unsigned;
			Unsigned = static_cast<uint64>(Value);
		}
		else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>)
		{
			Kind = EKind::Signed;
			Signed = static_cast<int64>(Value);
		}
		else if constexpr (std::is_integral_v<D>)
		{
			Kind = EKind::Unsigned;
			Unsigned = static_cast<uint64>(Value);
		}
		else if constexpr (std::is_floating_point_v<D>)
		{
			Kind = EKind::Double;
			Double = static_cast<double>(Value);
		}
		else if constexpr (std::is_same_v<D, const TCHAR*> || std::is_same_v<D, TCHAR*>)
		{
			Kind = EKind::Wide;
			Wide = Value;
		}
		else if constexpr (std::is_same_v<D, const ANSICHAR*> || std::is_same_v<D, ANSICHAR*>)
		{
			Kind = EKind::Narrow;
			Narrow = Value;
		}
		else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>)
		{
			Kind = EKind::Pointer;
			Pointer = static_cast<const void*>(Value);
		}
		else
		{
			static_assert(std::is_pointer_v<D>, "Printf takes numbers, characters and C strings; pass *String for an FString");
		}
	}
};

class FString
{
public:
	using ElementType = TCHAR;

	FString() = default;
	FString(const TCHAR* Text) : Data(Text ? Text : u"") {}
	FString(int32 Count, const TCHAR* Text) : Data(Text ? std::u16string(Text, static_cast<size_t>(Count > 0 ? Count : 0)) : std::u16string()) {}
	// Narrow text is read as UTF-8.
	FString(const ANSICHAR* Text) : Data(Text ? YelkUtf::Utf8ToUtf16(Text) : std::u16string()) {}
	explicit FString(std::u16string Text) : Data(std::move(Text)) {}
	explicit FString(std::u16string_view Text) : Data(Text) {}
	explicit FString(const std::string& Utf8) : Data(YelkUtf::Utf8ToUtf16(Utf8)) {}
	FString(const FString&) = default;
	FString(FString&&) noexcept = default;
	FString& operator=(const FString&) = default;
	FString& operator=(FString&&) noexcept = default;
	FString& operator=(const TCHAR* Text)
	{
		// Through a temporary: GCC 12 warns falsely (-Wrestrict) on assigning a literal in place.
		std::u16string Copy(Text ? Text : u"");
		Data.swap(Copy);
		return *this;
	}

	// Size and access

	int32 Len() const { return static_cast<int32>(Data.size()); }
	bool IsEmpty() const { return Data.empty(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	const TCHAR* operator*() const { return Data.c_str(); }
	const TCHAR& operator[](int32 Index) const
	{
		check(Index >= 0 && Index <= Len()); // the terminator may be read
		return Data.c_str()[Index];
	}
	TCHAR& operator[](int32 Index)
	{
		check(IsValidIndex(Index));
		return Data[static_cast<size_t>(Index)];
	}
	const std::u16string& ToU16() const { return Data; }
	std::u16string_view View() const { return Data; }
	// The characters with their terminator, as the engine stores them.
	TArray<TCHAR> GetCharArray() const;

	void Empty(int32 Slack = 0)
	{
		Data.clear();
		if (Slack <= 0)
		{
			Data.shrink_to_fit();
		}
	}
	void Reset(int32 NewReservedSize = 0)
	{
		Data.clear();
		Reserve(NewReservedSize);
	}
	void Reserve(int32 CharacterCount)
	{
		if (CharacterCount > 0)
		{
			Data.reserve(static_cast<size_t>(CharacterCount));
		}
	}
	void Shrink() { Data.shrink_to_fit(); }

	// Building

	FString& Append(const FString& Text) { Data += Text.Data; return *this; }
	FString& Append(const TCHAR* Text) { if (Text) { Data += Text; } return *this; }
	FString& Append(const TCHAR* Text, int32 Count)
	{
		if (Text && Count > 0)
		{
			Data.append(Text, static_cast<size_t>(Count));
		}
		return *this;
	}
	FString& AppendChar(TCHAR C) { Data.push_back(C); return *this; }
	FString& AppendChars(const TCHAR* Text, int32 Count) { return Append(Text, Count); }
	template <typename... ArgTypes>
	FString& Appendf(const TCHAR* Format, ArgTypes&&... Args)
	{
		return Append(Printf(Format, std::forward<ArgTypes>(Args)...));
	}
	FString& operator+=(const FString& Text) { return Append(Text); }
	FString& operator+=(const TCHAR* Text) { return Append(Text); }
	FString& operator+=(TCHAR C) { return AppendChar(C); }
	FString& operator/=(const FString& Path) { return PathAppend(Path); }
	FString& operator/=(const TCHAR* Path) { return PathAppend(FString(Path)); }
	void InsertAt(int32 Index, TCHAR C);
	void InsertAt(int32 Index, const FString& Text);
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true);
	bool RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

	// Pieces. Counts and positions are clamped to the string.

	FString Left(int32 Count) const;
	FString LeftChop(int32 Count) const;
	FString Right(int32 Count) const;
	FString RightChop(int32 Count) const;
	FString Mid(int32 Start, int32 Count = MAX_int32) const;
	void LeftInline(int32 Count) { *this = Left(Count); }
	void LeftChopInline(int32 Count) { *this = LeftChop(Count); }
	void RightInline(int32 Count) { *this = Right(Count); }
	void RightChopInline(int32 Count) { *this = RightChop(Count); }
	void MidInline(int32 Start, int32 Count = MAX_int32) { *this = Mid(Start, Count); }

	// Searching. The default case rule is the engine's: ignore case.

	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
	{
		return Find(FString(SubStr), SearchCase, SearchDir, StartPosition);
	}
	bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(FString(SubStr), SearchCase, SearchDir) != INDEX_NONE;
	}
	bool FindChar(TCHAR C, int32& OutIndex) const;
	bool FindLastChar(TCHAR C, int32& OutIndex) const;
	bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
	{
		return StartsWith(FString(Prefix), SearchCase);
	}
	bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
	{
		return EndsWith(FString(Suffix), SearchCase);
	}

	// Splits at the first (or last) occurrence of Separator; false, and the
	// outputs untouched, when it does not occur.
	bool Split(const FString& Separator, FString* OutLeft, FString* OutRight,
		ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
	// Splits into the items between Delimiter occurrences; empty items are
	// dropped when bCullEmpty. Returns the item count.
	int32 ParseIntoArray(TArray<FString>& OutItems, const TCHAR* Delimiter, bool bCullEmpty = true) const;
	// Splits at every line end (CR, LF or CRLF); empty lines are dropped when bCullEmpty.
	int32 ParseIntoArrayLines(TArray<FString>& OutLines, bool bCullEmpty = true) const;
	// Splits at blanks (and the extra delimiters), dropping empty items.
	int32 ParseIntoArrayWS(TArray<FString>& OutItems, const TCHAR* ExtraDelimiter = nullptr, bool bCullEmpty = true) const;

	// Comparison

	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	friend bool operator==(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }
	friend bool operator==(const FString& A, const TCHAR* B) { return A.Equals(FString(B), ESearchCase::IgnoreCase); }
	friend bool operator==(const TCHAR* A, const FString& B) { return B.Equals(FString(A), ESearchCase::IgnoreCase); }
	friend bool operator!=(const FString& A, const FString& B) { return !(A == B); }
	friend bool operator!=(const FString& A, const TCHAR* B) { return !(A == B); }
	friend bool operator!=(const TCHAR* A, const FString& B) { return !(A == B); }
	friend bool operator<(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; }
	friend bool operator>(const FString& A, const FString& B) { return B < A; }
	friend bool operator<=(const FString& A, const FString& B) { return !(B < A); }
	friend bool operator>=(const FString& A, const FString& B) { return !(A < B); }

	// Transforms

	FString ToUpper() const;
	FString ToLower() const;
	void ToUpperInline();
	void ToLowerInline();
	FString TrimStart() const;
	FString TrimEnd() const;
	FString TrimStartAndEnd() const;
	void TrimStartInline() { *this = TrimStart(); }
	void TrimEndInline() { *this = TrimEnd(); }
	void TrimStartAndEndInline() { *this = TrimStartAndEnd(); }
	// Drops one pair of surrounding double quotes.
	FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
	FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	void ReplaceCharInline(TCHAR From, TCHAR To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	FString Reverse() const;
	FString LeftPad(int32 ChCount) const;
	FString RightPad(int32 ChCount) const;
	bool IsNumeric() const { return !IsEmpty() && FCString::IsNumeric(**this); }
	bool ToBool() const { return FCString::ToBool(**this); }

	// Conversion

	// UTF-8 bytes of the text.
	std::string ToUtf8() const { return YelkUtf::Utf16ToUtf8(Data); }
	static FString FromUtf8(std::string_view Utf8) { return FString(YelkUtf::Utf8ToUtf16(Utf8)); }
	static FString Chr(TCHAR C) { return FString(std::u16string(1, C)); }
	static FString ChrN(int32 Count, TCHAR C) { return FString(std::u16string(static_cast<size_t>(Count > 0 ? Count : 0), C)); }
	static FString FromInt(int32 Value);
	// The %f text with trailing zeros dropped down to MinFractionalDigits.
	static FString SanitizeFloat(double Value, int32 MinFractionalDigits = 1);
	static FString FromHexBlob(const uint8* Bytes, uint32 Count);
	template <typename RangeType>
	static FString Join(const RangeType& Items, const TCHAR* Separator)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Item : Items)
		{
			if (!bFirst)
			{
				Result += Separator;
			}
			Result += Item;
			bFirst = false;
		}
		return Result;
	}

	// printf-style formatting: flags "-+ 0#", width and precision (also "*"),
	// the length modifiers hh h l ll j z t L and I64, and the conversions
	// d i u o x X c s S f F e E g G a A p %. "%s" takes a TCHAR string (or a
	// narrow UTF-8 one); widths count UTF-16 code units.
	template <typename... ArgTypes>
	static FString Printf(const TCHAR* Format, ArgTypes&&... Args)
	{
		const std::array<FPrintfArg, sizeof...(ArgTypes)> Packed{ FPrintfArg(Args)... };
		return PrintfImpl(Format, Packed.data(), static_cast<int32>(Packed.size()));
	}
	static FString PrintfImpl(const TCHAR* Format, const FPrintfArg* Args, int32 ArgCount);

	// Iteration over code units

	TCHAR* begin() { return Data.data(); }
	TCHAR* end() { return Data.data() + Data.size(); }
	const TCHAR* begin() const { return Data.data(); }
	const TCHAR* end() const { return Data.data() + Data.size(); }

	friend FString operator+(const FString& A, const FString& B)
	{
		FString Result(A);
		Result.Data += B.Data;
		return Result;
	}
	friend FString operator+(FString&& A, const FString& B)
	{
		A.Data += B.Data;
		return std::move(A);
	}
	friend FString operator+(const FString& A, const TCHAR* B) { return A + FString(B); }
	friend FString operator+(FString&& A, const TCHAR* B) { return std::move(A) + FString(B); }
	friend FString operator+(const TCHAR* A, const FString& B) { return FString(A) + B; }
	friend FString operator+(const FString& A, TCHAR B)
	{
		FString Result(A);
		Result.Data.push_back(B);
		return Result;
	}
	// Joins two path parts with exactly one "/" between them.
	friend FString operator/(const FString& A, const FString& B)
	{
		FString Result(A);
		Result.PathAppend(B);
		return Result;
	}
	friend FString operator/(const FString& A, const TCHAR* B) { return A / FString(B); }

private:
	std::u16string Data;

	FString& PathAppend(const FString& Path);
};

// Case-insensitive hash, matching FString's case-insensitive ==.
uint32 GetTypeHash(const FString& Text);

// Number conversions of the engine's Lex functions.
inline void LexFromString(int32& Out, const TCHAR* Text) { Out = FCString::Atoi(Text); }
inline void LexFromString(int64& Out, const TCHAR* Text) { Out = FCString::Atoi64(Text); }
inline void LexFromString(float& Out, const TCHAR* Text) { Out = FCString::Atof(Text); }
inline void LexFromString(double& Out, const TCHAR* Text) { Out = FCString::Atod(Text); }
inline void LexFromString(bool& Out, const TCHAR* Text) { Out = FCString::ToBool(Text); }
inline void LexFromString(FString& Out, const TCHAR* Text) { Out = Text; }
// Whole-text conversions: false (and Out untouched) unless the text, apart
// from surrounding blanks, is one number.
bool LexTryParseString(int32& Out, const TCHAR* Text);
bool LexTryParseString(int64& Out, const TCHAR* Text);
bool LexTryParseString(float& Out, const TCHAR* Text);
bool LexTryParseString(double& Out, const TCHAR* Text);
FString LexToString(int32 Value);
FString LexToString(int64 Value);
FString LexToString(uint32 Value);
FString LexToString(uint64 Value);
FString LexToString(float Value);
FString LexToString(double Value);
FString LexToString(bool Value);
inline FString LexToString(const FString& Value) { return Value; }
