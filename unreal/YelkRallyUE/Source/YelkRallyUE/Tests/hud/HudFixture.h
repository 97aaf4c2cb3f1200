// A race level for the HUD tests: a fresh process, the race level of the
// game mode with the headless game's HUD textures and effect materials (the
// ghost car's among them), booted as a race the menu started; the player's
// HUD, and its frame's canvas items at a size.
#pragma once

#include "../Common/YelkLevelTest.h"

#include "Engine/Canvas.h"
#include "Engine/World.h"
#include "Common/YelkFlowState.h"
#include "GameFramework/PlayerController.h"
#include "Hud/YelkHUD.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/CommandLine.h"
#include "Pawn/YelkCarPawn.h"
#include "Game/YelkGameMode.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinSlatePainter.h"
#include "UnrealClient.h"
#include "YelkSimulation.h"
#include "YelkStandinContent.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

// The picture's hash in render_out/hashes, for the compiler comparison.
inline void HudRecordHash(const char* Name, uint32 Hash)
{
	const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
	std::filesystem::create_directories(Folder);
	char Text[16];
	std::snprintf(Text, sizeof(Text), "%08x", Hash);
	std::ofstream(Folder / (std::string(Name) + ".txt")) << Text << '\n';
}

class HudRace : public FYelkLevelTest
{
protected:
	void SetUp() override
	{
		SetUpLevel("hud");
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
		YelkRegisterStandinHudTextures();
		YelkRegisterStandinEffectMaterials();
	}

	void TearDown() override { TearDownLevel(); }

	AYelkHUD* Boot(const TCHAR* CommandLine)
	{
		FCommandLine::Set(CommandLine);
		GYelkRaceMode = true;
		if (!Loop.Boot(TEXT("Race")))
		{
			return nullptr;
		}
		APlayerController* Player = Loop.GetWorld()->GetFirstPlayerController();
		return Player ? Player->GetHUD<AYelkHUD>() : nullptr;
	}

	// The frame's canvas items at the size.
	TArray<FYelkCanvasItem> Frame(AYelkHUD& Hud, int32 Width, int32 Height)
	{
		UCanvas Canvas;
		Canvas.Init(Width, Height);
		Hud.PostRender(&Canvas);
		return Canvas.GetStandinItems();
	}

	static const FYelkCanvasItem* FindText(const TArray<FYelkCanvasItem>& Items, const FString& Text)
	{
		for (const FYelkCanvasItem& Item : Items)
		{
			if (Item.Kind == EYelkCanvasItemKind::Text && Item.Text == Text && Item.Colour.A > 0.9f && Item.Colour.R > 0.5f)
			{
				return &Item;
			}
		}
		return nullptr;
	}
};
