// The graphics quality level 0 to 3 (0 "Web", 1 medium, 2 high, 3 ultra),
// read from the console variable yelk.Quality. The command line's
// YelkQuality= is applied to the variable once per run, on the first call,
// so later changes (options, console) are not overridden again.
#pragma once

#include "CoreMinimal.h"

YELKRALLYUE_API int32 GetQualityLevel();
