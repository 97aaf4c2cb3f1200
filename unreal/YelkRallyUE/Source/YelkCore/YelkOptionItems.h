// Command-line overrides of the core options JSON: the items of
// YelkOpts=key:value,... and the switch YelkSim.
#pragma once

#include "CoreMinimal.h"

// The options JSON object with each "key:value" item of Items set as a
// member (a new key is appended, a present one replaced in place) and, with
// bSim, "sim" set to true; written again as compact JSON. Items are split at
// "," (empty ones dropped) and each at its first ":". An item without ":",
// with an empty key, or whose value is no JSON value is logged and ignored
// (and listed in OutIgnored when given). Options that are no JSON object are
// returned unchanged, every item ignored.
YELKCORE_API FString YelkApplyOptionItems(const FString& OptionsJson, const FString& Items, bool bSim,
	TArray<FString>* OutIgnored = nullptr);
