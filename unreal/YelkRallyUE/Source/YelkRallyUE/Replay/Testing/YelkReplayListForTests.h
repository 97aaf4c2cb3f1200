// The reset the tests make of Replay/YelkReplayList.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests: no list open, as a fresh process finds it.
YELKRALLYUE_API void ResetReplayListForTests();
