#include "Net/YelkNetSubsystem.h"
#include "Net/YelkServerText.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

void UYelkNetSubsystem::AutoTestLog(const FString& Text)
{
	// One log entry is one line: control characters (a server's chat text
	// may hold line ends meant to fake entries) are written as escapes.
	const FString Line = YelkEscapeForLog(Text, MAX_int32);
	UE_LOG(LogYelkNet, Log, TEXT("%s"), *Line);
	const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_auto.txt"));
	FFileHelper::SaveStringToFile(TEXT("net: ") + Line + TEXT("\r\n"), *Path,
		FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, &IFileManager::Get(), FILEWRITE_Append);
}

void UYelkNetSubsystem::AutoTestLogServerText(const FString& Text)
{
	if (ServerTextLogged >= YelkServerText::LogTotalMax)
	{
		return;
	}
	const int32 Kept = FMath::Min(Text.Len(), YelkServerText::LogLineMax);
	ServerTextLogged += Kept;
	AutoTestLog(YelkEscapeForLog(Text, YelkServerText::LogLineMax));
	if (ServerTextLogged >= YelkServerText::LogTotalMax)
	{
		AutoTestLog(FString::Printf(TEXT("další text serveru se nezapisuje (zapsáno %lld znaků)"), static_cast<long long>(ServerTextLogged)));
	}
}
