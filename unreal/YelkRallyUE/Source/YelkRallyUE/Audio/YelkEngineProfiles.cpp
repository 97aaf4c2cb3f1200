/*
 * Holds the constant table of engine characters and looks rows up by index or by car id. Both
 * lookups fall back to the default row, so callers get a valid row for any input. The table lives
 * as long as the program, which lets the engine voice keep a pointer to its row.
 */
#include "Audio/YelkEngineProfiles.h"

namespace
{
	// clang-format off
	const EngineProfile Profiles[YelkEngineProfiles::Count] = {
		{ TEXT("BOBR"), 6, { 1, 4, 2, 5, 3, 6 }, 1, 2, 2.6f, 2.75f, 1.15f, false, 0.7f },
		{ TEXT("DRAK"), 5, { 1, 2, 4, 5, 3 }, 0, 1, 3.1f, 0.0f, 0.95f, true, 1.0f },
		{ TEXT("JEZE"), 12, { 1, 7, 5, 11, 3, 9, 6, 12, 2, 8, 4, 10 }, 1, 2, 2.2f, 2.3f, 1.3f, false, 0.6f },
		{ TEXT("KOSE"), 8, { 1, 5, 3, 7, 4, 8, 2, 6 }, 1, 2, 2.4f, 2.5f, 1.2f, true, 0.7f },
		{ TEXT("LASI"), 12, { 1, 7, 5, 11, 3, 9, 6, 12, 2, 8, 4, 10 }, 1, 2, 1.6f, 1.7f, 1.4f, false, 0.5f },
		{ TEXT("LOSA"), 4, { 1, 3, 4, 2 }, 0, 1, 3.0f, 0.0f, 0.9f, true, 1.0f },
		{ TEXT("OREL"), 12, { 1, 7, 5, 11, 3, 9, 6, 12, 2, 8, 4, 10 }, 1, 2, 3.4f, 3.5f, 0.85f, false, 0.8f },
		{ TEXT("RYSA"), 6, { 1, 6, 2, 4, 3, 5 }, 1, 2, 1.5f, 1.55f, 1.3f, true, 0.6f },
		{ TEXT("SRNA"), 6, { 1, 6, 2, 4, 3, 5 }, 1, 2, 2.7f, 2.8f, 1.0f, false, 0.9f },
		{ TEXT("VYRA"), 8, { 1, 5, 3, 7, 4, 8, 2, 6 }, 1, 2, 1.2f, 1.25f, 1.5f, true, 0.4f },
		{ TEXT("ZUBR"), 8, { 1, 8, 4, 3, 6, 5, 7, 2 }, 2, 2, 2.9f, 3.0f, 0.95f, false, 1.0f },
		{ TEXT("YKR1"), 4, { 1, 2, 4, 3 }, 0, 1, 1.5f, 0.0f, 1.45f, false, 0.8f },
		{ TEXT("YKCR"), 2, { 1, 2 }, 0, 1, 1.3f, 0.0f, 1.1f, false, 0.8f },
	};
	// clang-format on
}

const EngineProfile& GetEngineProfile(int32 Row)
{
	// Both -1 and 13 are outside the 13 rows and give the default row.
	if (Row < 0 || Row >= YelkEngineProfiles::Count)
	{
		Row = YelkEngineProfiles::DefaultRow;
	}
	return Profiles[Row];
}

const EngineProfile& FindEngineProfile(const FString& CarId)
{
	// Starting from the default row covers empty and unknown ids; a match replaces it, so "losa"
	// finds LOSA.
	const EngineProfile* Found = &Profiles[YelkEngineProfiles::DefaultRow];
	for (const EngineProfile& Row : Profiles)
	{
		if (CarId.Equals(Row.CarId, ESearchCase::IgnoreCase))
		{
			Found = &Row;
		}
	}
	return *Found;
}
