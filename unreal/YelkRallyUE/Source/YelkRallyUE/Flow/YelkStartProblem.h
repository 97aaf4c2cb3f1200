// Why a track and car cannot be raced, in words: the menu shows it under the
// disabled start row and the screen tour reports it before it fails.
#pragma once

#include "CoreMinimal.h"

// The first file a race of the pair needs that the data set lacks, in the
// order a start reads them: the generated track file, the base image, the
// classic track file, the car resource and the generated car file. Paths
// below the data root are relative to it ("data/tracks/TEST.TRK"); the
// generated files are named by their full path. Empty when none is missing
// (the pair then lacks only a start snapshot).
YELKRALLYUE_API FString FindMissingStartFile(const FString& Track, const FString& Car);

// The player's text for a pair CanStartRace refuses, in the current
// language: the missing file when FindMissingStartFile names one, else the
// start snapshot <Track>_<Car>.mem the pair would need.
YELKRALLYUE_API FString DescribeRaceStartProblem(const FString& Track, const FString& Car);
