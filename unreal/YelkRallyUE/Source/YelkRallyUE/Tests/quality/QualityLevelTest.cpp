// The quality level: YelkQuality= is applied to yelk.Quality once per run
// (registering it when the settings have not), clamped to 0..3; a later
// change of the variable is not overridden. One process, one first call.
#include "../Common/YelkProcessReset.h"
#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Settings/YelkQuality.h"

#include <gtest/gtest.h>

TEST(QualityLevel, TheSwitchIsClampedAppliedOnceAndLaterChangesWin)
{
	// A run that has not met the switch or registered the variable yet.
	YelkResetProcessForTests();
	if (IConsoleVariable* Left = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality")))
	{
		IConsoleManager::Get().UnregisterConsoleObject(Left, true);
	}
	ASSERT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality")), nullptr);
	FCommandLine::Set(TEXT("YelkQuality=7"));
	EXPECT_EQ(GetQualityLevel(), 3);
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"));
	ASSERT_NE(Variable, nullptr) << "registered by the switch";
	EXPECT_EQ(Variable->GetInt(), 3);

	Variable->Set(TEXT("1"), ECVF_SetByConsole);
	EXPECT_EQ(GetQualityLevel(), 1) << "the switch is not applied again";
	FCommandLine::Set(TEXT("YelkQuality=-2"));
	EXPECT_EQ(GetQualityLevel(), 1);
	Variable->Set(TEXT("9"), ECVF_SetByConsole);
	EXPECT_EQ(GetQualityLevel(), 3) << "the variable is read clamped";
	FCommandLine::Set(TEXT(""));
}
