// The input's part of every level start.
#pragma once

#include "CoreMinimal.h"

class UWorld;

// The bindings of YelkInput.ini (read once per process, over the defaults),
// the driving taps of the last level dropped, and the touch pad shown when
// YelkTouch is given or the touch mode is on.
YELKRALLYUE_API void InitInputForWorld(UWorld* World);
