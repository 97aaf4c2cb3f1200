// What the catalogue reads of the classic data under the data root
// (UYelkCoreLibrary::RepoDir): whether a track's classic start works, the car
// of a track's start snapshot and a track's scenery.
//
// Ids become parts of file names here, so only ids made of letters, digits,
// "_" and "-" are looked up; any other id reads as absent.
#pragma once

#include "CoreMinimal.h"
#include "Common/YelkDataName.h"

// The classic start check of the race start, as the bridge makes it
// (UYelkSimulation::CanStartTrack, asked of a throw-away simulation object):
// plain track and car ids of 1 to 8 and of 4 characters, and the data root
// holds the base image, the track file and the car's resource.
YELKRALLYUE_API bool YelkCanStartTrack(const FString& Track, const FString& Car);

// The start snapshot's player car: 6 bytes at this offset, the id in the
// first four (up to the first zero byte, each byte one character) and a flag
// in the sixth. A start snapshot holds all six: it is larger than 223913
// bytes. The catalogue and the race start read it the same way.
constexpr int64 YelkSnapshotCarOffset = 223908;
constexpr int64 YelkSnapshotMinBytes = 223914;

// The car bytes of the snapshot file at Path; false, with a warning logged
// for a file that opened, when it is too short or cannot be read. OutFlag
// (may be null): the sixth byte is not zero.
YELKRALLYUE_API bool YelkReadSnapshotCar(const FString& Path, FString& OutCarId, bool* OutFlag = nullptr);

// The car id stored in the track's start snapshot data/start/<track>.mem.
// Empty when the snapshot or its .layer.json is missing; "?" when it cannot
// be read, is 223913 bytes or shorter, or holds no id.
YELKRALLYUE_API FString ReadStartSnapshotCarId(const FString& TrackId);

// The scenery named by byte 900 of data/tracks/<id>.TRK (0 Desert, 1
// Tropical, 2 Alpine, 3 City, 4 Country); empty for another value, a file of
// 900 bytes or fewer, or none.
YELKRALLYUE_API FString ReadTrackScenery(const FString& TrackId);
