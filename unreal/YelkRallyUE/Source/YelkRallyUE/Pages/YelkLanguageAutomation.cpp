/*
 * Parses the run's options into a plan once, then tells the caller what is due by comparing
 * Elapsed with the stored times. Nothing here advances Elapsed, so the caller has to do that
 * before asking. Keys and the quit are used up when taken, while a due shot is only reported.
 */
#include "Pages/YelkLanguageAutomation.h"

#include "Common/YelkSwitches.h"


namespace
{
	TArray<FString> ReadList(const TCHAR* CommandLine, const TCHAR* Option)
	{
		FString Text;
		TArray<FString> Items;
		// The list holds commas, so the value runs to the next blank.
		if (YelkSwitchValue(Option, Text, CommandLine))
		{
			Text.ParseIntoArray(Items, TEXT(","), true);
		}
		return Items;
	}
}

FYelkLanguageAutomationPlan FYelkLanguageAutomationPlan::FromCommandLine(const TCHAR* CommandLine)
{
	FYelkLanguageAutomationPlan Plan;
	for (const FString& Item : ReadList(CommandLine, TEXT("YelkShots=")))
	{
		Plan.ShotTimes.Add(FCString::Atof(*Item));
	}
	Plan.Keys = ReadList(CommandLine, TEXT("YelkLangSim="));
	YelkSwitchValue(TEXT("YelkQuit="), Plan.QuitTime, CommandLine);
	return Plan;
}

FString FYelkLanguageAutomationPlan::TakeDueKey()
{
	if (Keys.IsEmpty() || Elapsed < NextKeyTime)
	{
		return FString();
	}
	const FString Key = Keys[0];
	Keys.RemoveAt(0);
	// Counted from the actual delivery, so a slow frame delays the later keys instead of releasing
	// several at once: a key taken at 3.1 puts the next at 3.5.
	NextKeyTime = Elapsed + KeyInterval;
	return Key;
}

int32 FYelkLanguageAutomationPlan::FindDueShot(bool bScreenshotPending) const
{
	if (bScreenshotPending)
	{
		return -1;
	}
	for (int32 Index = ShotTimes.Num() - 1; Index >= 0; --Index)
	{
		// The entry stays in ShotTimes, so the same index is due again until the caller removes
		// it.
		if (Elapsed >= ShotTimes[Index] + ShotLag)
		{
			return Index;
		}
	}
	return -1;
}

bool FYelkLanguageAutomationPlan::TakeQuit()
{
	if (QuitTime > 0.0f && Elapsed >= QuitTime + QuitLag)
	{
		// Zero disarms the quit: YelkQuit=10 fires once, at the first call from 12 on.
		QuitTime = 0.0f;
		return true;
	}
	return false;
}

FString GetLanguageShotFileName(float ShotTime)
{
	return FString::Printf(TEXT("yelk_language_%d.png"), FMath::RoundToInt(static_cast<double>(ShotTime)));
}
