/*
 * Puts process-wide engine state back to its start. YelkResetStandin first waits for background
 * tasks, then takes down the loop, worlds and engine, runs the steps other modules have added,
 * clears the remaining registries and settings, and purges objects at the end.
 */
#include "Standin/StandinReset.h"

#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/GameUserSettings.h"
#include "GenericPlatform/GenericApplication.h"
#include "HAL/PlatformApplicationMisc.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "RHI.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "Standin/StandinSlateFrame.h"
#include "Standin/StandinTasks.h"
#include "UnrealClient.h"

namespace
{
	// A function's own static: steps are added while other modules' statics
	// start, in no order with this file's.
	TArray<void (*)()>& ResetSteps()
	{
		static TArray<void (*)()> Steps;
		return Steps;
	}
}

void YelkAddStandinResetStep(void (*Step)())
{
	if (Step != nullptr)
	{
		// A step added twice runs once per reset. Steps stay in the list, so they run at later
		// resets too.
		ResetSteps().AddUnique(Step);
	}
}

void YelkResetStandin()
{
	// Background tasks may still hand results to objects about to go.
	YelkHoldStandinTasks(false);
	YelkWaitForStandinTasks();
	if (FYelkStandinLoop* Loop = FYelkStandinLoop::GetActive())
	{
		Loop->Shutdown();
	}
	// A copy, so the loop stays valid if DestroyWorld changes the list of worlds.
	const TArray<UWorld*> Worlds = UWorld::GetStandinWorlds();
	for (UWorld* World : Worlds)
	{
		World->DestroyWorld(false);
	}
	// Loop->Shutdown has already cleared GEngine; this handles an engine set up without an active
	// loop.
	if (GEngine != nullptr)
	{
		if (GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->RemoveFromRoot();
		}
		GEngine->RemoveFromRoot();
		GEngine = nullptr;
	}
	for (void (*Step)() : ResetSteps())
	{
		Step();
	}
	FScreenshotRequest::ResetStandin();
	FYelkStandinInput::Reset();
	YelkResetStandinSlate();
	// Levels must be registered again before the next Boot, which refuses unknown names.
	YelkClearStandinLevels();
	FWorldDelegates::OnWorldInitializedActors.Clear();
	GFrameCounter = 0;
	ResetEngineExitRequest();
	FCommandLine::Set(TEXT(""));
	UGameUserSettings::ResetStandin();
	FDisplayMetrics::ResetStandinDisplayMetrics();
	YelkResetStandinRHI();
	YelkClearStandinAssets();
	FPlatformApplicationMisc::ResetStandinClipboard();
	// Runs last, when the steps above have dropped their references.
	YelkPurgeUnrootedObjects();
}
