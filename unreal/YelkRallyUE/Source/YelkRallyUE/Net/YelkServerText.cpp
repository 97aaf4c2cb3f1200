/*
 * Turns a server's text into a form for its destination: a log line, the screen, a data name or a
 * piece of a file name. Log and screen share one test for control characters, but the log keeps
 * them visible as escapes while the screen text loses them. Of the two name functions, one refuses
 * a bad name whole and the other replaces its bad characters.
 */
#include "Net/YelkServerText.h"
#include "Common/YelkDataName.h"

namespace
{
	bool IsPlain(TCHAR C)
	{
		return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
	}

	bool IsHighSurrogate(TCHAR C)
	{
		return static_cast<uint32>(C) >= 0xD800 && static_cast<uint32>(C) <= 0xDBFF;
	}
}

bool YelkIsLineOrDirectionControl(TCHAR C)
{
	const uint32 Code = static_cast<uint32>(C);
	return Code < 0x20 || Code == 0x7F || (Code >= 0x80 && Code <= 0x9F)
		// Line and paragraph separators.
		|| Code == 0x2028 || Code == 0x2029
		// Bidirectional marks, embeddings, overrides and isolates.
		|| Code == 0x061C || Code == 0x200E || Code == 0x200F || (Code >= 0x202A && Code <= 0x202E)
		|| (Code >= 0x2066 && Code <= 0x2069)
		|| Code == 0xFEFF;
}

FString YelkEscapeForLog(const FString& Text, int32 MaxChars)
{
	FString Out;
	// The cap counts characters read, not written, so escapes can make the result longer than
	// MaxChars. A negative cap counts as 0.
	const int32 Kept = FMath::Min(Text.Len(), FMath::Max(MaxChars, 0));
	Out.Reserve(Kept);
	for (int32 Index = 0; Index < Kept; ++Index)
	{
		const TCHAR C = Text[Index];
		if (C == TEXT('\r'))
		{
			Out += TEXT("\\r");
		}
		else if (C == TEXT('\n'))
		{
			Out += TEXT("\\n");
		}
		else if (static_cast<uint32>(C) < 0x20 || C == 0x7F)
		{
			Out += FString::Printf(TEXT("\\x%02X"), static_cast<uint32>(C));
		}
		else if (YelkIsLineOrDirectionControl(C))
		{
			// Only codes from 0x80 up get here, the highest being 0xFEFF, so four hex digits are
			// enough.
			Out += FString::Printf(TEXT("\\u%04X"), static_cast<uint32>(C));
		}
		else
		{
			Out.AppendChar(C);
		}
	}
	if (Kept < Text.Len())
	{
		Out += TEXT("\u2026");
	}
	return Out;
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
		// Tested before the control check, which also matches these three and would drop them,
		// joining the words on either side.
		if (C == TEXT('\r') || C == TEXT('\n') || C == TEXT('\t'))
		{
			Out.AppendChar(TEXT(' '));
		}
		else if (!YelkIsLineOrDirectionControl(C))
		{
			Out.AppendChar(C);
		}
	}
	// The cap may have cut a pair in half: "abc" plus an emoji at a cap of 4 ends in a lone high
	// surrogate, which goes, leaving "abc".
	if (!Out.IsEmpty() && IsHighSurrogate(Out[Out.Len() - 1]))
	{
		Out.LeftChopInline(1);
	}
	return Out;
}

FString YelkServerDataName(const FString& Name)
{
	// A name that is too long is refused, not cut, because a cut name could match a different
	// item.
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
		// Works per code unit, so an accented letter gives one "_" and a surrogate pair gives two.
		Out.AppendChar(IsPlain(C) ? C : TEXT('_'));
	}
	return Out.IsEmpty() ? FString(TEXT("_")) : Out;
}
