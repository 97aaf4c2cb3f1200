/*
 * Defines the program-wide debug text switch, which starts off.
 */
#include "YelkHUD.h"

bool GYelkDebugText = false;
