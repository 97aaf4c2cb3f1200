// What the options actions `ghostClear` and `loadReplay` call.
#pragma once

#include "CoreMinimal.h"

class UWorld;

// Deletes every stored best run (<Saved>/Ghosts/*.GHO) and then increments
// GYelkGhostGeneration, so that ghost components drop what they have loaded.
void DeleteAllGhosts();
extern int32 GYelkGhostGeneration;

// Opens the list of saved replays over the game viewport of World; does
// nothing without a game viewport or when the list is already open.
void ShowReplayList(UWorld* World);
