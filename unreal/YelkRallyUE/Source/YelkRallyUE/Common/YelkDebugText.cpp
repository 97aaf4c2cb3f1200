/*
 * Holds the one process-wide debug text flag, off until something sets it.
 */
#include "Common/YelkDebugText.h"

bool GYelkDebugText = false;
