// Whether ambient life is on: the YelkAmbient= switch read once per run and
// winning for the whole run, else the option read afresh on every call; and
// the spawn without a world.
#include "Ambient/YelkAmbient.h"
#include "Misc/CommandLine.h"
#include "Settings/YelkSettings.h"
#include "../Common/YelkProcessReset.h"

#include <gtest/gtest.h>

TEST(AmbientEnable, SwitchWinsForTheRunElseTheOption)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		bool bWithOptionOn, bWithOptionOff;
	};
	const FCase Cases[] = {
		{ TEXT(""), true, false },
		{ TEXT("YelkAmbient=0"), false, false },
		{ TEXT("YelkAmbient=1"), true, true },
		{ TEXT("YelkAmbient=7"), true, true },
		// A negative value asks for nothing: the option decides.
		{ TEXT("YelkAmbient=-3"), true, false },
	};
	for (const FCase& Case : Cases)
	{
		YelkResetProcessForTests();
		FCommandLine::Set(Case.CommandLine);
		FYelkSettings::Get().SetValue(TEXT("ambient"), 1.0, nullptr);
		EXPECT_EQ(IsAmbientEnabled(), Case.bWithOptionOn) << FString(Case.CommandLine).ToUtf8();
		FYelkSettings::Get().SetValue(TEXT("ambient"), 0.0, nullptr);
		EXPECT_EQ(IsAmbientEnabled(), Case.bWithOptionOff) << FString(Case.CommandLine).ToUtf8();
		// The switch was read on the first call; a later command line changes nothing.
		FCommandLine::Set(TEXT("YelkAmbient=1"));
		EXPECT_EQ(IsAmbientEnabled(), Case.bWithOptionOff) << FString(Case.CommandLine).ToUtf8();
	}
	YelkResetProcessForTests();
}

TEST(AmbientEnable, NoWorldSpawnsNothing)
{
	EXPECT_EQ(SpawnAmbientActor(nullptr, TEXT("OKRUH")), nullptr);
}
