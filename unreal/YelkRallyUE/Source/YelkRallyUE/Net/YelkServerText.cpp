#include "Net/YelkServerText.h"
#include "GameData/YelkDataName.h"

namespace
{
	bool IsRemoved(TCHAR C)
	{
		const uint32 Code = static_cast<uint32>(C);
		return Code < 0x20 || Code == 0x7F || (Code >= 0x80 && Code <= 0x9F)
			// Bidirectional embeddings, overrides and isolates.
			|| (Code >= 0x202A && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069)
			|| Code == 0xFEFF;
	}

	bool IsPlain(TCHAR C)
	{
		return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
	}

	bool IsHighSurrogate(TCHAR C)
	{
		return static_cast<uint32>(C) >= 0xD800 && static_cast<uint32>(C) <= 0xDBFF;
	}
}

FString YelkCleanServerText(const FString& Text, int32 MaxChars)
{
	FString Out;
	Out.Reserve(FMath::Min(Text.Len(), FMath::Max(MaxChars, 0)));
	for (const TCHAR C : Text.View())
	{
		if (Out.Len() >= MaxChars)
		{
			break;
		}
		if (C == TEXT('\r') || C == TEXT('\n') || C == TEXT('\t'))
		{
			Out.AppendChar(TEXT(' '));
		}
		else if (!IsRemoved(C))
		{
			Out.AppendChar(C);
		}
	}
	if (!Out.IsEmpty() && IsHighSurrogate(Out[Out.Len() - 1]))
	{
		Out.LeftChopInline(1);
	}
	return Out;
}

FString YelkServerDataName(const FString& Name)
{
	return Name.Len() <= YelkServerText::DataNameMax && YelkIsSafeDataName(Name) ? Name : FString();
}

FString YelkFileNamePart(const FString& Text, int32 MaxChars)
{
	FString Out;
	for (const TCHAR C : Text.View())
	{
		if (Out.Len() >= MaxChars)
		{
			break;
		}
		Out.AppendChar(IsPlain(C) ? C : TEXT('_'));
	}
	return Out.IsEmpty() ? FString(TEXT("_")) : Out;
}
