// Plural categories by language family.
#include "Loc/YelkLoc.h"

namespace
{
	bool IsFamily(const FString& Family, std::initializer_list<const TCHAR*> Families)
	{
		for (const TCHAR* Candidate : Families)
		{
			if (Family.Equals(Candidate, ESearchCase::IgnoreCase))
			{
				return true;
			}
		}
		return false;
	}
}

const TCHAR* FYelkLoc::PluralCategory(const FString& Code, int32 N)
{
	const FString Family = Code.Left(2).ToLower();
	// In 64 bits, so that the absolute value of -2147483648 exists.
	const int64 T = N < 0 ? -static_cast<int64>(N) : static_cast<int64>(N);
	const int64 V = T % 10;
	const int64 U = T % 100;
	// Endings 2 to 4 count except in the teens: 22 and 104 qualify, 12 and 112 do not.
	const bool bFewEnding = V >= 2 && V <= 4 && !(U >= 12 && U <= 14);

	if (IsFamily(Family, { TEXT("ja"), TEXT("ko"), TEXT("zh"), TEXT("vi"), TEXT("th"), TEXT("id"), TEXT("ms") }))
	{
		return TEXT("other");
	}
	if (IsFamily(Family, { TEXT("cs"), TEXT("sk") }))
	{
		// Czech and Slovak go by the whole number, not its ending, so 22 is "other".
		return T == 1 ? TEXT("one") : (T >= 2 && T <= 4 ? TEXT("few") : TEXT("other"));
	}
	if (IsFamily(Family, { TEXT("pl") }))
	{
		// Only 1 itself is "one" in Polish; 21 is "many".
		return T == 1 ? TEXT("one") : (bFewEnding ? TEXT("few") : TEXT("many"));
	}
	if (IsFamily(Family, { TEXT("ru"), TEXT("uk"), TEXT("be") }))
	{
		// Here the ending decides: 1, 21 and 101 are "one", 11 and 111 are "many".
		if (V == 1 && U != 11)
		{
			return TEXT("one");
		}
		return bFewEnding ? TEXT("few") : TEXT("many");
	}
	if (IsFamily(Family, { TEXT("fr") }))
	{
		// Zero is singular in French.
		return T <= 1 ? TEXT("one") : TEXT("other");
	}
	if (IsFamily(Family, { TEXT("ar") }))
	{
		if (T == 0) { return TEXT("zero"); }
		if (T == 1) { return TEXT("one"); }
		if (T == 2) { return TEXT("two"); }
		// The last two digits decide from here on: 103 is "few", 111 "many", and 100 to 102 fall
		// through to "other".
		if (U >= 3 && U <= 10) { return TEXT("few"); }
		if (U >= 11) { return TEXT("many"); }
		return TEXT("other");
	}
	return T == 1 ? TEXT("one") : TEXT("other");
}
