/*
 * Implements string editing, searching, splitting, padding and number conversion over a UTF-16
 * buffer, Data. Positions and lengths count code units, not characters. Wherever case can be
 * ignored, both sides are folded with FChar::ToLower, and the hash folds the same way. Methods
 * that return a new string leave Data alone, while the inline and remove methods change it. Edits
 * by index check their range, whereas the substring methods clamp theirs. Text becomes a number
 * through TryParseWhole, and a number becomes text through Printf.
 */
#include "Containers/UnrealString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
	bool UnitsEqual(TCHAR A, TCHAR B, ESearchCase::Type SearchCase)
	{
		return SearchCase == ESearchCase::CaseSensitive ? A == B : FChar::ToLower(A) == FChar::ToLower(B);
	}

	// An empty Sub matches wherever Pos is inside the text or at its end. The length test keeps
	// the loop in bounds.
	bool MatchesAt(const std::u16string& Text, size_t Pos, const std::u16string& Sub, ESearchCase::Type SearchCase)
	{
		if (Pos + Sub.size() > Text.size())
		{
			return false;
		}
		for (size_t I = 0; I < Sub.size(); ++I)
		{
			if (!UnitsEqual(Text[Pos + I], Sub[I], SearchCase))
			{
				return false;
			}
		}
		return true;
	}

	// Brings Count into 0 to Length, so the substring methods accept negative and oversized
	// counts.
	int32 ClampCount(int32 Count, int32 Length)
	{
		return Count < 0 ? 0 : (Count > Length ? Length : Count);
	}
}

TArray<TCHAR> FString::GetCharArray() const
{
	TArray<TCHAR> Result;
	// An empty string gives an empty array; otherwise the terminator is included, so "abc" gives
	// four elements.
	if (!Data.empty())
	{
		Result.Append(Data.c_str(), Len() + 1);
	}
	return Result;
}

void FString::InsertAt(int32 Index, TCHAR C)
{
	check(Index >= 0 && Index <= Len());
	Data.insert(Data.begin() + Index, C);
}

void FString::InsertAt(int32 Index, const FString& Text)
{
	check(Index >= 0 && Index <= Len());
	Data.insert(static_cast<size_t>(Index), Text.Data);
}

void FString::RemoveAt(int32 Index, int32 Count, bool bAllowShrinking)
{
	check(Index >= 0 && Count >= 0 && Index + Count <= Len());
	Data.erase(static_cast<size_t>(Index), static_cast<size_t>(Count));
}

bool FString::RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase)
{
	// An empty prefix counts as nothing removed, so true means the string got shorter.
	if (Prefix.IsEmpty() || !StartsWith(Prefix, SearchCase))
	{
		return false;
	}
	Data.erase(0, Prefix.Data.size());
	return true;
}

bool FString::RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase)
{
	if (Suffix.IsEmpty() || !EndsWith(Suffix, SearchCase))
	{
		return false;
	}
	Data.erase(Data.size() - Suffix.Data.size());
	return true;
}

FString FString::Left(int32 Count) const
{
	return FString(Data.substr(0, static_cast<size_t>(ClampCount(Count, Len()))));
}

FString FString::LeftChop(int32 Count) const
{
	// The inner clamp limits what is removed: on "hello", 2 keeps three units, -1 keeps five and 9
	// keeps none.
	return FString(Data.substr(0, static_cast<size_t>(ClampCount(Len() - ClampCount(Count, Len()), Len()))));
}

FString FString::Right(int32 Count) const
{
	const int32 Keep = ClampCount(Count, Len());
	return FString(Data.substr(static_cast<size_t>(Len() - Keep)));
}

FString FString::RightChop(int32 Count) const
{
	return FString(Data.substr(static_cast<size_t>(ClampCount(Count, Len()))));
}

FString FString::Mid(int32 Start, int32 Count) const
{
	// The engine clamps the range [Start, Start + Count) to the string.
	int64 First = Start;
	// Summed in 64 bits, so a Count of MAX_int32 cannot overflow. On "hello", Start -2 and Count 5
	// span -2 to 3, which clamps to "hel".
	int64 Last = static_cast<int64>(Start) + (Count < 0 ? 0 : Count);
	First = std::clamp<int64>(First, 0, Len());
	Last = std::clamp<int64>(Last, First, Len());
	return FString(Data.substr(static_cast<size_t>(First), static_cast<size_t>(Last - First)));
}

int32 FString::Find(const FString& SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir,
	int32 StartPosition) const
{
	const int32 SubLength = SubStr.Len();
	if (SearchDir == ESearchDir::FromStart)
	{
		const int32 First = StartPosition == INDEX_NONE ? 0 : std::max(StartPosition, 0);
		if (SubLength == 0)
		{
			return First <= Len() ? First : INDEX_NONE;
		}
		for (int32 Pos = First; Pos + SubLength <= Len(); ++Pos)
		{
			if (MatchesAt(Data, static_cast<size_t>(Pos), SubStr.Data, SearchCase))
			{
				return Pos;
			}
		}
		return INDEX_NONE;
	}
	// From the end: StartPosition is where the match may end at the latest.
	int32 LastStart = Len() - SubLength;
	if (StartPosition != INDEX_NONE)
	{
		// For "abc" in "abcabc", no limit tries position 3 first and finds it; a StartPosition of
		// 5 lowers that to 2, so the match at 0 is found.
		LastStart = std::min(LastStart, StartPosition - SubLength);
	}
	if (SubLength == 0)
	{
		return LastStart >= 0 ? LastStart : INDEX_NONE;
	}
	for (int32 Pos = LastStart; Pos >= 0; --Pos)
	{
		if (MatchesAt(Data, static_cast<size_t>(Pos), SubStr.Data, SearchCase))
		{
			return Pos;
		}
	}
	return INDEX_NONE;
}

bool FString::FindChar(TCHAR C, int32& OutIndex) const
{
	const size_t Pos = Data.find(C);
	// A miss writes INDEX_NONE, so OutIndex does not keep its old value.
	OutIndex = Pos == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Pos);
	return OutIndex != INDEX_NONE;
}

bool FString::FindLastChar(TCHAR C, int32& OutIndex) const
{
	const size_t Pos = Data.rfind(C);
	OutIndex = Pos == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Pos);
	return OutIndex != INDEX_NONE;
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
	return MatchesAt(Data, 0, Prefix.Data, SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
	// The size test comes first because the subtraction is unsigned and would wrap for a longer
	// suffix.
	return Suffix.Data.size() <= Data.size() && MatchesAt(Data, Data.size() - Suffix.Data.size(), Suffix.Data, SearchCase);
}

bool FString::Split(const FString& Separator, FString* OutLeft, FString* OutRight, ESearchCase::Type SearchCase,
	ESearchDir::Type SearchDir) const
{
	// Both false returns come before the outputs are written, so on failure they keep their old
	// values.
	if (Separator.IsEmpty())
	{
		return false;
	}
	const int32 At = Find(Separator, SearchCase, SearchDir);
	if (At == INDEX_NONE)
	{
		return false;
	}
	// Copy first: an output may be this string.
	FString LeftPart = Left(At);
	FString RightPart = RightChop(At + Separator.Len());
	if (OutLeft)
	{
		*OutLeft = std::move(LeftPart);
	}
	if (OutRight)
	{
		*OutRight = std::move(RightPart);
	}
	return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutItems, const TCHAR* Delimiter, bool bCullEmpty) const
{
	OutItems.Reset();
	const std::u16string Sep = Delimiter ? Delimiter : u"";
	if (Sep.empty())
	{
		// Without a delimiter the whole string is the only item.
		if (!bCullEmpty || !Data.empty())
		{
			OutItems.Add(*this);
		}
		return OutItems.Num();
	}
	// "a,,b" split on "," gives "a", "" and "b", or "a" and "b" when culling. The piece after the
	// last delimiter is handled before the loop ends, so an empty string gives one empty item
	// unless culled.
	size_t Start = 0;
	while (true)
	{
		const size_t At = Data.find(Sep, Start);
		const size_t End = At == std::u16string::npos ? Data.size() : At;
		if (!bCullEmpty || End > Start)
		{
			OutItems.Add(FString(Data.substr(Start, End - Start)));
		}
		if (At == std::u16string::npos)
		{
			break;
		}
		Start = At + Sep.size();
	}
	return OutItems.Num();
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutLines, bool bCullEmpty) const
{
	// The delimiters are CRLF, CR and LF; as with ParseIntoArray, a text ending
	// in a line end has an empty last item unless empty items are culled.
	OutLines.Reset();
	size_t Start = 0;
	for (size_t Pos = 0; Pos < Data.size(); ++Pos)
	{
		if (Data[Pos] != '\r' && Data[Pos] != '\n')
		{
			continue;
		}
		if (!bCullEmpty || Pos > Start)
		{
			OutLines.Add(FString(Data.substr(Start, Pos - Start)));
		}
		// Steps over the LF of a CRLF pair, so the pair ends one line, not two.
		if (Data[Pos] == '\r' && Pos + 1 < Data.size() && Data[Pos + 1] == '\n')
		{
			++Pos;
		}
		Start = Pos + 1;
	}
	if (!bCullEmpty || Data.size() > Start)
	{
		OutLines.Add(FString(Data.substr(Start)));
	}
	return OutLines.Num();
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutItems, const TCHAR* ExtraDelimiter, bool bCullEmpty) const
{
	OutItems.Reset();
	const std::u16string Extra = ExtraDelimiter ? ExtraDelimiter : u"";
	size_t Start = 0;
	// Runs up to and including Data.size(), so the end of the string closes the last item as a
	// delimiter would.
	for (size_t Pos = 0; Pos <= Data.size(); ++Pos)
	{
		const bool bEnd = Pos == Data.size();
		// Each unit of ExtraDelimiter counts by itself. With ",", the text "a, b" gives "a", ""
		// and "b", or "a" and "b" when culling.
		if (bEnd || FChar::IsWhitespace(Data[Pos]) || (!Extra.empty() && Extra.find(Data[Pos]) != std::u16string::npos))
		{
			if (!bCullEmpty || Pos > Start)
			{
				OutItems.Add(FString(Data.substr(Start, Pos - Start)));
			}
			Start = Pos + 1;
		}
	}
	return OutItems.Num();
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	// MatchesAt alone would accept a mere prefix, hence the size test.
	return Data.size() == Other.Data.size() && MatchesAt(Data, 0, Other.Data, SearchCase);
}

// Orders by code unit value, not by language rules; when one string is a prefix of the other, the
// shorter comes first.
int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	const size_t Common = std::min(Data.size(), Other.Data.size());
	for (size_t I = 0; I < Common; ++I)
	{
		TCHAR A = Data[I];
		TCHAR B = Other.Data[I];
		if (SearchCase == ESearchCase::IgnoreCase)
		{
			A = FChar::ToLower(A);
			B = FChar::ToLower(B);
		}
		if (A != B)
		{
			return A < B ? -1 : 1;
		}
	}
	return Data.size() == Other.Data.size() ? 0 : (Data.size() < Other.Data.size() ? -1 : 1);
}

FString FString::ToUpper() const
{
	FString Result(*this);
	Result.ToUpperInline();
	return Result;
}

FString FString::ToLower() const
{
	FString Result(*this);
	Result.ToLowerInline();
	return Result;
}

void FString::ToUpperInline()
{
	for (TCHAR& C : Data)
	{
		C = FChar::ToUpper(C);
	}
}

void FString::ToLowerInline()
{
	for (TCHAR& C : Data)
	{
		C = FChar::ToLower(C);
	}
}

FString FString::TrimStart() const
{
	size_t First = 0;
	while (First < Data.size() && FChar::IsWhitespace(Data[First]))
	{
		++First;
	}
	return FString(Data.substr(First));
}

FString FString::TrimEnd() const
{
	size_t End = Data.size();
	while (End > 0 && FChar::IsWhitespace(Data[End - 1]))
	{
		--End;
	}
	return FString(Data.substr(0, End));
}

FString FString::TrimStartAndEnd() const
{
	return TrimStart().TrimEnd();
}

FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
	bool bRemoved = false;
	std::u16string Text = Data;
	if (!Text.empty() && Text.front() == '"')
	{
		Text.erase(0, 1);
		bRemoved = true;
	}
	// The ends are handled separately, so a quote on one side only is removed too. Emptiness is
	// tested again because a string of a single quote has nothing left by now.
	if (!Text.empty() && Text.back() == '"')
	{
		Text.pop_back();
		bRemoved = true;
	}
	if (bQuotesRemoved)
	{
		*bQuotesRemoved = bRemoved;
	}
	return FString(std::move(Text));
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	FString Result(*this);
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
	// Both are copied before Data changes, so From and To may point into this string.
	const std::u16string FromText = From ? From : u"";
	const std::u16string ToText = To ? To : u"";
	if (FromText.empty() || Data.empty())
	{
		return 0;
	}
	std::u16string Out;
	int32 Count = 0;
	size_t Pos = 0;
	while (Pos < Data.size())
	{
		if (MatchesAt(Data, Pos, FromText, SearchCase))
		{
			// Replaced text is not searched again: "aa" to "b" in "aaa" gives "ba" with a count of
			// 1, and a To that contains From cannot loop forever.
			Out += ToText;
			Pos += FromText.size();
			++Count;
		}
		else
		{
			Out.push_back(Data[Pos]);
			++Pos;
		}
	}
	Data = std::move(Out);
	return Count;
}

void FString::ReplaceCharInline(TCHAR From, TCHAR To, ESearchCase::Type SearchCase)
{
	for (TCHAR& C : Data)
	{
		if (UnitsEqual(C, From, SearchCase))
		{
			C = To;
		}
	}
}

FString FString::Reverse() const
{
	return FString(std::u16string(Data.rbegin(), Data.rend()));
}

FString FString::LeftPad(int32 ChCount) const
{
	// A string already this long comes back whole: "7" padded to 3 gets two spaces, "1234" none.
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? ChrN(Pad, ' ') + *this : *this;
}

FString FString::RightPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? *this + ChrN(Pad, ' ') : *this;
}

FString FString::FromInt(int32 Value)
{
	return Printf(u"%d", Value);
}

FString FString::SanitizeFloat(double Value, int32 MinFractionalDigits)
{
	// "%f" writes six decimals, so 0.5 starts as "0.500000" and finer digits are rounded away.
	FString Text = Printf(u"%f", Value);
	if (!std::isfinite(Value))
	{
		return Text;
	}
	int32 Dot = INDEX_NONE;
	if (!Text.FindChar('.', Dot))
	{
		return Text;
	}
	int32 End = Text.Len();
	// Number of units that must stay. For 2.0, a minimum of 1 leaves "2.0"; a minimum of 0 strips
	// to "2." and then drops the dot as well.
	const int32 Keep = Dot + 1 + std::max(MinFractionalDigits, 0);
	while (End > Keep && Text.Data[static_cast<size_t>(End - 1)] == '0')
	{
		--End;
	}
	if (MinFractionalDigits <= 0 && End == Dot + 1)
	{
		End = Dot;
	}
	return Text.Left(End);
}

// Writes three decimal digits per byte, so the bytes 7 and 255 give "007255"; the fixed width
// keeps the bytes apart.
FString FString::FromHexBlob(const uint8* Bytes, uint32 Count)
{
	FString Result;
	for (uint32 I = 0; I < Count; ++I)
	{
		Result += Printf(u"%03u", static_cast<uint32>(Bytes[I]));
	}
	return Result;
}

FString& FString::PathAppend(const FString& Path)
{
	if (Path.IsEmpty())
	{
		return *this;
	}
	// A slash is added only if neither side has one at the joint. An empty string gets none, as
	// that would turn a relative path into an absolute one.
	if (!Data.empty() && Data.back() != '/' && Path.Data.front() != '/')
	{
		Data.push_back('/');
	}
	Data += Path.Data;
	return *this;
}

uint32 GetTypeHash(const FString& Text)
{
	// FNV-1a over the folded code units.
	uint32 Hash = 0x811c9dc5u;
	for (TCHAR C : Text.View())
	{
		// Strings that differ only in case share a hash, as a table that compares keys without
		// case requires.
		const TCHAR Folded = FChar::ToLower(C);
		Hash = (Hash ^ static_cast<uint32>(Folded & 0xFF)) * 16777619u;
		Hash = (Hash ^ static_cast<uint32>(Folded >> 8)) * 16777619u;
	}
	return Hash;
}

namespace
{
	// Succeeds only if Parse uses all of the text apart from outer whitespace: " 42 " passes,
	// "42x" does not. Out is written on success only.
	template <typename T, typename ParseFn>
	bool TryParseWhole(T& Out, const TCHAR* Text, ParseFn Parse)
	{
		if (!Text)
		{
			return false;
		}
		const FString Trimmed = FString(Text).TrimStartAndEnd();
		// The C parsers consume nothing from an empty string, which the End test below would take
		// for a full match with value 0.
		if (Trimmed.IsEmpty())
		{
			return false;
		}
		const std::string Narrow = Trimmed.ToUtf8();
		char* End = nullptr;
		// The C parsers set errno on a range error but do not clear it on success, so an old
		// ERANGE would reject a good value.
		errno = 0;
		const auto Value = Parse(Narrow.c_str(), &End);
		if (End != Narrow.c_str() + Narrow.size() || errno == ERANGE)
		{
			return false;
		}
		Out = static_cast<T>(Value);
		return true;
	}
}

bool LexTryParseString(int32& Out, const TCHAR* Text)
{
	long long Value = 0;
	// Parsed in 64 bits and then range-checked, so "3000000000" fails instead of wrapping.
	if (!TryParseWhole(Value, Text, [](const char* S, char** E) { return std::strtoll(S, E, 10); }) ||
		Value < MIN_int32 || Value > MAX_int32)
	{
		return false;
	}
	Out = static_cast<int32>(Value);
	return true;
}

bool LexTryParseString(int64& Out, const TCHAR* Text)
{
	return TryParseWhole(Out, Text, [](const char* S, char** E) { return std::strtoll(S, E, 10); });
}

bool LexTryParseString(double& Out, const TCHAR* Text)
{
	// strtod also reads exponents and special names, so "1e3" and "inf" are accepted.
	return TryParseWhole(Out, Text, [](const char* S, char** E) { return std::strtod(S, E); });
}

bool LexTryParseString(float& Out, const TCHAR* Text)
{
	double Value = 0.0;
	if (!LexTryParseString(Value, Text))
	{
		return false;
	}
	Out = static_cast<float>(Value);
	return true;
}

FString LexToString(int32 Value) { return FString::Printf(u"%d", Value); }
FString LexToString(int64 Value) { return FString::Printf(u"%lld", Value); }
FString LexToString(uint32 Value) { return FString::Printf(u"%u", Value); }
FString LexToString(uint64 Value) { return FString::Printf(u"%llu", Value); }
// At most six decimals are written, so parsing the text back can give a slightly different value.
FString LexToString(float Value) { return FString::SanitizeFloat(Value); }
FString LexToString(double Value) { return FString::SanitizeFloat(Value); }
FString LexToString(bool Value) { return Value ? FString(u"true") : FString(u"false"); }
