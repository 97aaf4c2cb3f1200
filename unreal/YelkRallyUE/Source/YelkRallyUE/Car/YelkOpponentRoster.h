// The opponent roster and the opponent's texts: six drivers (the race's
// opponent numbers 1..6) with their initials and colours, the HUD's status
// line of the opponent and the race-end sentence about it. Names are in
// Car/YelkOpponentCar.h (OpponentDriverName).
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

struct FYelkOpponentInfo;
class UYelkSimulation;

// The first character of every space-separated part of the name; empty
// outside 1..6.
YELKRALLYUE_API FString OpponentDriverInitials(int32 Number);
// The driver's colour, linear; (0.4, 0.4, 0.4, 1) outside 1..6.
YELKRALLYUE_API FLinearColor OpponentDriverColor(int32 Number);
// "m:ss.hh" of a race time in seconds.
YELKRALLYUE_API FString OpponentRaceTime(double Seconds);

// The HUD's opponent line for the opponent data (null: none) and the
// player's crash value (3: the player finished); bGood says whether the
// line reads well for the player.
YELKRALLYUE_API FString OpponentHudText(const FYelkOpponentInfo* Info, int32 PlayerCrash, bool& bGood);
YELKRALLYUE_API FString OpponentHudText(const UYelkSimulation* Sim, int32 PlayerCrash, bool& bGood);
// The race-end sentence; a tie on the finish frame goes to the player.
YELKRALLYUE_API FString OpponentResultText(const FYelkOpponentInfo* Info, int32 PlayerCrash);
YELKRALLYUE_API FString OpponentResultText(const UYelkSimulation* Sim, int32 PlayerCrash);
