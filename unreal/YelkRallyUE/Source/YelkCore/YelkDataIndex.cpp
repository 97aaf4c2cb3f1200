#include "YelkDataIndex.h"

namespace
{
	const TCHAR* const IndexTag = TEXT("YELKDATA 1");

	// Decimal digits only; a sign, a point or a value past int64 rejects.
	bool ParseSize(const FString& Text, int64& OutSize)
	{
		if (Text.IsEmpty())
		{
			return false;
		}
		int64 Value = 0;
		for (TCHAR C : Text)
		{
			if (!FChar::IsDigit(C))
			{
				return false;
			}
			const int64 Digit = C - '0';
			if (Value > (MAX_int64 - Digit) / 10)
			{
				return false;
			}
			Value = Value * 10 + Digit;
		}
		OutSize = Value;
		return true;
	}
}

bool IsSafeDataIndexPath(const FString& Path)
{
	if (Path.IsEmpty() || Path.StartsWith(TEXT("/")) || Path.Contains(TEXT("..")) || Path.Contains(TEXT(":")) ||
		Path.Contains(TEXT("\\")))
	{
		return false;
	}
	// Control characters (a NUL above all) would cut or bend the path on its way
	// to the file system.
	for (TCHAR C : Path)
	{
		if (C < 0x20 || C == 0x7F)
		{
			return false;
		}
	}
	return true;
}

bool ReadDataIndex(const FString& IndexText, TArray<FYelkDataIndexEntry>& OutEntries)
{
	OutEntries.Reset();
	TArray<FString> Lines;
	IndexText.ParseIntoArrayLines(Lines, true);
	if (Lines.Num() < 2 || !Lines[0].StartsWith(IndexTag, ESearchCase::IgnoreCase))
	{
		return false;
	}
	TArray<FYelkDataIndexEntry> Entries;
	for (int32 LineIndex = 1; LineIndex < Lines.Num(); ++LineIndex)
	{
		FString SizeText;
		FString Path;
		if (!Lines[LineIndex].Split(TEXT("\t"), &SizeText, &Path, ESearchCase::CaseSensitive))
		{
			return false;
		}
		FYelkDataIndexEntry Entry;
		if (!ParseSize(SizeText, Entry.Size) || !IsSafeDataIndexPath(Path))
		{
			return false;
		}
		Entry.Path = Path;
		Entries.Add(MoveTemp(Entry));
	}
	OutEntries = MoveTemp(Entries);
	return true;
}
