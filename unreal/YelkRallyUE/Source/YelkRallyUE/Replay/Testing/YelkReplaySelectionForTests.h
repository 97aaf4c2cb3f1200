// The reset the tests make of Replay/YelkReplaySelection.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests: the selection, the toast and the replay list as a fresh process
// has them.
YELKRALLYUE_API void ResetReplayStateForTests();
