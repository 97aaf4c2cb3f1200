#include "Net/YelkNetSubsystem.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace
{
	// One log entry is one line: control characters (a server's chat text may
	// hold line ends meant to fake entries) are written as escapes.
	FString EscapeControlCharacters(const FString& Text)
	{
		FString Out;
		Out.Reserve(Text.Len());
		for (TCHAR C : Text)
		{
			if (C == TEXT('\r'))
			{
				Out += TEXT("\\r");
			}
			else if (C == TEXT('\n'))
			{
				Out += TEXT("\\n");
			}
			else if (C < 0x20 || C == 0x7F)
			{
				Out += FString::Printf(TEXT("\\x%02X"), static_cast<uint32>(C));
			}
			else
			{
				Out.AppendChar(C);
			}
		}
		return Out;
	}
}

void UYelkNetSubsystem::AutoTestLog(const FString& Text)
{
	const FString Line = EscapeControlCharacters(Text);
	UE_LOG(LogYelkNet, Log, TEXT("%s"), *Line);
	const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_auto.txt"));
	FFileHelper::SaveStringToFile(TEXT("net: ") + Line + TEXT("\r\n"), *Path,
		FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, &IFileManager::Get(), FILEWRITE_Append);
}
