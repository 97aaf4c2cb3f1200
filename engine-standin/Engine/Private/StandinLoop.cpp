/*
 * Drives a game frame by frame. Boot creates the engine, viewport and game instance and loads the
 * first level, Tick plays one frame, Run repeats Tick, and Shutdown takes everything down again.
 * GActiveLoop holds the one loop that may be booted at a time. A level change asked for through
 * GEngine waits for the start of the next Tick, so the world isn't replaced in the middle of its
 * own tick. Objects that outlive a level are rooted, because unloading purges unrooted objects.
 */
#include "Standin/StandinLoop.h"

#include "Containers/Ticker.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineLogs.h"
#include "GameFramework/GameModeBase.h"
#include "HAL/PlatformMisc.h"
#include "Misc/App.h"
#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinSlateFrame.h"
#include "Standin/StandinLevels.h"
#include "UnrealClient.h"

namespace
{
	// A function's own static, so that a writer registered while another
	// module's statics start finds it ready.
	FYelkStandinScreenshotWriter& ScreenshotWriter()
	{
		static FYelkStandinScreenshotWriter Writer = nullptr;
		return Writer;
	}

	FYelkStandinLoop* GActiveLoop = nullptr;
}

FYelkStandinLoop* FYelkStandinLoop::GetActive()
{
	return GActiveLoop;
}

FYelkStandinLoop::~FYelkStandinLoop()
{
	// Shutdown returns at once for a loop that isn't booted, so destroying a loop whose Boot was
	// refused leaves the active one alone.
	Shutdown();
}

bool FYelkStandinLoop::Boot(FName Level, TSubclassOf<UGameInstance> GameInstanceClass, EPawnSpawn InPawnSpawn)
{
	if (GActiveLoop != nullptr)
	{
		UE_LOG(LogEngine, Warning, TEXT("Boot: a frame loop already runs"));
		return false;
	}
	// Checked before anything is created, so a refused boot leaves no engine and no active loop
	// behind.
	if (YelkFindStandinLevel(Level) == nullptr)
	{
		UE_LOG(LogEngine, Warning, TEXT("Boot: no level %s"), *Level.ToString());
		return false;
	}
	GActiveLoop = this;
	bBooted = true;
	PawnSpawn = InPawnSpawn;

	GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->AddToRoot();
	GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
	// The user-interface layer runs from the engine's start.
	FSlateApplication::Get();
	// The viewport has a root of its own besides the engine's, so Shutdown must remove both.
	GEngine->GameViewport->AddToRoot();

	UClass* InstanceClass = GameInstanceClass ? GameInstanceClass.Get() : UGameInstance::StaticClass();
	GameInstance = NewObject<UGameInstance>(GetTransientPackage(), InstanceClass, TEXT("GameInstance"));
	GameInstance->AddToRoot();
	GameInstance->Init();
	return LoadLevel(Level);
}

bool FYelkStandinLoop::LoadLevel(FName Level)
{
	const FYelkStandinLevel* Description = YelkFindStandinLevel(Level);
	if (Description == nullptr)
	{
		return false;
	}
	World = UWorld::CreateWorld(EWorldType::Game, true, Level);
	World->SetGameInstance(GameInstance);
	GameInstance->SetStandinWorld(World);
	// Placed actors come before the game mode, and both exist when OnWorldInitializedActors is
	// broadcast and before BeginPlay.
	if (Description->PlaceActors)
	{
		Description->PlaceActors(*World);
	}
	UClass* ModeClass = Description->GameModeClass ? Description->GameModeClass.Get() : AGameModeBase::StaticClass();
	AGameModeBase* GameMode = World->SpawnActor<AGameModeBase>(ModeClass, FTransform::Identity);
	World->SetGameMode(GameMode);
	FWorldDelegates::OnWorldInitializedActors.Broadcast(FActorsInitializedParams{ World, false });

	APlayerController* Player = GameMode ? GameMode->Login() : nullptr;
	// Login has already run in either case; PawnSpawn only moves PostLogin to before or after
	// BeginPlay.
	if (Player != nullptr && PawnSpawn == EPawnSpawn::BeforeStartPlay)
	{
		GameMode->PostLogin(Player);
	}
	World->BeginPlay();
	if (Player != nullptr && PawnSpawn == EPawnSpawn::AfterStartPlay)
	{
		GameMode->PostLogin(Player);
	}
	++LevelLoads;
	return true;
}

void FYelkStandinLoop::UnloadLevel(EEndPlayReason::Type Reason)
{
	if (World != nullptr)
	{
		World->DestroyWorld(true, Reason);
		World = nullptr;
	}
	if (GameInstance != nullptr)
	{
		// The instance outlives the world, so its reference is dropped before the purge below.
		GameInstance->SetStandinWorld(nullptr);
	}
	YelkPurgeUnrootedObjects();
}

bool FYelkStandinLoop::Tick(float DeltaSeconds)
{
	// False tells the caller to stop: either the loop isn't booted or an exit was requested.
	if (!bBooted || IsEngineExitRequested())
	{
		return false;
	}
	++GFrameCounter;
	FApp::SetDeltaTime(DeltaSeconds);

	if (GEngine->bLevelPending)
	{
		// Cleared before loading, so a level requested while the new one loads is kept for the
		// next frame.
		GEngine->bLevelPending = false;
		const FName Next = GEngine->PendingLevel;
		// The name is looked up before unloading, because UnloadLevel can't be undone.
		if (YelkFindStandinLevel(Next) != nullptr)
		{
			UnloadLevel(EEndPlayReason::LevelTransition);
			LoadLevel(Next);
		}
		else
		{
			UE_LOG(LogEngine, Warning, TEXT("OpenLevel: no level %s; the current one stays"), *Next.ToString());
		}
	}
	if (OnFrameStart)
	{
		OnFrameStart(*this);
	}
	// The frame's input: what the person did up to now; what comes during
	// the frame waits for the next.
	FYelkStandinInput::BeginFrame();
	// Fetched after any level change and after OnFrameStart, so the input reaches the current
	// world's player. It is applied before the tickers and the world tick that may read it.
	if (APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr)
	{
		Player->PlayerInput->ApplyStandinFrame(FYelkStandinInput::GetFrame(), !Player->StandinGivesGameInput());
	}
	YelkRouteStandinInputToSlate();
	FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
	if (World != nullptr)
	{
		World->Tick(LEVELTICK_All, DeltaSeconds);
	}
	YelkTickStandinSlate(DeltaSeconds);

	// Taken after the world and Slate have ticked, so the writer sees this frame's state. The
	// request is consumed even when no writer is set.
	if (FScreenshotRequest::TakeStandinScreenshot(GFrameCounter))
	{
		if (const FYelkStandinScreenshotWriter Writer = ScreenshotWriter())
		{
			Writer(World, *FScreenshotRequest::GetLastStandinScreenshot());
		}
	}
	GEngine->EndStandinFrame(DeltaSeconds);
	FYelkStandinInput::EndFrame();
	CollectGarbage();
	// An exit requested during the frame still lets the frame finish; only the result changes.
	return !IsEngineExitRequested();
}

int32 FYelkStandinLoop::Run(int32 Frames, float DeltaSeconds)
{
	int32 Done = 0;
	while (Done < Frames && bBooted && !IsEngineExitRequested())
	{
		// Counted before the tick, so the frame that requests the exit is included: Run(10, ...)
		// with an exit in the third frame returns 3.
		++Done;
		if (!Tick(DeltaSeconds))
		{
			break;
		}
	}
	return Done;
}

int32 FYelkStandinLoop::Run(const TArray<float>& FrameTimes)
{
	int32 Done = 0;
	for (const float DeltaSeconds : FrameTimes)
	{
		if (!bBooted || IsEngineExitRequested())
		{
			break;
		}
		++Done;
		if (!Tick(DeltaSeconds))
		{
			break;
		}
	}
	return Done;
}

void FYelkStandinLoop::Shutdown()
{
	if (!bBooted)
	{
		return;
	}
	// The world goes first, while the game instance and GEngine still exist for code that runs as
	// play ends.
	UnloadLevel(EEndPlayReason::Quit);
	if (GameInstance != nullptr)
	{
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		GameInstance->MarkAsGarbage();
		GameInstance = nullptr;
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
	FScreenshotRequest::Reset();
	YelkPurgeUnrootedObjects();
	// Cleared last, so GetActive still returns this loop during the teardown. Afterwards a second
	// Shutdown does nothing and another loop may boot.
	bBooted = false;
	GActiveLoop = nullptr;
}

void FYelkStandinLoop::SetScreenshotWriter(FYelkStandinScreenshotWriter Writer)
{
	// The writer belongs to no loop and survives Shutdown; passing null turns writing off.
	ScreenshotWriter() = Writer;
}
