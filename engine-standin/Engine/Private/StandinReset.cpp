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
#include "Standin/StandinThreads.h"
#include "Standin/StandinWindow.h"
#include "UnrealClient.h"

void YelkResetStandin()
{
	// Background tasks may still hand results to objects about to go.
	YelkHoldStandinTasks(false);
	YelkWaitForStandinTasks();
	if (FYelkStandinLoop* Loop = FYelkStandinLoop::GetActive())
	{
		Loop->Shutdown();
	}
	const TArray<UWorld*> Worlds = UWorld::GetStandinWorlds();
	for (UWorld* World : Worlds)
	{
		World->DestroyWorld(false);
	}
	if (GEngine != nullptr)
	{
		if (GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->RemoveFromRoot();
		}
		GEngine->RemoveFromRoot();
		GEngine = nullptr;
	}
	FYelkStandinWindow::Close();
	FScreenshotRequest::ResetStandin();
	FYelkStandinInput::Reset();
	YelkResetStandinSlate();
	YelkClearStandinLevels();
	FWorldDelegates::OnWorldInitializedActors.Clear();
	GFrameCounter = 0;
	ResetEngineExitRequest();
	FCommandLine::Set(TEXT(""));
	UGameUserSettings::ResetStandin();
	FDisplayMetrics::ResetStandinDisplayMetrics();
	YelkResetStandinRHI();
	YelkClearStandinAssets();
	YelkSetRenderThreadCount(0);
	FPlatformApplicationMisc::ResetStandinClipboard();
	YelkPurgeUnrootedObjects();
}
