// The reset the tests make of Environment/YelkVegAssets.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests only: the next ApplyVegSwitches applies the switches again.
YELKRALLYUE_API void ResetVegSwitchesForTests();
