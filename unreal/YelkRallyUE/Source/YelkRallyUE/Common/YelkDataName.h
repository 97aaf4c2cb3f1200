// The rule for ids that name data files (tracks, cars, replays, snapshots):
// kept apart from the data tables so that every reader of outside names, the
// online client's among them, can use it without the simulation.
#pragma once

#include "CoreMinimal.h"

// 1 or more letters, digits, "_" or "-": an id that can name a data file.
YELKRALLYUE_API bool YelkIsSafeDataName(const FString& Id);
