// FYelkRaceRequest: one race start as a value. The game builds it once per
// level start, from one source (the menu's selection in the settings store,
// the command line's race switches, or a replay file), and hands it on: the
// game mode keeps its track, the player's pawn races it, and the simulation
// starts from it.
#pragma once

#include "CoreMinimal.h"
#include "YelkCarIds.h"

struct FYelkRaceRequest
{
	// The track the level builds.
	FString LevelTrack = TEXT("TEST");
	// What the race starts from: the track, or with no StartCar a start
	// snapshot's name (the track's own or <Track>_<Car>).
	FString TrackName = TEXT("TEST");
	// The player's car of a track start; empty starts from the snapshot's car.
	FString StartCar;
	bool bManualGear = false;
	// Computer opponent 1..6, 0 none.
	int32 Opponent = 0;
	// The opponent's car: four characters, else the default opponent car races.
	FString OppCar = YelkDefaultOpponentCarId();
	// The core options (race-mode settings) JSON.
	FString OptionsJson = TEXT("{\"ch6\":true,\"hz\":1000}");
	// A replay to load once the race runs; empty for none.
	FString ReplayFile;
	// That replay starts the race from its own file (true) or from the
	// track's start snapshot with only its inputs loaded (false).
	bool bReplayCoreStart = true;

	bool HasReplay() const { return !ReplayFile.IsEmpty(); }

	friend bool operator==(const FYelkRaceRequest& A, const FYelkRaceRequest& B)
	{
		return A.LevelTrack == B.LevelTrack && A.TrackName == B.TrackName && A.StartCar == B.StartCar &&
			   A.bManualGear == B.bManualGear && A.Opponent == B.Opponent && A.OppCar == B.OppCar &&
			   A.OptionsJson == B.OptionsJson && A.ReplayFile == B.ReplayFile && A.bReplayCoreStart == B.bReplayCoreStart;
	}
	friend bool operator!=(const FYelkRaceRequest& A, const FYelkRaceRequest& B) { return !(A == B); }
};
