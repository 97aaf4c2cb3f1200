// The replays as the screen flow starts them. The replay player (Replay/)
// sits above the flow; the flow only hands it the file chosen in the list
// and asks it to load the last race, through these hooks. The game's wiring
// (Game/) fills them when the program starts.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class AYelkCarPawn;

struct YELKRALLYUE_API FYelkFlowReplays
{
	// Keeps the replay file the next level start races.
	TFunction<void(const FString& ReplayFile)> ChooseReplayFile;
	// Loads the last race's replay into the pawn's simulation; false when
	// there is none or it cannot be loaded.
	TFunction<bool(AYelkCarPawn* Pawn)> LoadLastRace;

	// The one set of hooks of the program.
	static FYelkFlowReplays& Get();
};
