// Race-state records of UYelkSimulation: the opponent's status and the
// classic player car record as ghosts and online races exchange it.
#pragma once

#include "CoreMinimal.h"
#include "YelkRaceState.generated.h"

// The computer opponent's status. Every GetOpponentInfo call starts from
// these defaults, so a race without an opponent reads as "the player leads,
// nobody has finished".
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkOpponentInfo
{
	GENERATED_BODY()

	// Opponent number n (data/opp/OPP<n>.RES).
	int32 OpponentNumber = 0;
	FString OppCarId;
	float OppSpeedKmh = 0.0f;
	// The opponent's state byte: 0 racing, 1 or 2 crashed, 3 finished.
	int32 OppState = 0;
	bool bOppFinished = false;
	// Session frames at which each car finished, -1 while racing.
	int32 OppFinishFrame = -1;
	int32 PlayerFinishFrame = -1;
	double OppFinishFraction = 0.0;
	// Indices of the last track element each car passed.
	int32 PlayerElement = 0;
	int32 OppElement = 0;
	bool bPlayerLeads = true;
	// A time gap is known; GapSeconds is positive while the opponent is ahead.
	bool bGapValid = false;
	float GapSeconds = 0.0f;
};

// The classic player car record: position in classic units (1049.87 per
// metre), the three angles (1024 per turn) and the state byte (3 finished).
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkGameCarState
{
	GENERATED_BODY()

	int32 X = 0;
	int32 Y = 0;
	int32 Z = 0;
	int32 AngleA = 0;
	int32 AngleB = 0;
	int32 AngleC = 0;
	int32 Status = 0;
};
