// The file side of replays as the game uses them: where replays are saved
// and found, the race just driven replayed at once ("LASTRACE"), the chosen
// replay carried across the level reload that starts it, and the reference
// description <stem>.ref.json beside a supplied replay. The bytes of the
// .RPL and .RPX files are the simulation bridge's; this code picks paths,
// calls the bridge and reports through the replay toast and the automation
// log. Game thread only.
#pragma once

#include "CoreMinimal.h"

class AYelkCarPawn;
class UObject;

// The process-wide selection, which survives level reloads.
// The .RPL chosen in the list, waiting for the reload that starts it.
extern YELKRALLYUE_API FString GYelkPendingReplayFile;
// The replay that is (or is about to be) loaded: the source of a saved copy
// and of the reference check.
extern YELKRALLYUE_API FString GYelkLoadedReplayPath;
// The next race start loads GYelkLoadedReplayPath.
extern YELKRALLYUE_API bool GYelkReplayStartRequested;
// That replay starts the race from its own file (true) or from the track's
// start snapshot with only its inputs loaded (false).
extern YELKRALLYUE_API bool GYelkReplayCoreStart;

// <Saved>/Replays, where the player's replays and LASTRACE go.
YELKRALLYUE_API FString GetSavedReplayFolder();
// <data root>/data/replays, the supplied replays.
YELKRALLYUE_API FString GetSuppliedReplayFolder();

YELKRALLYUE_API void SetPendingReplayFile(const FString& Path);
// Fills the pawn from the pending replay's header before its BeginPlay;
// false (with the load-failure toast for an unreadable header) otherwise.
YELKRALLYUE_API bool ApplyReplaySelection(AYelkCarPawn* Pawn);
// The track of the replay the coming race start loads; false without one,
// or with the toast when its header cannot be read.
YELKRALLYUE_API bool PreparePendingReplay(FString& OutTrack);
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
