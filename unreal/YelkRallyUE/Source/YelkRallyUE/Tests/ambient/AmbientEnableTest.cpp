// Whether ambient life is on: the YelkAmbient= switch read once per run and
// winning for the whole run, else the option read afresh on every call; and
// the spawn without a world.
#include "Ambient/YelkAmbient.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Settings/YelkSettings.h"
#include "../Common/YelkProcessReset.h"

#include <filesystem>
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
	// The option store writes its file under the project's Saved folder.
	const std::filesystem::path Project = std::filesystem::temp_directory_path() / "yelk_ambient_enable";
	FPaths::SetProjectDir(FString(Project.string().c_str()));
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
	FPaths::SetProjectDir(FString());
	std::filesystem::remove_all(Project);
}

TEST(AmbientEnable, NoWorldSpawnsNothing)
{
	EXPECT_EQ(SpawnAmbientActor(nullptr, TEXT("OKRUH")), nullptr);
}
