// The controls page shown by itself at a level start (YelkScreen=controls),
// until the player leaves it.
#pragma once

#include "CoreMinimal.h"

class UWorld;

// Shows the controls page over the level's viewport with the keyboard on it;
// a page left open by the previous level goes first. Nothing without a game
// world, a viewport or the application.
YELKRALLYUE_API void ShowControlsScreen(UWorld* World);
