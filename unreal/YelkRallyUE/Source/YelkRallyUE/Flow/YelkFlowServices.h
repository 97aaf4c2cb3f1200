// What the screen flow asks of the replays, the online client and the opponent
// roster. The replay hand-over is the replay area's (Replay/YelkReplaySelection.h);
// the online client never wants its page unless it is logged in or asked to
// return to the lobby.
#pragma once

#include "CoreMinimal.h"
#include "Replay/YelkReplaySelection.h"

class AYelkCarPawn;
class SWidget;
class UYelkSimulation;

// The race-end line about the opponent; empty without one. Defined with the
// opponent roster (Car/YelkOpponentRoster.cpp).
YELKRALLYUE_API FString OpponentResultText(const UYelkSimulation* Sim, int32 Crash);

// Net (online area): the client is not offline (a failed connection counts)
// or a return to the lobby is pending (the request is cleared); false
// without the subsystem.
YELKRALLYUE_API bool WantsOnlinePage();
// An online race world is active; false without the subsystem.
YELKRALLYUE_API bool IsInOnlineRace();
