// The end hash of a reference replay's description ("<name>.ref.json"): the
// last entry of its "hash" array, of which the low 32 bits count (stored
// hashes may carry more bits than the state hash).
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

// False when the description has no "hash" array, it is empty, or its last
// entry is no number that fits a 64-bit integer (NaN, infinities, 1e30): a
// number from a file is range-checked before it is converted, and such an
// entry matches no state hash. Fractions are cut towards zero.
YELKRALLYUE_API bool YelkReferenceEndHash(const FJsonObject& Reference, uint32& OutHash);
