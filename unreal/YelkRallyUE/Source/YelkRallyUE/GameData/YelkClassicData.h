// What the catalogue reads of the classic data under the data root
// (UYelkCoreLibrary::RepoDir): whether a track's classic start works, the car
// of a track's start snapshot and a track's scenery.
//
// Ids become parts of file names here, so only ids made of letters, digits,
// "_" and "-" are looked up; any other id reads as absent.
#pragma once

#include "CoreMinimal.h"

// 1 or more letters, digits, "_" or "-": an id that can name a data file.
YELKRALLYUE_API bool YelkIsSafeDataName(const FString& Id);

// The classic start check of the race start, as the bridge makes it
// (UYelkSimulation::CanStartTrack, asked of a throw-away simulation object):
// plain track and car ids of 1 to 8 and of 4 characters, and the data root
// holds the base image, the track file and the car's resource.
YELKRALLYUE_API bool YelkCanStartTrack(const FString& Track, const FString& Car);

// The car id stored in the track's start snapshot data/start/<track>.mem
// (4 bytes at offset 223908, up to the first zero byte; each byte one
// character). Empty when the snapshot or its .layer.json is missing; "?" when
// it cannot be read, is 223911 bytes or shorter, or holds no id.
YELKRALLYUE_API FString ReadStartSnapshotCarId(const FString& TrackId);

// The scenery named by byte 900 of data/tracks/<id>.TRK (0 Desert, 1
// Tropical, 2 Alpine, 3 City, 4 Country); empty for another value, a file of
// 900 bytes or fewer, or none.
YELKRALLYUE_API FString ReadTrackScenery(const FString& TrackId);
