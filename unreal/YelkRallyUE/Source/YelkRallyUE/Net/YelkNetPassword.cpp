/*
 * Finds the password in the first source that is present and stops there: a password file that
 * fails ends the search with an error instead of falling through to the switch or the variable.
 * Masking is a separate pass over a text, and it searches for the same switch constant that the
 * reader uses, so the two cannot drift apart.
 */
#include "Net/YelkNetPassword.h"

#include "Common/YelkSwitches.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/YelkPrivateFile.h"
#include "Misc/FileHelper.h"

namespace
{
	const TCHAR* const PasswordSwitch = TEXT("YelkNetPassword=");

	// The first line of the file, without its line end.
	bool ReadPasswordFile(const FString& Path, FString& OutPassword, FString& OutError)
	{
		const int64 Size = IFileManager::Get().FileSize(*Path);
		if (Size < 0)
		{
			OutError = TEXT("soubor hesla chybí: ") + Path;
			return false;
		}
		if (Size > YelkNetPassword::MaxFileBytes)
		{
			OutError = TEXT("soubor hesla je příliš velký: ") + Path;
			return false;
		}
		// Size and ownership are checked before the load, so the contents of a file that others
		// can read never reach memory.
		if (!FYelkPrivateFile::IsOwnerOnly(Path))
		{
			OutError = TEXT("soubor hesla smí číst jen jeho vlastník (chmod 600): ") + Path;
			return false;
		}
		FString Text;
		if (!FFileHelper::LoadFileToString(Text, *Path))
		{
			OutError = TEXT("soubor hesla nejde přečíst: ") + Path;
			return false;
		}
		// Only line ends cut the text: "abc \r\nxyz" gives "abc " with its blank kept, and an
		// empty first line gives an empty password that still counts as success.
		int32 LineEnd = INDEX_NONE;
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			if (Text[Index] == TEXT('\r') || Text[Index] == TEXT('\n'))
			{
				LineEnd = Index;
				break;
			}
		}
		OutPassword = LineEnd == INDEX_NONE ? Text : Text.Left(LineEnd);
		return true;
	}
}

bool YelkReadNetPassword(const TCHAR* CommandLine, FString& OutPassword, FString& OutError)
{
	OutPassword.Reset();
	OutError.Reset();
	FString Path;
	if (YelkSwitchValue(TEXT("YelkNetPasswordFile="), Path, CommandLine))
	{
		return ReadPasswordFile(Path, OutPassword, OutError);
	}
	if (YelkSwitchValue(PasswordSwitch, OutPassword, CommandLine))
	{
		return true;
	}
	OutPassword = FPlatformMisc::GetEnvironmentVariable(YelkNetPassword::EnvironmentVariable);
	return true;
}

FString YelkMaskNetPassword(const FString& Text)
{
	const FString Match(PasswordSwitch);
	FString Out;
	int32 Index = 0;
	while (Index < Text.Len())
	{
		const int32 Found = Text.Find(Match, ESearchCase::IgnoreCase, ESearchDir::FromStart, Index);
		if (Found == INDEX_NONE)
		{
			Out += Text.Mid(Index);
			break;
		}
		const int32 ValueStart = Found + Match.Len();
		Out += Text.Mid(Index, ValueStart - Index);
		Out += YelkNetPassword::Mask;
		// The value ends at the closing quote of a quoted value, else at the
		// next blank.
		int32 End = ValueStart;
		if (End < Text.Len() && Text[End] == TEXT('"'))
		{
			++End;
			while (End < Text.Len() && Text[End] != TEXT('"'))
			{
				++End;
			}
			// Steps past the closing quote; when the quote is never closed, the minimum keeps End
			// at the text's end.
			End = FMath::Min(End + 1, Text.Len());
		}
		else
		{
			while (End < Text.Len() && Text[End] != TEXT(' ') && Text[End] != TEXT('\t'))
			{
				++End;
			}
		}
		Index = End;
	}
	return Out;
}
