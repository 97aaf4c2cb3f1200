// A race world for the pawn tests: a fresh stand-in, a throw-away project
// folder (Saved/ lives there), the repository with its generated data set as
// the data root, the race level of the game mode, and a command line; the
// level starts as the race the menu started.
#pragma once

#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "../Common/YelkLevelTest.h"
#include "Common/YelkFlowState.h"
#include "Common/YelkAutoTestLog.h"
#include "Pawn/YelkCarPawn.h"
#include "Game/YelkGameMode.h"
#include "Input/YelkInputConfig.h"
#include "Settings/YelkSettings.h"
#include "YelkSimulation.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class PawnTest : public FYelkLevelTest
{
protected:
	void SetUp() override
	{
		SetUpLevel("pawn");
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
	}

	void TearDown() override
	{
		TearDownLevel();
	}

	// Boots the race level with the command line; the car drives on the
	// classic model, which the committed lap script of OKRUH was written for.
	AYelkCarPawn* Boot(const TCHAR* CommandLine)
	{
		FCommandLine::Set(CommandLine);
		// The level starts as a race the menu started: without it a level
		// start with no automation switch shows the menu and stops the car.
		GYelkRaceMode = true;
		FYelkSettings::Get().SetValue(TEXT("tm"), 0.0, nullptr);
		EXPECT_TRUE(Loop.Boot(TEXT("Race")));
		APlayerController* Player = Loop.GetWorld() ? Loop.GetWorld()->GetFirstPlayerController() : nullptr;
		return Player ? Cast<AYelkCarPawn>(Player->GetPawn()) : nullptr;
	}

	std::string AutoLog() const
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *GetAutoTestLogPath());
		return Text.ToUtf8();
	}
};
