// Skid marks, dust and sparks of the pawn. Least form until the car effects
// land: CreateCarEffects gives the pawn an empty "YelkCarEffects" component.
#pragma once

#include "CoreMinimal.h"

class APawn;

YELKRALLYUE_API void CreateCarEffects(APawn* Pawn);
