// The car-sound component of the pawn. Least form until the car audio lands:
// CreateCarAudio gives the pawn a silent "CarAudio" component under its root,
// registered and active, where the synthesiser will sit.
#pragma once

#include "CoreMinimal.h"

class APawn;

YELKRALLYUE_API void CreateCarAudio(APawn* Pawn);
