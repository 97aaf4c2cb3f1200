// A world with the environment at its level start, under a chosen command
// line, from a fresh process's state; the mesh library is the track area's
// hand-made one.
#pragma once

#include "Engine/World.h"
#include "Environment/YelkEnvironment.h"
#include "Misc/CommandLine.h"
#include "../Common/YelkProcessReset.h"
#include "../track/TrackFixture.h"

class EnvironmentTest : public TrackTest
{
protected:
	void SetUp() override
	{
		TrackTest::SetUp();
		YelkResetProcessForTests();
		FCommandLine::Set(TEXT(""));
	}
	void TearDown() override
	{
		YelkResetProcessForTests();
		TrackTest::TearDown();
	}
	UWorld* MakeWorld()
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("EnvWorld"));
		World->BeginPlay();
		return World;
	}
	// The environment after its BeginPlay, in a new world unless one was made.
	AYelkEnvironment* Spawn(const TCHAR* CommandLine = TEXT(""))
	{
		FCommandLine::Set(CommandLine);
		if (World == nullptr)
		{
			MakeWorld();
		}
		AYelkEnvironment* Environment = World->SpawnActorDeferred<AYelkEnvironment>(AYelkEnvironment::StaticClass(), FTransform::Identity);
		Environment->TrackName = TEXT("NONE");
		Environment->FinishSpawning(FTransform::Identity);
		return Environment;
	}
	UWorld* World = nullptr;
};
