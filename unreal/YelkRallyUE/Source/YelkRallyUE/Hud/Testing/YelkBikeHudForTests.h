// The reset the tests make of Hud/YelkBikeHud.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Forgets the overlay's lean peaks, as a fresh process finds them.
YELKRALLYUE_API void ResetBikeHudForTests();
