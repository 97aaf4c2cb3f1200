// The reset the tests make of Flow/YelkEarlyAccess.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests: forget the kept version text.
YELKRALLYUE_API void ResetVersionTextForTests();
