// UYelkReplayControl: the replay player of a race level.
//
// The pawn attaches it at BeginPlay. Once a replay is loaded into the car's
// simulation every Advance of the pawn plays recorded input; this component
// decides how fast (seven speeds, pause), moves the replay to other frames
// (seeks spread over ticks with a time budget), reads the replay keys, shows
// the replay bar with the mouse cursor and hands the bar's menu request to
// the screen flow. The simulation keeps its fixed 0.05 s step: speed only
// changes how many steps fit into a frame (ScaleReplayDeltaTime).
//
// Every operation needs the owner to be an AYelkCarPawn with a simulation and
// does nothing (0, false, "") otherwise. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "YelkReplayControl.generated.h"

class AYelkCarPawn;
class AYelkFlowActor;
class APlayerController;
class SWidget;
class SYelkReplayBar;
class UWorld;

// The playback speeds; 3 is 1x. Reads clamp the index to 0..6.
inline constexpr float ReplaySpeeds[7] = { 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f };
inline constexpr int32 ReplaySpeedCount = 7;
inline constexpr int32 ReplayNormalSpeed = 3;
YELKRALLYUE_API float ReplaySpeedAt(int32 Index);

// 100 frames are five seconds at the simulation's 20 frames a second.
inline constexpr int32 ReplayJumpFrames = 100;
// Work per tick of a seek: batches of this many replay steps ...
inline constexpr int32 ReplaySeekBatch = 4;
// ... while less than this many platform seconds have passed in the tick.
inline constexpr double ReplaySeekBudgetSeconds = 0.012;

// One timed camera change of the automation: mode 1..7, or 8 to toggle
// following the opponent, at Time seconds of the control's Elapsed clock.
struct FYelkCameraCue
{
	float Time = 0.0f;
	int32 Mode = 0;
};

UCLASS()
class YELKRALLYUE_API UYelkReplayControl : public UActorComponent
{
	GENERATED_BODY()

public:
	UYelkReplayControl();

	bool bBarExpanded = true;
	// Set by the bar's menu button, consumed by the next tick.
	bool bMenuRequested = false;
	// The simulation holds a loaded replay (at least one frame).
	bool bReplayMode = false;
	bool bPaused = false;
	// The start-from-file step has run.
	bool bStartChecked = false;
	// This component switched the mouse cursor on.
	bool bCursorShown = false;
	int32 SpeedIndex = ReplayNormalSpeed;
	// The frame a seek is moving to; -1 while none runs.
	int32 SeekTarget = -1;
	// Engine seconds since the first tick (not scaled by the replay speed).
	float Elapsed = 0.0f;
	// Engine seconds since replay mode last began.
	float PlayTime = 0.0f;
	TSharedPtr<SYelkReplayBar> BarWidget;
	TSharedPtr<SWidget> BarContainer;
	// Automation: YelkReplayDemo and YelkReplayFlow.
	bool bDemo = false;
	bool bFlowTest = false;
	int32 DemoStep = 0;
	// The end-of-replay reference check has run.
	bool bReferenceChecked = false;
	TArray<FYelkCameraCue> CameraSchedule;

	// The loaded replay's frame count, 0 without one.
	int32 GetLength() const;
	// The seek target while a seek runs, else the next frame to play: moves
	// relative to the position start here, so presses during a seek add up
	// on its target.
	int32 GetShownFrame() const;
	// Starts a seek to Frame clamped to 0..length; only with a loaded replay.
	void SeekTo(int32 Frame);
	// Pauses or plays; playing a finished replay starts it again. The new
	// paused state.
	bool TogglePlay();
	void SlowDown();
	void SpeedUp();
	void SeekToEnd();
	// Pauses and moves one frame (-1 or +1).
	void StepFrame(int32 Direction);

	// The bar's buttons beyond the transport: camera mode 1..7 of the rig,
	// the follow toggle, camera yaw/pitch/zoom steps.
	void SetCameraMode(int32 Mode);
	void ToggleFollowOpponent();
	void NudgeCamera(double Yaw, double Pitch, double Zoom);

	// Shows (creates) or removes the replay bar on the game viewport.
	void ShowReplayBar(bool bShow);

	// The owner as the car pawn, or null.
	AYelkCarPawn* GetCarPawn() const;

	// Loads the replay named by the selection hand-over or YelkReplayFile=
	// (run once, at the first tick with a running race).
	void StartReplayFromFile();

	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	void UpdateReplayMode(AYelkCarPawn& Pawn);
	void HandleReplayKeys(AYelkCarPawn& Pawn);
	void MoveByKey(APlayerController& Controller, int32 Direction);
	void RunSeekStep(AYelkCarPawn& Pawn);
	void SetReplayCursor(bool bShow);
	void CheckReferenceAtEnd(AYelkCarPawn& Pawn);
	// Automation (YelkReplayAutomation.cpp).
	void ApplyCameraCues(AYelkCarPawn& Pawn);
	void RunFlowTest();
	void RunDemoStep(AYelkCarPawn& Pawn);
	void RunMenuModeAutomation();
};

// Creates and registers "YelkReplayControl" on the pawn and reads the
// automation switches; null for a null pawn.
YELKRALLYUE_API UYelkReplayControl* CreateReplayControl(AYelkCarPawn* Pawn);
// The frame time the pawn gives the simulation: unchanged without a loaded
// replay, 0 while paused or seeking, else scaled by the speed.
YELKRALLYUE_API float ScaleReplayDeltaTime(AYelkCarPawn* Pawn, float DeltaSeconds);
// The pawn's simulation holds a loaded replay.
YELKRALLYUE_API bool HasLoadedReplay(const AYelkCarPawn* Pawn);
// The first flow actor of the world, or null.
YELKRALLYUE_API AYelkFlowActor* FindFlowActor(UWorld* World);
