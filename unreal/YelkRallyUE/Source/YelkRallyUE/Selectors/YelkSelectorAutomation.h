// Owned by the selectors area (Selectors/); the least form it keeps until that area is built.
// The selector screenshot automation (YelkScreen= tracksel or carsel): none yet.
#pragma once

#include "CoreMinimal.h"

class UWorld;

YELKRALLYUE_API void StartSelectorAutomation(UWorld* World);
