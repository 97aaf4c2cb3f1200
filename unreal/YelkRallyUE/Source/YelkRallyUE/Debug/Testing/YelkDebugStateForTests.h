// The reset the tests make of Debug/YelkDebugState.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Back to a fresh process's state, the panel's place and the debug keys
// included (tests).
YELKRALLYUE_API void ResetDebugStateForTests();
