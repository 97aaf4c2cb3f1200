// A level of the game for tests: a fresh process's state, a throw-away
// project folder (Saved/ lives there), the repository with its generated
// data set as the data root, and the stand-in's frame loop. A fixture sets
// it up with a tag that names the temporary folder (so a left-over tree
// tells whose it was) and registers the levels it boots.
#pragma once

#include "HAL/PlatformMisc.h"
#include "Misc/Paths.h"
#include "Standin/StandinLoop.h"
#include "YelkProcessReset.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class FYelkLevelTest : public ::testing::Test
{
protected:
	void SetUpLevel(const char* Tag)
	{
		YelkResetProcessForTests();
		std::string Pattern = std::string("/tmp/yelk_") + Tag + "_XXXXXX";
		const char* Made = mkdtemp(Pattern.data());
		ASSERT_NE(Made, nullptr);
		Root = Made;
		FPaths::SetProjectDir(FString(Root));
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
		// The texts of the repository's language files, as a fresh process
		// with this data root would read them.
		FYelkLoc::Get().Init();
	}

	void TearDownLevel()
	{
		Loop.Shutdown();
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
		FPaths::SetProjectDir(FString());
		YelkResetProcessForTests();
		std::filesystem::remove_all(Root);
	}

	std::string Root;
	FYelkStandinLoop Loop;
};
