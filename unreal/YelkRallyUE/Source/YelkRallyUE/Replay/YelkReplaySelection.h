// The file side of replays as the game uses them: where replays are saved
// and found, the race just driven replayed at once ("LASTRACE"), the replay
// chosen in the list (held in the settings store's selection until the race
// start that loads it: the race request carries it from there), and the
// reference description <stem>.ref.json beside a supplied replay. The bytes
// of the .RPL and .RPX files are the simulation bridge's; this code picks
// paths, calls the bridge and reports through the replay toast and the
// automation log. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "YelkRaceRequest.h"

class AYelkCarPawn;
class UObject;

// The replay that is (or is about to be) loaded: the source of a saved copy
// and of the reference check.
extern YELKRALLYUE_API FString GYelkLoadedReplayPath;
// That replay starts the race from its own file (true) or from the track's
// start snapshot with only its inputs loaded (false).
extern YELKRALLYUE_API bool GYelkReplayCoreStart;

// <Saved>/Replays, where the player's replays and LASTRACE go.
YELKRALLYUE_API FString GetSavedReplayFolder();
// <data root>/data/replays, the supplied replays.
YELKRALLYUE_API FString GetSuppliedReplayFolder();

// The .RPL chosen in the list: the next level start in race mode races it.
YELKRALLYUE_API void SetPendingReplayFile(const FString& Path);
// The race a replay file's header names, with the replay to load and the
// given core options (its own settings come from its .RPX when it loads).
// A replay that starts from the track's snapshot keeps only its gearbox.
// False, Out unchanged, when the header cannot be read.
YELKRALLYUE_API bool RaceRequestFromReplayFile(const FString& Path, const FString& OptionsJson, FYelkRaceRequest& Out);

// False only when a readable description asks for a start other than
// "core" and data/start/<Track>.mem exists.
YELKRALLYUE_API bool UseCoreStart(const FString& RplPath, const FString& Track);
// <path less extension>.ref.json: its "start" text and the low 32 bits of
// the last "hash" element (0 without one); false when the file is missing
// or holds no JSON object.
YELKRALLYUE_API bool ReadReferenceInfo(const FString& RplPath, FString& OutStart, uint32& OutHash);
// The companion .RPX: the first of .RPX, .rpx, .Rpx that exists, else .RPX.
YELKRALLYUE_API FString GetRpxPath(const FString& RplPath);
// Saves the running race, or a copy of the loaded replay, under a new name
// in <Saved>/Replays; the outcome goes to the toast.
YELKRALLYUE_API bool SaveCurrentReplay(UObject* WorldContext);
// Saves the race just driven as LASTRACE and loads it for viewing; with a
// replay already loaded it plays that one again from the start.
YELKRALLYUE_API bool LoadLastRaceReplay(AYelkCarPawn* Pawn);
