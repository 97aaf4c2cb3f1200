// The reset the tests make of Settings/YelkQuality.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests only: the next call applies YelkQuality= again, as a new run would.
YELKRALLYUE_API void ResetQualitySwitchForTests();
