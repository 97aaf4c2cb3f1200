// UYelkSimulation: the engine-side handle of one race, and the only engine
// code that touches the simulation core.
//
// It owns the core's session through FYelkSessionHolder, advances it on the
// fixed clock of 0.05 s steps from engine frames, starts it from tracks,
// start snapshots and replays, saves, loads, seeks and rewinds replays, and
// answers every question the game asks about the simulated cars, in engine
// units. The player's car pawn creates one and keeps it; every other actor
// reaches the race through the pawn.
//
// While no race runs (IsRunning false) every query returns its empty result;
// GetCarId, GetTrackName, IsManualGear and GetTrackMap read the stored start
// image and answer as soon as a start has created the holder, even after a
// later start failed. A race stays "running" after its finish, until the
// object dies or a start fails.
//
// Game thread only; not re-entrant. The core has process-wide state, so only
// one session steps at a time in the process.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "YelkRaceRequest.h"
#include "YelkRaceState.h"
#include "YelkSimTypes.h"
#include "YelkSimViews.h"
#include "YelkSimulation.generated.h"

#include <cstdint>
#include <string>
#include <vector>

struct FYelkSessionHolder;

UCLASS()
class YELKCORE_API UYelkSimulation : public UObject
{
	GENERATED_BODY()

public:
	UYelkSimulation();
	virtual ~UYelkSimulation() override;
	// Frees the session (world, memory image, recordings, keyframes).
	virtual void BeginDestroy() override;

	// --- Members, as the pawn, the visuals and the audio read them --------------

	// Sub-steps per step handed to the core; set from the options' "hz" at
	// every start, SetOptions and LoadReplay.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	int32 SubSteps = 10;
	// Forward sign of the player's pose model (-1 turns it half a turn).
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	int32 ModelForwardSign = 1;
	int32 OpponentForwardSign = 1;
	// Called after every live step and every replay step.
	TFunction<void()> OnStepped;
	// Created on first need (a start or SetKeyframePolicy), never replaced.
	TUniquePtr<FYelkSessionHolder> Holder;
	// Unstepped time of the fixed clock, seconds.
	float Accumulator = 0.0f;
	// The player's pose and the trailer state before the last step.
	FYelkCarPose PreviousPose;
	FYelkTrailerState PreviousTrailer;
	// The loaded replay's input bytes; not empty means replay mode.
	TArray<uint8> ReplayInputs;
	// Index of the next replay input byte.
	int32 ReplayFrame = 0;
	// The input byte of the last step.
	int32 LastInputBits = 0;
	// One input byte per live step since the start.
	TArray<uint8> RecordedInputs;
	// The core options JSON of the running race.
	FString OptionsJson;
	FYelkCarPose PreviousOpponentPose;
	// Opponent of the next track start: n >= 1 races OPP<n>.RES in OppCar;
	// OppSetupByte goes into race-setup byte 11.
	int32 Opponent = 0;
	int32 OppSetupByte = 0;
	FString OppCar;

	// --- Fixed clock and stepping ---------------------------------------------

	// Adds the frame time (clamped to 0 .. 0.25 s, NaN counting as 0.25) and
	// runs one step per whole 0.05 s, at most MaxFrames; at the limit the
	// backlog beyond one step is dropped. Returns the steps taken. In replay
	// mode the steps play the replay and Input is not used.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	int32 Advance(float DeltaSeconds, const FYelkInput& Input, int32 MaxFrames);
	// One live step with the packed input; the number of sub-step pose
	// records it produced, 0 (nothing recorded) when no race runs.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	int32 StepFrame(const FYelkInput& Input);
	// One step of the loaded replay; false when the replay has ended.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	bool StepReplay();
	// The fraction of the next step already elapsed: Accumulator x 20.
	UFUNCTION(BlueprintPure, Category = "Yelk")
	float GetInterpAlpha() const;
	UFUNCTION(BlueprintPure, Category = "Yelk")
	int32 GetLastInputBits() const;
	// The live steering value of a bike, -1 .. 1, stored as -127 .. 127.
	void SetSteer(float Value);

	// --- Starting a race ------------------------------------------------------

	// Starts the race a request names: a track start of its car (with its
	// opponent, 1..6, in its car or the default opponent car), else the
	// start snapshot TrackName names, with the request's gearbox and options.
	bool StartRequest(const FYelkRaceRequest& Request, FString& Error);
	// Whether the data root holds what a track start of Track and Car reads.
	UFUNCTION(BlueprintPure, Category = "Yelk")
	bool CanStartTrack(const FString& Track, const FString& Car) const;
	// Starts from the track file, the car (and with Opponent >= 1 the
	// opponent) resources on the base image data/start/DEFAULT.mem.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	bool StartTrack(const FString& Track, const FString& Car, bool bManualGear, const FString& InOptionsJson,
		FString& Error);
	// Starts from the track's start snapshot data/start/<Track>.mem, with the
	// gearbox stored in it.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	bool StartFromRepo(const FString& Track, const FString& InOptionsJson, FString& Error);
	// The same with the player's gearbox: the snapshot's race as a track start
	// with that gearbox would have set it up.
	bool StartFromRepo(const FString& Track, bool bManualGear, const FString& InOptionsJson, FString& Error);
	// Starts from a start snapshot and its layer file ("" for no layer).
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	bool StartRace(const FString& StartMemPath, const FString& LayerPath, const FString& InOptionsJson,
		FString& Error);
	// Replaces the race-mode settings of the race in place (no rebuild);
	// false without a holder or for text that is no valid options JSON.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	bool SetOptions(const FString& InOptionsJson);
	// Restarts the race in place from its start image and settings; a loaded
	// replay stays loaded and plays from its first frame.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	void ResetRace();

	// --- Replays, seeking and rewinding ---------------------------------------

	// Writes the race's recorded inputs as a replay pair; neither file is
	// left behind half-written, and a failed .RPX write removes the new .RPL.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	bool SaveReplay(const FString& RplPath, const FString& RpxPath, FString& Error);
	// Loads a replay of the running race (same track, car and opponent) with
	// its settings and the gearbox its header names; from then on Advance
	// plays it.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	bool LoadReplay(const FString& RplPath, const FString& RpxPath, FString& Error);
	// The header of a .RPL; false when it cannot be read or parsed, when the
	// file is larger than the format holds (header, track and 65535 frames:
	// it is then not read at all) or when its header names no track or car
	// (an all-zero file parses, but is no replay).
	static bool ReadReplayInfo(const FString& RplPath, FString& OutTrack, FString& OutCar, bool& bOutManual,
		int32& OutOpponent, FString& OutOppCar, int32& OutFrames);
	// Starts the race a replay was recorded on (its track, car, gearbox and
	// opponent) with the current OptionsJson; LoadReplay then brings its inputs.
	bool StartFromReplay(const FString& RplPath, FString& Error);
	// Moves the loaded replay to Frame (clamped to 0 .. its length), taking at
	// most MaxSteps forward steps (negative: no limit). True when the frame
	// was reached; false when MaxSteps stopped it early, and false when no
	// race runs or no replay is loaded (there is nothing to seek).
	bool SeekReplay(int32 Frame, int32 MaxSteps);
	// Goes back Frames frames of a live race (not past the oldest keyframe);
	// the frames actually gone back, 0 in replay mode.
	int32 Rewind(int32 Frames);
	// A keyframe every Interval frames, at most MaxKeys kept (both at least 1).
	void SetKeyframePolicy(int32 Interval, int32 MaxKeys);
	UFUNCTION(BlueprintPure, Category = "Yelk")
	int32 GetReplayFrame() const;
	UFUNCTION(BlueprintPure, Category = "Yelk")
	int32 GetReplayLength() const;

	// --- Pose, telemetry and race state ----------------------------------------

	UFUNCTION(BlueprintPure, Category = "Yelk")
	FYelkCarPose GetPose() const;
	UFUNCTION(BlueprintPure, Category = "Yelk")
	FYelkCarPose GetPreviousPose() const;
	FYelkCarPose GetOpponentPose() const;
	// The state hash in it is computed once per step and then reused.
	UFUNCTION(BlueprintPure, Category = "Yelk")
	FYelkTelemetry GetTelemetry() const;
	UFUNCTION(BlueprintPure, Category = "Yelk")
	FString GetCarId() const;
	UFUNCTION(BlueprintPure, Category = "Yelk")
	FString GetTrackName() const;
	UFUNCTION(BlueprintPure, Category = "Yelk")
	bool IsManualGear() const;
	UFUNCTION(BlueprintPure, Category = "Yelk")
	bool IsRunning() const;
	int32 GetFrame() const;
	// The session's bike model number (2 the full bike dynamics), 0 without a race.
	int32 GetSimModel() const;
	// The player drives a bike defined by the scene's "bikes" data.
	bool IsBike() const;
	// The bike's 88 body-state values; false (Out empty) without such a bike.
	bool GetBikeState(TArray<double>& Out) const;
	bool HasOpponent() const;
	FString GetOpponentCarId() const;
	bool GetOpponentInfo(FYelkOpponentInfo& Out) const;
	// False, Out untouched, unless the live image holds the whole record.
	bool GetGameCarState(FYelkGameCarState& Out) const;
	// The element and terrain grids of the start image, 2 x 900 bytes with
	// the rows reversed (image row 0 is output row 29).
	bool GetTrackMap(TArray<uint8>& Out) const;

	// --- Contact, audio, physics and trailer views --------------------------------

	bool GetWheelContacts(FYelkWheelContacts& Out) const;
	// Keeps what it saw for the next call: meant for one reader, once a frame.
	bool GetAudioState(FYelkAudioState& Out) const;
	bool GetPhysicsView(FYelkPhysicsView& Out) const;
	bool GetTrailerState(FYelkTrailerState& Out) const;

private:
	FYelkSessionHolder& EnsureHolder();
	// The snapshot and layer files of a track's start snapshot; false, with
	// the error, for a name that is no plain file name.
	static bool SnapshotPaths(const FString& Track, FString& OutMemPath, FString& OutLayerPath, FString& Error);
	// Reads a start image and its layer ("" for no layer file).
	static bool ReadStartFiles(const FString& StartMemPath, const FString& LayerPath, std::vector<uint8_t>& OutImage,
		std::string& OutLayer, FString& Error);
	// The common tail of every start: the image and layer bytes as read.
	bool StartSession(const std::vector<uint8_t>& Image, const std::string& Layer, const FString& InOptionsJson,
		FString& Error);
	// Rebuilds the world from the stored start data; a failure (which leaves
	// the session without a world) ends the race.
	bool RebuildWorld(FString* Error);
	// Derives SubSteps from the holder's settings.
	void UpdateSubSteps();
	// Keeps the player, trailer and opponent pose of the current state as the
	// "previous" records, so that interpolation starts without a jump.
	void SavePreviousRecords();
	// One step of the replay input at ReplayFrame.
	void StepReplayFrame();
	// Sets the session's bike model, bike flags and replay bike-control list
	// from the holder's settings.
	void RestoreReplayBikeState();
	FYelkCarPose BuildPlayerPose() const;
	FYelkCarPose BuildOpponentPose() const;
};
