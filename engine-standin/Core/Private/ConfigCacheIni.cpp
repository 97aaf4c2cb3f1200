/*
 * Reads and writes key=value settings in ini files with no cache in between: a read loads and
 * scans the file, and a write saves it at once. A configuration name is first mapped to a path, in
 * the project's config directory for the game defaults and in the saved directory for the user
 * settings. Only the user settings can be written. The double versions go through the string ones.
 */
#include "Misc/ConfigCacheIni.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace
{
	FConfigCacheIni GConfigInstance;

	// The file behind a configuration name; empty for one the stand-in lacks.
	FString ConfigPath(const FString& Filename)
	{
		if (Filename == GGameIni)
		{
			return FPaths::Combine(FPaths::ProjectConfigDir(), Filename);
		}
		if (Filename == GGameUserSettingsIni)
		{
			return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Config"), Filename);
		}
		return FString();
	}
}

FConfigCacheIni* GConfig = &GConfigInstance;
FString GGameIni = TEXT("DefaultGame.ini");
FString GGameUserSettingsIni = TEXT("GameUserSettings.ini");

bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename) const
{
	FString Text;
	const FString Path = ConfigPath(Filename);
	// A name without a path, an unreadable file or a missing key leaves Value as it was, so
	// callers can preset a default.
	if (Path.IsEmpty() || !FFileHelper::LoadFileToString(Text, *Path))
	{
		return false;
	}
	TArray<FString> Lines;
	Text.ParseIntoArrayLines(Lines, true);
	bool bInSection = false;
	bool bFound = false;
	for (const FString& Raw : Lines)
	{
		const FString Line = Raw.TrimStartAndEnd();
		if (Line.StartsWith(TEXT("[")) && Line.EndsWith(TEXT("]")))
		{
			bInSection = Line.Mid(1, Line.Len() - 2).Equals(Section, ESearchCase::IgnoreCase);
			continue;
		}
		FString Name;
		FString Rest;
		if (bInSection && Line.Split(TEXT("="), &Name, &Rest) && Name.TrimStartAndEnd().Equals(Key, ESearchCase::IgnoreCase))
		{
			// The scan goes on after a match, so the last of several equal keys wins.
			Value = Rest.TrimStartAndEnd();
			bFound = true;
		}
	}
	return bFound;
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename) const
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	Value = FCString::Atod(*Text);
	return true;
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename)
{
	if (Filename != GGameUserSettingsIni)
	{
		return;
	}
	const FString Path = ConfigPath(Filename);
	FString Text;
	FFileHelper::LoadFileToString(Text, *Path);
	TArray<FString> Lines;
	Text.ParseIntoArrayLines(Lines, false);
	const FString NewLine = FString(Key) + TEXT("=") + Value;
	int32 SectionLine = INDEX_NONE;
	int32 KeyLine = INDEX_NONE;
	int32 SectionEnd = Lines.Num();
	for (int32 Index = 0; Index < Lines.Num(); ++Index)
	{
		const FString Line = Lines[Index].TrimStartAndEnd();
		if (Line.StartsWith(TEXT("[")) && Line.EndsWith(TEXT("]")))
		{
			// SectionEnd equal to Lines.Num() means the section is still open; the next header
			// closes it, and later ones leave it alone.
			if (SectionLine != INDEX_NONE && SectionEnd == Lines.Num())
			{
				SectionEnd = Index;
			}
			if (SectionLine == INDEX_NONE && Line.Mid(1, Line.Len() - 2).Equals(Section, ESearchCase::IgnoreCase))
			{
				SectionLine = Index;
			}
			continue;
		}
		FString Name;
		FString Rest;
		if (SectionLine != INDEX_NONE && SectionEnd == Lines.Num() && Line.Split(TEXT("="), &Name, &Rest) &&
			Name.TrimStartAndEnd().Equals(Key, ESearchCase::IgnoreCase))
		{
			KeyLine = Index;
		}
	}
	if (KeyLine != INDEX_NONE)
	{
		Lines[KeyLine] = NewLine;
	}
	else if (SectionLine != INDEX_NONE)
	{
		// With the section's header at index 0 and the next header at 3, the new key goes in at 3
		// and pushes that header down.
		Lines.Insert(NewLine, SectionEnd);
	}
	else
	{
		Lines.Add(FString::Printf(TEXT("[%s]"), Section));
		Lines.Add(NewLine);
	}
	FFileHelper::SaveStringToFile(FString::Join(Lines, TEXT("\n")) + TEXT("\n"), *Path);
}

void FConfigCacheIni::SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename)
{
	// %f keeps six decimals, so 0.1234567 is stored as 0.123457.
	SetString(Section, Key, *FString::Printf(TEXT("%f"), Value), Filename);
}

// Nothing is left to write here, as SetString saves the file itself.
void FConfigCacheIni::Flush(bool /*bRemoveFromCache*/, const FString& /*Filename*/)
{
}
