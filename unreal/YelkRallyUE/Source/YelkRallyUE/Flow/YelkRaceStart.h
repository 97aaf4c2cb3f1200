// The race start of a level start.
//
// The menu's choice of track, car, gearbox and opponent lives in the settings
// store and crosses the level re-open there. The race switches are read into
// the settings store once per process. Beside it: the spawn of the
// screen-flow actor after the engine's StartPlay, the test whether a track
// and car can be raced, and small queries of the generated data's manifest
// and the car names. The race request of a level start is built at the
// composition root (Game/YelkRaceRequestBuild.h).
#pragma once

#include "CoreMinimal.h"

class UWorld;

// Reads YelkTrack=, YelkCar=, YelkGear=, YelkOpp= and YelkOppCar= into the
// settings store (in memory), once per process.
YELKRALLYUE_API void ParseRaceOptions();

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
