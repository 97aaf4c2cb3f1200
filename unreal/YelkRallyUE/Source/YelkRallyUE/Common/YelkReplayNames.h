// Names of the replays the player saves: <Saved>/Replays/YK<date>_<time>,
// with "_2", "_3", ... added while a replay of that name (its .RPL or .RPX)
// exists, so that no save replaces another, from the same second or from
// another day at the same time.
#pragma once

#include "CoreMinimal.h"
#include "Misc/DateTime.h"

// The path without extension: Folder/YK%Y%m%d_%H%M%S[_n].
YELKRALLYUE_API FString MakeReplaySavePath(const FString& Folder, const FDateTime& Time);
