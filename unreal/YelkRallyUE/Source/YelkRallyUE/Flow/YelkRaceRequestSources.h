// Two of the three sources of a race request, each read in one function: the
// menu's selection (the settings store the menu writes) and the command
// line's race switches. The third, a replay file, is the replays' own
// (Replay/YelkReplaySelection.h); the composition root
// (Game/YelkRaceRequestBuild.h) picks the source of a level start.
#pragma once

#include "CoreMinimal.h"
#include "YelkRaceRequest.h"

class FYelkSettings;

// The race switches as the one reading of them gives them: ids upper-cased,
// the opponent kept to 0..6 (text that is no number reads as 0), an opponent
// car only when it has four characters.
struct FYelkRaceSwitches
{
	bool bTrack = false;
	FString Track; // YelkTrack=
	bool bCar = false;
	FString Car; // YelkCar=
	bool bGear = false;
	bool bManualGear = false; // YelkGear=manual (any case)
	bool bOpponent = false;
	int32 Opponent = 0; // YelkOpp=
	bool bOppCar = false;
	FString OppCar;    // YelkOppCar=
	bool bSim = false; // YelkSim

	// A car or an opponent named: the switches bring their own race.
	bool NameTheRace() const { return bCar || bOpponent; }
};

YELKRALLYUE_API FYelkRaceSwitches ReadRaceSwitches();

// The menu's selection: its track, gearbox, opponent and core options, and
// the start: the selected car on a free-car track, the default car there,
// else the start snapshot CanStartRace names. With bSwitchesNameTheRace the
// selection names the track (or its snapshot) only and the switches bring
// the car.
YELKRALLYUE_API FYelkRaceRequest RaceRequestFromSelection(const FYelkSettings& Settings, bool bSwitchesNameTheRace);

// Base with the race switches over it: YelkOpts= items set into the core
// options; a car switch (when Base has no car) with its track, YelkSim and
// YelkGear=; an opponent, which alone races the default car; its car.
YELKRALLYUE_API FYelkRaceRequest RaceRequestFromSwitches(const FYelkRaceRequest& Base);
