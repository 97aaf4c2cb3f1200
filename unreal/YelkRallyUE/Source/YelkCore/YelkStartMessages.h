// The game's words for a refused race start. The start itself is the core's,
// the one the race runner uses too (rivlox/race_start.hpp); it describes a
// refusal as data, and these functions give the bridge's own Czech messages
// for it.
#pragma once

#include "CoreMinimal.h"

#include "rivlox/race_start.hpp"

// A refused track or snapshot start: "chybné jméno tratě: …", "chybné auto
// (4 znaky): …", "chybné auto soupeře (4 znaky): …", "nelze číst <path>
// (základní paměť hry)", "nelze číst <path>", "start T / C[ + soupeř n]: …
// (kód k)", or the session's own message.
FString YelkStartFailureText(const race::RaceRequest& Request, const race::StartFailure& Failure);

// A refused start of the race a replay was recorded on: the same, except
// "nelze číst data/start/DEFAULT.mem", "chybí CAR<id>.RES", "replay se
// soupeřem: chybí OPP<n>.RES / CAR<id>.RES" and "start replaye T / C: … (kód k)".
FString YelkReplayStartFailureText(const race::RaceRequest& Request, const race::StartFailure& Failure);
