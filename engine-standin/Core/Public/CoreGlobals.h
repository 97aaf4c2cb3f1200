// Process-wide facts of the running engine.
#pragma once

#include "CoreTypes.h"

// The number of engine frames begun since start: the frame loop adds one at
// the start of every frame. Code that must act at most once per frame keys
// on it.
extern uint64 GFrameCounter;
