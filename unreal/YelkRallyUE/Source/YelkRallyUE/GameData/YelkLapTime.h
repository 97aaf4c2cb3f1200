// Race times as the player sees them.
#pragma once

#include "CoreMinimal.h"

// Frames of 0.05 s as minutes, seconds and hundredths, "%d:%02d.%02d":
// 20 frames are "0:01.00", 1234 frames "1:01.70".
YELKRALLYUE_API FString FormatLapTime(int32 Frames);
