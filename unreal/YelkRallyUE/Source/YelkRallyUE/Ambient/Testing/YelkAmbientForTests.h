// The reset the tests make of Ambient/YelkAmbient.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests: forgets the cached YelkAmbient= value, as a fresh process has it.
YELKRALLYUE_API void ResetAmbientSwitchForTests();
