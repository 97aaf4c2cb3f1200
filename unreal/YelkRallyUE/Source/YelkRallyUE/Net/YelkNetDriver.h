// FYelkNetDriver: a driver without a player for the online automation
// (YelkNetDrive=<script>): the inputs of a committed input script of
// data/replays, step by step from the moment the race lets the car go, so
// that two automated games can drive a whole lap and finish.
//
// An input script is plain text, one command per line, '#' to the end of a
// line a comment: "<frame> <input>..." or "<first>-<last> <input>..." holds
// the inputs (throttle, brake, left, right, up, down, handbrake, none) in
// those frames of 1/20 s, counted from 0; "frames <n>" gives its length.
#pragma once

#include "CoreMinimal.h"
#include "YelkSimTypes.h"

struct YELKRALLYUE_API FYelkNetDriver
{
	// One classic input byte per step (throttle 1, brake 2, right 4, left 8,
	// shift up 16, shift down 32, handbrake 64).
	TArray<uint8> Inputs;
	// Steps the driver waits at the line after the release.
	int32 DelaySteps = 0;

	bool IsSet() const { return !Inputs.IsEmpty(); }

	// The input of the Step-th step after the release: nothing while it
	// waits, the script's keys, then the throttle alone, so that a script
	// which stops short of the line still crosses it; no key once the car
	// has finished (a held brake would reverse an automatic that stands).
	FYelkInput InputAt(int32 Step, bool bFinished) const;
};

// The driver's wait of YelkNetDriveDelay= seconds in steps of 1/20 s,
// rounded half up and kept to 0 .. 65535; NaN waits not at all. The value
// comes from the command line, so it is range-checked before it becomes an
// integer (1e30 or an infinity would make the conversion undefined).
YELKRALLYUE_API int32 YelkDriveDelaySteps(double Seconds);

// Reads a script's text into one input byte per frame. The cost is linear
// in the text and the frames, whatever ranges its lines name. False with
// "line N: <reason>" for the first line that is not understood, or when no
// frame is named at all.
YELKRALLYUE_API bool YelkParseDriveScript(const FString& Text, TArray<uint8>& OutInputs, FString& OutError);

// Reads data/replays/<Name>.script of the data root; Name must be a plain
// data name. False with the reason.
YELKRALLYUE_API bool YelkLoadDriveScript(const FString& Name, TArray<uint8>& OutInputs, FString& OutError);
