// Level starts for the flow tests: a fresh process's state, a throw-away
// project folder (Saved/ lives there), the repository with its generated
// data set as the data root, and the race level of the game mode.
#pragma once

#include "../Common/YelkLevelTest.h"
#include "Engine/World.h"
#include "Flow/YelkFlowActor.h"
#include "Common/YelkFlowState.h"
#include "Loc/YelkLoc.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Menu/YelkMenu.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Common/YelkAutoTestLog.h"
#include "Pawn/YelkCarPawn.h"
#include "Game/YelkGameMode.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "EngineUtils.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class FlowTest : public FYelkLevelTest
{
protected:
	void SetUp() override
	{
		SetUpLevel("flow");
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
		// A fresh player: no language chosen yet.
		FYelkLoc::Get().Init();
	}

	void TearDown() override
	{
		TearDownLevel();
		FYelkLoc::Get().Init();
	}

	// The settings file a player who chose a car and a language leaves.
	void ChooseCarAndLanguage(const char* Car)
	{
		WriteFile("Saved/Config/YelkSettings.ini", std::string("[Yelk]\r\ncar=") + Car + "\r\n");
		WriteFile("Saved/Config/YelkLang.ini", "Language=en\r\n");
		FYelkSettings::DestroyInstanceForTests();
		FYelkLoc::Get().Init();
	}

	void WriteFile(const std::string& Relative, const std::string& Text)
	{
		const std::filesystem::path Path = std::filesystem::path(Root) / Relative;
		std::filesystem::create_directories(Path.parent_path());
		FFileHelper::SaveStringToFile(FString(Text.c_str()), *FString(Path.string().c_str()), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
	}

	void Boot(const TCHAR* CommandLine)
	{
		FCommandLine::Set(CommandLine);
		ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	}

	AYelkFlowActor* Flow() const
	{
		UWorld* World = Loop.GetWorld();
		if (World == nullptr)
		{
			return nullptr;
		}
		for (AYelkFlowActor* Actor : TActorRange<AYelkFlowActor>(World))
		{
			return Actor;
		}
		return nullptr;
	}

	AYelkCarPawn* Car() const
	{
		APlayerController* Player = Loop.GetWorld() ? Loop.GetWorld()->GetFirstPlayerController() : nullptr;
		return Player ? Cast<AYelkCarPawn>(Player->GetPawn()) : nullptr;
	}

	EYelkMenuPage ShownPage() const
	{
		const AYelkFlowActor* Actor = Flow();
		return Actor != nullptr && Actor->Menu.IsValid() ? Actor->Menu->GetPage() : EYelkMenuPage::None;
	}

	std::string AutoLog() const
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *GetAutoTestLogPath());
		return Text.ToUtf8();
	}

	// Frames of 1/60 s for Seconds of flow time.
	int32 RunSeconds(float Seconds) { return Loop.Run(static_cast<int32>(Seconds * 60.0f + 0.5f), 1.0f / 60.0f); }

};
