// What the screen flow asks of the online client: whether its page is
// wanted and whether an online race world is running. The client never wants
// its page unless it is logged in or asked to return to the lobby.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

// The online client's answers, above the flow (Net/): the game's wiring
// (Game/) fills them when the program starts; an empty one answers false.
struct YELKRALLYUE_API FYelkOnlineQueries
{
	TFunction<bool()> WantsOnlinePage;
	TFunction<bool()> IsInOnlineRace;

	// The one set of queries of the program.
	static FYelkOnlineQueries& Get();
};

// The client is not offline (a failed connection counts) or a return to the
// lobby is pending (the request is cleared); false without the subsystem.
YELKRALLYUE_API bool WantsOnlinePage();
// An online race world is active; false without the subsystem.
YELKRALLYUE_API bool IsInOnlineRace();
