// Each world test starts from a fresh stand-in and must leave nothing behind:
// after the reset at its end no object made by NewObject may be alive.
#pragma once

#include "Standin/StandinLevels.h"
#include "Standin/StandinReset.h"
#include "UObject/UObjectGlobals.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

class WorldTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		YelkResetStandin();
		WorldTestLog().Empty();
		ASSERT_EQ(YelkNumCollectableObjects(), 0);
	}

	void TearDown() override
	{
		YelkResetStandin();
		EXPECT_EQ(YelkNumCollectableObjects(), 0) << "objects left behind";
		WorldTestLog().Empty();
	}

	// A game world of its own, outside any frame loop.
	UWorld* MakeWorld() { return UWorld::CreateWorld(EWorldType::Game, false, TEXT("TestWorld")); }

	static void RegisterRaceLevel()
	{
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), ATestGameMode::StaticClass(), {} });
	}

	// The log entries that start with Prefix, in order.
	static TArray<FString> Events(const TCHAR* Prefix)
	{
		TArray<FString> Found;
		for (const FString& Event : WorldTestLog())
		{
			if (Event.StartsWith(Prefix))
			{
				Found.Add(Event);
			}
		}
		return Found;
	}
};

// Compares two string arrays with a readable failure.
inline std::string Joined(const TArray<FString>& Items)
{
	std::string Text;
	for (const FString& Item : Items)
	{
		Text += (Text.empty() ? "" : " | ") + Item.ToUtf8();
	}
	return Text;
}
