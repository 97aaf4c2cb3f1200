#include "Common/YelkSavedFiles.h"

#include "Misc/Paths.h"

namespace
{
	bool IsNameCharacter(TCHAR C)
	{
		return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-' || C == '.';
	}

	// One folder or file name: plain characters, not led by "." (which also
	// keeps "." and ".." out).
	bool IsNamePart(const FString& Part)
	{
		if (Part.IsEmpty() || Part.Len() > MaxSavedNamePartLength || Part[0] == TEXT('.'))
		{
			return false;
		}
		for (const TCHAR C : Part.View())
		{
			if (!IsNameCharacter(C))
			{
				return false;
			}
		}
		return true;
	}
}

bool YelkIsSavedFileName(const FString& Name, const TCHAR* Extension)
{
	// Parts are counted with empty ones kept, so "a//b.wav" and "a/" fail.
	TArray<FString> Parts;
	Name.ParseIntoArray(Parts, TEXT("/"), false);
	if (Parts.IsEmpty() || Parts.Num() > MaxSavedNameParts)
	{
		return false;
	}
	for (const FString& Part : Parts)
	{
		if (!IsNamePart(Part))
		{
			return false;
		}
	}
	const FString& File = Parts.Last();
	const FString Suffix(Extension);
	return File.Len() > Suffix.Len() && File.EndsWith(Suffix, ESearchCase::IgnoreCase);
}

bool YelkSavedFilePath(const FString& Folder, const FString& Name, const TCHAR* Extension, FString& OutPath)
{
	OutPath.Empty();
	if (!YelkIsSavedFileName(Name, Extension))
	{
		return false;
	}
	OutPath = FPaths::ConvertRelativePathToFull(FPaths::Combine(Folder, Name));
	return true;
}
