// The reset the tests make of Common/YelkFlowState.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests: every value above back to how a fresh process finds it.
YELKRALLYUE_API void ResetFlowStateForTests();
