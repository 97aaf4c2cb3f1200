// The reset the tests make of Debug/YelkDebugKeys.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Drops it (tests).
YELKRALLYUE_API void ResetDebugKeysForTests();
