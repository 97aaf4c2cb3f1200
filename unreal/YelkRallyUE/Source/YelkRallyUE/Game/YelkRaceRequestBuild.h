// The race request of a level start, built once at the composition root:
// the start's source chosen, read and the race switches set over it.
#pragma once

#include "CoreMinimal.h"
#include "YelkRaceRequest.h"

// The race of this level start, with the race switches over its source: in
// an external automation run the command line alone; in race mode a chosen
// replay whose header reads (else the load-failure toast, and the choice is
// dropped); otherwise the menu's selection, whose track becomes "TEST" when
// it has no generated track file.
YELKRALLYUE_API FYelkRaceRequest BuildRaceRequest();
