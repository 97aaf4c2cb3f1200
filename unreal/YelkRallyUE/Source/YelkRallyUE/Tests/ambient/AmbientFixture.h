// A world for the ambient actor: a fresh stand-in and process state, the
// repository's generated data as data root, a level without game mode whose
// player looks from a camera, an environment whose night factor a test sets,
// and the ambient actor of a track; rand() seeded so that runs repeat.
#pragma once

#include "Ambient/YelkAmbient.h"
#include "Camera/CameraActor.h"
#include "Engine/World.h"
#include "Environment/YelkEnvironment.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "../Common/YelkLevelTest.h"
#include "Ambient/YelkDecorFlags.h"
#include "YelkCoreLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class AmbientTest : public FYelkLevelTest
{
protected:
	void SetUp() override
	{
		SetUpLevel("ambient");
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Ambient"), nullptr, [](UWorld&) {} });
	}

	void TearDown() override
	{
		TearDownLevel();
	}

	// The start piece of OKRUH in engine units (game (13824, 0, 14848) x 5, z negated).
	static FVector StartPiece() { return FVector(5.0 * 13824, -5.0 * 14848, 0.0); }

	// Boots the level, puts the camera 2500 behind the start piece at 600
	// looking along +x, then spawns the environment (night factor Night, or
	// its own lighting's for a negative Night) and the ambient actor of OKRUH.
	AYelkAmbient* Boot(const TCHAR* CommandLine, float Night = 0.0f)
	{
		FCommandLine::Set(CommandLine);
		std::srand(4242);
		EXPECT_TRUE(Loop.Boot(TEXT("Ambient")));
		UWorld* World = Loop.GetWorld();
		Camera = World->SpawnActor<ACameraActor>(StartPiece() + FVector(-2500.0, 0.0, 600.0), FRotator::ZeroRotator);
		World->GetFirstPlayerController()->SetViewTarget(Camera);
		Environment = World->SpawnActorDeferred<AYelkEnvironment>(AYelkEnvironment::StaticClass(), FTransform::Identity);
		Environment->TrackName = TEXT("OKRUH");
		Environment->FinishSpawning(FTransform::Identity);
		if (Night >= 0.0f)
		{
			Environment->NightFactor = Night;
		}
		Ambient = SpawnAmbientActor(World, TEXT("OKRUH"));
		return Ambient;
	}

	// Ends this boot's world and process state so that the case can boot again.
	void EndRun()
	{
		Loop.Shutdown();
		YelkResetProcessForTests();
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
		FPaths::SetProjectDir(FString(Root));
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Ambient"), nullptr, [](UWorld&) {} });
	}

	void RunSeconds(double Seconds, float Dt = 1.0f / 30.0f)
	{
		const int32 Frames = int32(Seconds / Dt + 0.5);
		Loop.Run(Frames, Dt);
	}

	int32 VisibleBirds() const
	{
		int32 N = 0;
		for (UProceduralMeshComponent* Bird : Ambient->BirdComps)
		{
			N += Bird->IsVisible() ? 1 : 0;
		}
		return N;
	}

	int32 VisibleBalloons() const
	{
		int32 N = 0;
		for (UProceduralMeshComponent* Balloon : Ambient->Balloons)
		{
			N += Balloon->IsVisible() ? 1 : 0;
		}
		return N;
	}

	ACameraActor* Camera = nullptr;
	AYelkEnvironment* Environment = nullptr;
	AYelkAmbient* Ambient = nullptr;
};
