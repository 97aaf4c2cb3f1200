// What the screen flow asks of the replays, the online client and the menu
// style. Least forms, each owned by the area named, until that area lands:
// no replay is ever pending or loaded, the online client never wants its
// page unless it is logged in or asked to return to the lobby.
#pragma once

#include "CoreMinimal.h"

class AYelkCarPawn;
class SWidget;
class UYelkSimulation;

// Replay (ghosts and replays area): the replay file chosen in the replay list.
YELKRALLYUE_API void SetPendingReplayFile(const FString& File);
// The pending replay's track; false when none is pending.
YELKRALLYUE_API bool PreparePendingReplay(FString& OutTrack);
// Sets the pawn up from the pending replay's header; false when none is pending.
YELKRALLYUE_API bool ApplyReplaySelection(AYelkCarPawn* Pawn);
// Saves the race just driven and loads it for viewing; false when that fails.
YELKRALLYUE_API bool LoadLastRaceReplay(AYelkCarPawn* Pawn);
// The race-end line about the opponent; empty without one. Defined with the
// opponent roster (Car/YelkOpponentRoster.cpp).
YELKRALLYUE_API FString OpponentResultText(const UYelkSimulation* Sim, int32 Crash);

// Net (online area): the client is not offline (a failed connection counts)
// or a return to the lobby is pending (the request is cleared); false
// without the subsystem.
YELKRALLYUE_API bool WantsOnlinePage();
// An online race world is active; false without the subsystem.
YELKRALLYUE_API bool IsInOnlineRace();

// Menu (menu area): the frames-per-second box.
YELKRALLYUE_API TSharedRef<SWidget> MakeFpsCounter();
