#include "Misc/ConfigCacheIni.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace
{
	FConfigCacheIni GConfigInstance;
}

FConfigCacheIni* GConfig = &GConfigInstance;
FString GGameIni = TEXT("DefaultGame.ini");

bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename) const
{
	FString Text;
	if (Filename != GGameIni || !FFileHelper::LoadFileToString(Text, *FPaths::Combine(FPaths::ProjectConfigDir(), Filename)))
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
			Value = Rest.TrimStartAndEnd();
			bFound = true;
		}
	}
	return bFound;
}
