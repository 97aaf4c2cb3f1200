// The debug text switch: while it is on, the player's car shows its status
// line and the HUD its debug texts. The switch YelkDebugHud, the HUD's key
// and the debug panel turn it; the pawn only reads it.
#pragma once

#include "CoreMinimal.h"

// False at start, and it survives level reloads.
extern YELKRALLYUE_API bool GYelkDebugText;
