/*
 * Appends lines to a text file under the project's Saved folder through one writer. AutoTestLog
 * passes its lines on only while the enable flag is set, RewindTestLog passes them on regardless,
 * and both share the flag that remembers whether this process has written before.
 */
#include "Common/YelkAutoTestLog.h"
#include "Common/Testing/YelkAutoTestLogForTests.h"

#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Common/YelkRaceSwitches.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkAuto, Log, All);

namespace
{
	bool GAutoTestLogEnabled = false;
	// A line has been written in this process: later level starts append.
	bool GAutoTestLogWritten = false;

	void WriteLine(const FString& Text, bool bAppend)
	{
		const FString Path = GetAutoTestLogPath();
		// Only the first write of a process can replace the file: two calls with bAppend false
		// replace, then append. The flag is set before the save, so a failed or appending first
		// write also uses up the replacement.
		const uint32 Flags = bAppend || GAutoTestLogWritten ? FILEWRITE_Append : FILEWRITE_None;
		GAutoTestLogWritten = true;
		if (!FFileHelper::SaveStringToFile(Text + TEXT("\r\n"), *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM,
				&IFileManager::Get(), Flags))
		{
			UE_LOG(LogYelkAuto, Warning, TEXT("automation log: cannot write %s"), *Path);
		}
	}
}

FString GetAutoTestLogPath()
{
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_auto.txt"));
}

bool AutoTestLogRequested()
{
	FString Ignored;
	return YelkSwitch(TEXT("YelkReplay")) || YelkSwitchValue(TEXT("YelkShots="), Ignored, true) ||
		   YelkSwitchValue(TEXT("YelkQuit="), Ignored) || YelkSwitchValue(TEXT("YelkScreen="), Ignored);
}

void ResetAutoTestLogForTests()
{
	GAutoTestLogWritten = false;
}

void SetAutoTestLogEnabled(bool bEnabled)
{
	GAutoTestLogEnabled = bEnabled;
}

void AutoTestLog(const FString& Text, bool bAppend)
{
	if (GAutoTestLogEnabled)
	{
		WriteLine(Text, bAppend);
	}
}

void RewindTestLog(const FString& Text)
{
	WriteLine(Text, true);
}
