// The reset the tests make of Common/YelkAutoTestLog.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests: the next replacing write replaces the file again.
YELKRALLYUE_API void ResetAutoTestLogForTests();
