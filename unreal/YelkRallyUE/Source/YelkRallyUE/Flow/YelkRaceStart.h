// The race start from the menu's selection.
//
// The menu's choice of track, car, gearbox and opponent lives in the settings
// store and crosses the level re-open there. These are the game mode's three
// hooks that turn it into a race (SelectStartTrack before the track is built,
// ApplySelectionToPawn while the player's pawn is spawned, SpawnFlowActor
// after the engine's StartPlay), the one-time reading of the race switches,
// the test whether a track and car can be raced, and small queries of the
// generated data's manifest and the car names.
#pragma once

#include "CoreMinimal.h"

class AYelkCarPawn;
class UWorld;

// Reads YelkTrack=, YelkCar=, YelkGear=, YelkOpp= and YelkOppCar= into the
// settings store (in memory), once per process.
YELKRALLYUE_API void ParseRaceOptions();

// The game mode's Track: a pending replay's track in race mode, else the
// settings' track, which becomes "TEST" when it has no generated track file.
// Nothing in an external automation run.
YELKRALLYUE_API void SelectStartTrack(FString& Track);
// The selection onto the pawn being spawned: a chosen replay's header, else
// the core options, gearbox and opponent of the settings and the start (the
// selected car on a free-car track, the default car there, else the start
// snapshot CanStartRace names). Nothing in an external automation run.
YELKRALLYUE_API void ApplySelectionToPawn(AYelkCarPawn* Pawn);
// Applies the start-up display options and spawns the screen-flow actor.
YELKRALLYUE_API void SpawnFlowActor(UWorld* World);

// Whether the pair can be raced: the catalogue lets it, or a snapshot
// <Track>_<Car>.mem exists, or the track's own snapshot holds that car.
// OutStartName (may be null) names the start; unchanged when false.
YELKRALLYUE_API bool CanStartRace(const FString& Track, const FString& Car, FString* OutStartName = nullptr);
// The car id of data/start/<Name>.mem; false for a file that does not open
// or is not larger than 223913 bytes. OutFlag (may be null): byte 5 non-zero.
YELKRALLYUE_API bool ReadStartSnapshotCar(const FString& Name, FString& OutCarId, bool* OutFlag = nullptr);

// The strings of the manifest's array Key; empty when the manifest is missing
// or damaged, or holds no such array.
YELKRALLYUE_API TArray<FString> ReadManifestTracks(const FString& Key);
// The manifest's "tracks", at least "TEST".
YELKRALLYUE_API TArray<FString> GetManifestTracks();
// The catalogue's name of the car, else the id itself.
YELKRALLYUE_API FString GetCarDisplayName(const FString& CarId);
