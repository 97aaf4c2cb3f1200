/*
 * Writes single lines to the automation log, holding no open file between calls.
 */
#include "Flow/YelkFlowLog.h"

#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Common/YelkAutoTestLog.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkFlow, Log, All);

void FlowLog(const FString& Line)
{
	const FString Path = GetAutoTestLogPath();
	// FILEWRITE_Append keeps the earlier lines; without it each call would replace the file.
	if (!FFileHelper::SaveStringToFile(Line + TEXT("\r\n"), *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, &IFileManager::Get(),
			FILEWRITE_Append))
	{
		UE_LOG(LogYelkFlow, Warning, TEXT("automation log: cannot write %s"), *Path);
	}
}
