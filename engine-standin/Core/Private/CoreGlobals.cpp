/*
 * Defines the global frame counter, which starts at zero.
 */
#include "CoreGlobals.h"

uint64 GFrameCounter = 0;
