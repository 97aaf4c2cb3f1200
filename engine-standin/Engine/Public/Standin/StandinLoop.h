// FYelkStandinLoop: the engine's frame loop, headless.
//
// Boot makes the engine (GEngine) with its game viewport, the game instance
// (rooted; Init makes its subsystems) and the world of the first level:
// the level's placed actors, its game mode, the player's controller and HUD,
// the player's pawn, then the game mode starts play. Each frame, in order:
//   - the frame counter: GFrameCounter goes up by one;
//   - the level change: a level asked for with OpenLevel replaces the
//     current one: its actors end play (a level transition), the world goes,
//     every object that is not rooted is destroyed, and the new level loads
//     as at Boot;
//   - the frame-start hook: OnFrameStart runs (a script may inject input);
//   - the input: the first player's input takes the person's input of this
//     frame, and the user-interface layer gets it as key, analog and touch
//     events;
//   - the core ticker ticks with the frame time;
//   - the world ticks (its groups and timers), then the user interface is
//     laid out, ticked and painted;
//   - the frame's end: a pending screenshot is taken, the frame's on-screen
//     messages are kept and aged, the injected one-frame input is cleared,
//     and garbage is collected.
// The loop stops when the engine is asked to exit (the "quit" command,
// FPlatformMisc::RequestExit). Shutdown (also run by the destructor) ends
// play (EEndPlayReason::Quit), shuts the game instance down and destroys
// every object that is not rooted, so a test leaves nothing behind.
//
// Stand-in only. One loop runs at a time.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Engine/GameInstance.h"
#include "Templates/SubclassOf.h"

class UWorld;
struct FYelkScreenshot;

// Draws a taken screenshot request into its file; the renderer, which sits
// above the engine, registers it, so the loop never names the renderer.
using FYelkStandinScreenshotWriter = bool (*)(const UWorld* World, FYelkScreenshot& Shot);

class FYelkStandinLoop
{
public:
	// When the player's pawn is spawned relative to the game mode's StartPlay
	// (the engine decides; the game must work either way).
	enum class EPawnSpawn : uint8
	{
		BeforeStartPlay,
		AfterStartPlay,
	};

	FYelkStandinLoop() = default;
	FYelkStandinLoop(const FYelkStandinLoop&) = delete;
	FYelkStandinLoop& operator=(const FYelkStandinLoop&) = delete;
	~FYelkStandinLoop();

	// False (nothing made) when the level is not registered or another loop runs.
	bool Boot(FName Level, TSubclassOf<UGameInstance> GameInstanceClass = UGameInstance::StaticClass(),
		EPawnSpawn PawnSpawn = EPawnSpawn::BeforeStartPlay);
	// One frame of DeltaSeconds; false once the engine was asked to exit.
	bool Tick(float DeltaSeconds);
	// Frames at a fixed frame time, or one per entry of a script of frame
	// times; stops early when the engine is asked to exit. Returns the frames run.
	int32 Run(int32 Frames, float DeltaSeconds);
	int32 Run(const TArray<float>& FrameTimes);
	void Shutdown();

	bool IsRunning() const { return bBooted; }
	UWorld* GetWorld() const { return World; }
	UGameInstance* GetGameInstance() const { return GameInstance; }
	int32 GetLevelLoads() const { return LevelLoads; }

	// Called at the start of every frame, after a level change.
	TFunction<void(FYelkStandinLoop& Loop)> OnFrameStart;

	// The loop that runs now, or null.
	static FYelkStandinLoop* GetActive();

	// What turns the frame's screenshot into a file (null: a shot is taken
	// but nothing is drawn).
	static void SetScreenshotWriter(FYelkStandinScreenshotWriter Writer);

private:
	bool LoadLevel(FName Level);
	void UnloadLevel(EEndPlayReason::Type Reason);

	UWorld* World = nullptr;
	UGameInstance* GameInstance = nullptr;
	EPawnSpawn PawnSpawn = EPawnSpawn::BeforeStartPlay;
	int32 LevelLoads = 0;
	bool bBooted = false;
};
