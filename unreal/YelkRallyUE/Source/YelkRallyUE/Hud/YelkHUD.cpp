#include "Hud/YelkHUD.h"

bool GYelkDebugText = false;
