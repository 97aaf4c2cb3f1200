// UYelkGhost: the player's race against his own best earlier run on the track.
//
// Recording: once per simulation step the player's car is sampled (sample i
// is the car after step i); a rewind cuts the recording back and clears a
// finish behind it. The tiles of the 30 x 30 grid are noted as they are first
// entered; every third of the loaded ghost's tiles is a split, at which the
// time difference to the ghost is shown. At the finish (race status 3, or a
// closed loop on a track without a finish) a strictly faster run replaces
// the stored file of its track and car, and at most 40 ghost files are kept,
// the newest by their stamp.
//
// Loading: of all ghost files of the track, whatever their car, the finished
// one with the fewest steps is the ghost. Unfinished, damaged or truncated
// files are passed over.
//
// Ghost files are <Saved>/Ghosts/<hash>.GHO (Replay/YelkGhostFile.h).
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Math/Color.h"
#include "Replay/YelkGhostFile.h"
#include "Math/Quat.h"
#include "Math/Vector.h"
#include "YelkGhost.generated.h"

class AYelkCarPawn;
class SYelkRaceOverlay;
class UMaterialInstanceDynamic;
class UProceduralMeshComponent;

// Incremented by DeleteAllGhosts; a component that saw another value drops
// its loaded ghost.
extern int32 GYelkGhostGeneration;
extern YELKRALLYUE_API int32 GYelkGhostGenerationSeen;

UCLASS()
class YELKRALLYUE_API UYelkGhost : public UActorComponent
{
	GENERATED_BODY()

public:
	UYelkGhost();

	FYelkGhostRun Rec;
	FYelkGhostRun Best;
	bool bRecording = false;
	bool bGhostLoaded = false;
	bool bShowGhost = false;
	bool bGhostVisible = false;
	FString Message;
	FLinearColor MessageColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	double MessageTime = -100.0; // platform seconds when the message was set
	bool bMessageLong = false;   // a finish message, shown longer
	int32 DemoDelay = 0;         // demo mode: the live run delayed by this many steps
	bool bNoSave = false;
	int32 StartTile = -1;
	int32 FirstTile = -1;
	// The player's model sits this far below its simulated position along
	// its up direction (negative until measured); the ghost is lowered alike.
	double ModelUpOffset = -1.0;
	bool bVisibleLogged = false;
	// This frame's ghost: placed at all, where, and its fade (0..0.5).
	bool bGhostPlaced = false;
	FVector GhostLocation = FVector(0, 0, 0);
	FQuat GhostRotation = FQuat::Identity;
	double GhostFadeValue = 0.0;
	// The ghost car (Replay/YelkGhostCar.h), built the first time it is to be
	// shown, and its material instance; the race overlay on the viewport.
	UPROPERTY(Transient)
	UProceduralMeshComponent* Mesh = nullptr;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* Mid = nullptr;
	bool bMeshTried = false;
	TSharedPtr<SYelkRaceOverlay> Overlay;

	virtual void BeginPlay() override;
	// Drops a ghost whose files were deleted meanwhile and follows the
	// ghost option.
	virtual void TickComponent(float DeltaTime, ELevelTick TickType,
		FActorComponentTickFunction* ThisTickFunction) override;

	// Removes the overlay and the ghost car's actor.
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	// The ghost car, once: false without the pawn's body, a world or the material.
	bool BuildGhostMesh();

	// After every simulation step.
	void RecordStep();
	// After a rewind of Steps steps: the recording continues from there.
	void LogRewind(int32 Steps);

	// Sets up the recording for the current track and car and (re)loads the
	// track's ghost when needed.
	void ResetRecording();
	bool LoadGhost(uint32 TrackHash);
	bool SaveGhost();
	void ShowDelta(double Seconds, bool bFinish, bool bNewBest);

private:
	AYelkCarPawn* GetPawn() const;
	// Places this frame's ghost: the loaded run (or the live one delayed in
	// demo mode) at the moment the player's car is shown at.
	void PlaceGhost(AYelkCarPawn* Pawn);
};

// Creates and registers the ghost component "YelkGhost" on the pawn.
YELKRALLYUE_API UYelkGhost* CreateGhost(AYelkCarPawn* Pawn);

// <Saved>/Ghosts.
YELKRALLYUE_API FString GhostFolder();
// The most ghost files kept after a save.
inline constexpr int32 GYelkMaxGhostFiles = 40;
// Deletes every "*.GHO" of Folder beyond the Keep newest by their stamp;
// files whose header cannot be read are neither counted nor deleted.
YELKRALLYUE_API void LimitGhostFiles(const FString& Folder, int32 Keep);
// The automation log line of the ghost, written only in external automation runs.
YELKRALLYUE_API void GhostAutoTestLog(const FString& Text);
