// Saved replay files: the pair of a classic replay (.RPL) and its extension
// (.RPX) written together, and the names of replays the player saves.
#pragma once

#include "CoreMinimal.h"
#include "Misc/DateTime.h"

#include <cstdint>
#include <vector>

// Writes both files or neither: each goes to a temporary file beside it
// first and is renamed into place only when both were written; when the
// second rename fails the first file is removed again. False on any failure.
YELKCORE_API bool YelkWriteReplayPair(const FString& RplPath, const std::vector<uint8_t>& Rpl, const FString& RpxPath,
	const std::vector<uint8_t>& Rpx);

// The path without extension of a new replay in Dir saved at Now:
// "YK<yyyymmdd>_<hhmmss>", with "_2", "_3", ... appended while a replay of
// that name (its .RPL or .RPX) exists, so no save replaces another.
YELKCORE_API FString YelkNewReplayBase(const FString& Dir, const FDateTime& Now);
