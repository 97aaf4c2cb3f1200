// AYelkCarPawn: the player's car.
//
// At its BeginPlay it creates the race's UYelkSimulation and the components
// around it, reads the race switches of the command line, starts the race,
// builds the visible car and places it. Every frame it polls the action keys,
// turns the player's input (or the autopilot's) into the driver input,
// advances the simulation on its fixed clock and moves the car to the
// interpolated pose. It carries the game's automated-test harness as well:
// screenshots and quitting at given race times, the reference-replay check,
// scheduled rewinds with their step fingerprints, and the automation log.
//
// The game mode spawns the pawn deferred and sets its race properties before
// BeginPlay. Every other race actor and component reaches the race through
// `Sim`. The pieces of the class live in three files: YelkCarPawn.cpp
// (construction, BeginPlay, the car visual and the pose), YelkCarPawnTick.cpp
// (the frame) and YelkCarPawnRewind.cpp (rewinds, fingerprints, autopilot).
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "Car/YelkCarView.h"
#include "Templates/Function.h"
#include "YelkSimTypes.h"
#include "YelkCarPawn.generated.h"

class AYelkOpponentCar;
class APlayerController;
class UCameraComponent;
class UProceduralMeshComponent;
class USceneComponent;
class UYelkGhost;
class UYelkSimulation;

// One built wheel of the car visual, parallel to WheelMeshes.
struct FYelkWheelState
{
	FVector Pivot = FVector::ZeroVector; // game units
	double Radius = 0.0;                 // game units
	bool bFront = false;
	double SpinDeg = 0.0;                // roll angle
};

UCLASS(config = Game)
class YELKRALLYUE_API AYelkCarPawn : public APawn, public IYelkCarView
{
	GENERATED_BODY()

public:
	AYelkCarPawn();

	// The headless game's exit status when it quits after a failed start (a
	// track, car or layer that cannot be raced); 0 after a race, as for the
	// engine's own quit.
	static constexpr uint8 FailedStartExitCode = 2;

	// --- Race properties, set by the game mode before BeginPlay ---------------

	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString TrackName = TEXT("TEST");
	// Empty starts from the track's start snapshot instead of a car.
	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString StartCar;
	UPROPERTY(EditAnywhere, Category = "Yelk")
	bool bManualGear = false;
	// Computer opponent 1..6, 0 none.
	UPROPERTY(EditAnywhere, Category = "Yelk")
	int32 Opponent = 0;
	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString OppCar;
	UPROPERTY(Transient)
	AYelkOpponentCar* OppActor = nullptr;
	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString OptionsJson = TEXT("{\"ch6\":true,\"hz\":1000}");

	// --- Components ------------------------------------------------------------

	UPROPERTY(VisibleAnywhere, Category = "Yelk")
	USceneComponent* CarRoot = nullptr;
	// The car body; the car visual builds its sections.
	UPROPERTY(VisibleAnywhere, Category = "Yelk")
	UProceduralMeshComponent* Body = nullptr;
	// Declared for the camera boom, never created.
	UPROPERTY(VisibleAnywhere, Category = "Yelk")
	USceneComponent* Arm = nullptr;
	// The camera rig (UYelkCameraRig).
	UPROPERTY(VisibleAnywhere, Category = "Yelk")
	UCameraComponent* Camera = nullptr;
	// One per built wheel, in wheel-entry order.
	UPROPERTY(Transient)
	TArray<UProceduralMeshComponent*> WheelMeshes;
	UPROPERTY(Transient)
	UYelkSimulation* Sim = nullptr;
	UPROPERTY(Transient)
	UYelkGhost* Ghost = nullptr;

	// --- Rewind bookkeeping (YelkCarPawnRewind.cpp) -----------------------------

	int32 RewindCount = 0;      // rewinds since the race was last reset
	int32 RewoundSteps = 0;     // steps gone back in total since then
	int32 LastRewindSteps = 0;
	double LastRewindTime = -100.0; // platform seconds of the last rewind
	TArray<FYelkWheelState> WheelStates;
	// Reference-replay status shown in the status line.
	FString StatusText;
	bool bRefCheckPending = false;
	// YelkReplay: start the reference replay once after 2 s.
	bool bAutoRefRun = false;
	TArray<float> ShotTimes;    // race times (s) of pending screenshots
	float QuitTime = 0.0f;      // race time (s) to quit at, 0 none
	// The race did not start: YelkQuit= then counts engine seconds from the
	// level start, and quitting ends the game with FailedStartExitCode.
	bool bStartFailed = false;
	// The replay the command line named (YelkReplayFile=) could not be read
	// or loaded: the race went on as an ordinary one, and the game still
	// ends with FailedStartExitCode, so that a script sees the failure.
	bool bReplayFileFailed = false;
	float RunTime = 0.0f;       // engine seconds since the race started running
	int32 LastStepSeen = -1;    // simulation frame after the last step or rewind
	TArray<float> RewindTimes;  // scheduled rewinds (s), descending: the next one last
	bool bAutopilot = false;
	// A driver without a player (the online automation's lap): the input of
	// each step by its simulation frame; null: the autopilot or the keys.
	TFunction<FYelkInput(int32 Frame)> DriveInput;
	TMap<int32, uint64> StepFingerprints; // frame -> telemetry StateHash after that step
	int32 RewindCheckStep = -1; // frame the last rewind went back from, while its re-run is compared
	int32 FingerprintMatches = 0;
	int32 FingerprintDiffs = 0;

	// --- The car view ---------------------------------------------------------------

	virtual UYelkSimulation* GetCarSim() const override { return Sim; }
	virtual USceneComponent* GetCarRoot() const override { return CarRoot; }
	virtual UProceduralMeshComponent* GetCarBody() const override { return Body; }
	virtual const TArray<UProceduralMeshComponent*>& GetCarWheelMeshes() const override { return WheelMeshes; }
	virtual UCameraComponent* GetCarCamera() const override { return Camera; }
	virtual AYelkOpponentCar* GetOpponentCar() const override { return OppActor; }
	virtual const FString& GetCarTrackName() const override { return TrackName; }

	// --- Operations --------------------------------------------------------------

	virtual void Tick(float DeltaSeconds) override;

	// Places the car between the simulation's previous and current pose.
	void ApplyPose(float Alpha);
	// Builds the visible car from car_<CarId>.json; false with Error.
	bool SetupCarVisual(const FString& CarId, FString& Error);
	// The on-screen status line (while the debug text is on).
	void UpdateStatusText();

	// Keyframes, the per-step callback, the ghost and the rewind switches.
	void SetupRewindAndGhost();
	// Rewinds the live race by Seconds (at least one step); false when no
	// live race runs or nothing can be rewound.
	bool RewindSeconds(float Seconds);
	// The next scheduled rewind, when its time has come.
	void RunScheduledRewinds();
	// After every simulation step (live or replay).
	void OnSimStep();
	// The race's step count, ignoring rewinds.
	int32 GetRaceStep() const;
	// Advances with the autopilot's input; the steps taken.
	int32 StepAutopilot(float DeltaSeconds);

	// The steps a rewind of Seconds goes back: round-half-even(40 s + 0.5)
	// halved, at least 1 (5 s is 100 steps, 0.01 s one).
	static int32 RewindStepsFor(float Seconds);
	// The autopilot's fixed input pattern for simulation frame Frame.
	static FYelkInput AutopilotInput(int32 Frame);

protected:
	virtual void BeginPlay() override;
	// A game that quits after a failed start, by YelkQuit= or any other way,
	// ends with FailedStartExitCode.
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	// BeginPlay's steps after the components exist.
	void ReadCoreOptionSwitches();
	void ReadRaceSwitches();
	bool StartRace(FString& Error);
	void FinishStart();
	void ReadQuitSwitch();
	void SetupOpponent();

	// Tick's steps.
	void TakeScheduledShots();
	void LogShotDetails();
	void CheckQuit(APlayerController* PlayerController);
	void CheckQuitAfterFailedStart(float DeltaSeconds);
	void RunActionKeys(APlayerController* PlayerController, bool bReferenceRun);
	void LoadReferenceReplay();
	void SaveReplayNow();
	int32 DriveStep(APlayerController* PlayerController, float DeltaSeconds);
	void CheckReferenceEnd();

	// The reference replay's name: YKREF_6DOF, or YelkReplayName= when it is a plain name.
	FString ReferenceReplayName() const;
};
