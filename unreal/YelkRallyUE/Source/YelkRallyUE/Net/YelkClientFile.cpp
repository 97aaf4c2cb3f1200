#include "Net/YelkClientFile.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Settings/YelkIniText.h"

#include <cstdlib>

namespace
{
	const TCHAR* const DefaultAddress = TEXT("127.0.0.1:26262");
	// A settings file is two short lines; anything much larger is not one.
	constexpr int64 MaxClientFileSize = 65536;

	// "Racer%03d" with n = 1 + min(trunc(u x 999), 998), u uniform in [0, 1].
	FString DefaultName()
	{
		const double U = static_cast<double>(std::rand() & 0x7FFF) / 32767.0;
		const int32 Number = 1 + FMath::Min(static_cast<int32>(U * 999.0), 998);
		return FString::Printf(TEXT("Racer%03d"), Number);
	}
}

FString GetClientSettingsPath()
{
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet"), TEXT("client.txt"));
}

FYelkClientSettings LoadClientSettings()
{
	FYelkClientSettings Settings;
	const FString Path = GetClientSettingsPath();
	TArray<FString> Lines;
	// A file that is too large or no regular file (a named pipe would block
	// the read) keeps the defaults, with a warning.
	FString Text;
	if (YelkReadTextFile(Path, Text, MaxClientFileSize))
	{
		Text.ParseIntoArrayLines(Lines);
	}
	for (const FString& Line : Lines)
	{
		FString Key;
		FString Value;
		if (!Line.Split(TEXT("="), &Key, &Value, ESearchCase::CaseSensitive))
		{
			continue;
		}
		if (Key.Equals(TEXT("address"), ESearchCase::IgnoreCase))
		{
			Settings.Address = Value;
		}
		else if (Key.Equals(TEXT("name"), ESearchCase::IgnoreCase))
		{
			Settings.Name = Value;
		}
	}
	if (Settings.Address.IsEmpty())
	{
		Settings.Address = DefaultAddress;
	}
	if (Settings.Name.IsEmpty())
	{
		Settings.Name = DefaultName();
	}
	return Settings;
}

bool SaveClientSettings(const FString& Address, const FString& Name)
{
	const FString Path = GetClientSettingsPath();
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	return FFileHelper::SaveStringToFile(TEXT("address=") + Address + TEXT("\r\n") + TEXT("name=") + Name + TEXT("\r\n"), *Path,
		FFileHelper::EEncodingOptions::AutoDetect);
}
