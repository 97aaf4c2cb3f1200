// The selector pages' screenshot run (YelkScreen=tracksel or carsel): the
// page straight on the game viewport, the keys of YelkSelSim= pressed on it,
// the shots of YelkShots= taken and the exit asked at YelkQuit=, each step
// written to the automation log. YelkSelCur= names the item the page opens
// on. Nothing happens for any other screen.
#pragma once

#include "CoreMinimal.h"

class UWorld;

YELKRALLYUE_API void StartSelectorAutomation(UWorld* World);
