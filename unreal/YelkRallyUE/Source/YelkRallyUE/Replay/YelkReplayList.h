// The replay list: a modal page over the game viewport with every replay
// the game can find, which of them the installed data can play, and the
// start of the chosen one through the screen flow.
#pragma once

#include "CoreMinimal.h"

// Removes an open list when its level ends.
YELKRALLYUE_API void CloseReplayListForLevelEnd();
