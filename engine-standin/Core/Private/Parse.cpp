/*
 * Stores the command line as one string and reads switches and settings out of such text.
 * SetFromArguments joins the argument array, adding quotes where a blank would otherwise cut a
 * value short, and hands the result to Set; the string overload of Value undoes those quotes when
 * reading. The Value overloads locate their setting through one shared search, while Param scans
 * for whole switches itself. A reader that returns false leaves its output argument as it was.
 */
#include "Misc/Parse.h"
#include "Misc/CommandLine.h"

#include <mutex>

namespace
{
	std::mutex& CommandLineLock()
	{
		static std::mutex Lock;
		return Lock;
	}

	FString& CommandLineText()
	{
		static FString Text;
		return Text;
	}

	bool IsWordChar(TCHAR C)
	{
		return FChar::IsAlnum(C) || C == '_';
	}

	// The position just after Match in Stream, or null. Match must not start
	// inside a longer word.
	const TCHAR* FindMatch(const TCHAR* Stream, const TCHAR* Match)
	{
		if (!Stream || !Match || !*Match)
		{
			return nullptr;
		}
		const int32 MatchLength = FCString::Strlen(Match);
		for (const TCHAR* P = Stream; *P; ++P)
		{
			// The comparison ignores case, and the boundary test applies only when Match begins
			// with a word character. Searching "LoadMap=a Map=b" for "Map=" skips the hit after
			// "Load" and returns the position of "b", while "-Map=" may match after any character.
			if (FCString::Strnicmp(P, Match, static_cast<SIZE_T>(MatchLength)) == 0 &&
				(P == Stream || !IsWordChar(P[-1]) || !IsWordChar(Match[0])))
			{
				return P + MatchLength;
			}
		}
		return nullptr;
	}
}

const TCHAR* FCommandLine::Get()
{
	std::lock_guard<std::mutex> Guard(CommandLineLock());
	return *CommandLineText();
}

bool FCommandLine::Set(const TCHAR* NewCommandLine)
{
	std::lock_guard<std::mutex> Guard(CommandLineLock());
	CommandLineText() = NewCommandLine ? NewCommandLine : TEXT("");
	return true;
}

void FCommandLine::SetFromArguments(int32 ArgC, const char* const* ArgV)
{
	FString Text;
	// Index 0 conventionally holds the program name, so it is left out.
	for (int32 Index = 1; Index < ArgC; ++Index)
	{
		FString Argument(ArgV[Index]);
		if (!Text.IsEmpty())
		{
			Text.AppendChar(' ');
		}
		int32 Blank = INDEX_NONE;
		// An argument that already contains a quote is passed on as it is, since a second pair
		// would end the value early.
		if ((Argument.FindChar(' ', Blank) || Argument.FindChar('\t', Blank)) && !Argument.Contains(TEXT("\"")))
		{
			// Quote the value part of "Name=value with blanks" so Value reads it whole.
			FString Name, Rest;
			// -Title=My Game becomes -Title="My Game". With no equals sign, or with a space before
			// it, the whole argument is quoted instead, so My File becomes "My File".
			if (Argument.Split(TEXT("="), &Name, &Rest) && !Name.Contains(TEXT(" ")))
			{
				Argument = Name + TEXT("=\"") + Rest + TEXT("\"");
			}
			else
			{
				Argument = TEXT("\"") + Argument + TEXT("\"");
			}
		}
		Text += Argument;
	}
	Set(*Text);
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	if (!Stream || !Param || !*Param)
	{
		return false;
	}
	const int32 ParamLength = FCString::Strlen(Param);
	for (const TCHAR* P = Stream; *P; ++P)
	{
		// A switch counts only at the start of the text or after whitespace, so the dash inside
		// "a-log" is not taken for one.
		if ((*P == '-' || *P == '/') && (P == Stream || FChar::IsWhitespace(P[-1])) &&
			FCString::Strnicmp(P + 1, Param, static_cast<SIZE_T>(ParamLength)) == 0)
		{
			// The match has covered ParamLength characters, so this index reaches the terminator
			// at most. Param "log" is found in "-log -x" but not in "-logfile" or "-log=1".
			const TCHAR After = P[1 + ParamLength];
			if (After == 0 || FChar::IsWhitespace(After))
			{
				return true;
			}
		}
	}
	return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator)
{
	const TCHAR* Start = FindMatch(Stream, Match);
	if (!Start)
	{
		return false;
	}
	FString Result;
	// Inside quotes, blanks, commas and brackets all belong to the value whatever
	// bShouldStopOnSeparator says; a missing closing quote lets it run to the end of the text.
	if (*Start == '"')
	{
		const TCHAR* P = Start + 1;
		while (*P && *P != '"')
		{
			Result.AppendChar(*P++);
		}
	}
	else
	{
		for (const TCHAR* P = Start; *P; ++P)
		{
			// For "Size=10,20" the value is "10" when separators stop it and "10,20" when they
			// don't.
			if (FChar::IsWhitespace(*P) || (bShouldStopOnSeparator && (*P == ',' || *P == ')')))
			{
				break;
			}
			Result.AppendChar(*P);
		}
	}
	// An empty value still counts as found: "Name=" followed by a blank gives an empty string and
	// true.
	Value = Result;
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, int32 MaxLen, bool bShouldStopOnSeparator)
{
	FString Text;
	if (!FParse::Value(Stream, Match, Text, bShouldStopOnSeparator) || !Value || MaxLen <= 0)
	{
		return false;
	}
	// One slot is kept for the terminator, so MaxLen 4 turns "Hello" into "Hel"; a shortened value
	// still returns true.
	const int32 Count = Text.Len() < MaxLen - 1 ? Text.Len() : MaxLen - 1;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Value[Index] = Text[Index];
	}
	Value[Count] = 0;
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
	const TCHAR* Start = FindMatch(Stream, Match);
	if (!Start)
	{
		return false;
	}
	// True means that Match was found. The number ends at the first character that can't belong to
	// it, so "Width=1280,Height=720" gives 1280 for "Width=".
	Value = FCString::Atoi(Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value)
{
	const TCHAR* Start = FindMatch(Stream, Match);
	if (!Start)
	{
		return false;
	}
	// Reading through 64 bits lets values above the int32 limit of 2147483647 arrive intact, up to
	// 4294967295.
	Value = static_cast<uint32>(FCString::Strtoui64(Start, nullptr, 10));
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int64& Value)
{
	const TCHAR* Start = FindMatch(Stream, Match);
	if (!Start)
	{
		return false;
	}
	Value = FCString::Atoi64(Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
	const TCHAR* Start = FindMatch(Stream, Match);
	if (!Start)
	{
		return false;
	}
	Value = FCString::Atof(Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& Value)
{
	const TCHAR* Start = FindMatch(Stream, Match);
	if (!Start)
	{
		return false;
	}
	Value = FCString::Atod(Start);
	return true;
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
	FString Text;
	if (!FParse::Value(Stream, Match, Text))
	{
		return false;
	}
	if (Text == TEXT("true") || Text == TEXT("yes") || Text == TEXT("on") || Text == TEXT("1"))
	{
		OnOff = true;
		return true;
	}
	// Words outside both lists return false and leave OnOff alone, so a caller's default survives.
	if (Text == TEXT("false") || Text == TEXT("no") || Text == TEXT("off") || Text == TEXT("0"))
	{
		OnOff = false;
		return true;
	}
	return false;
}
