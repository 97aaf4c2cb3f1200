// Owned by the damage and effects area (Damage/); the least form it keeps until that area is built.
// Skid marks, dust and sparks of the pawn. Least form until the car effects
// land: CreateCarEffects gives the pawn an empty "YelkCarEffects" component.
#pragma once

#include "CoreMinimal.h"

class APawn;

YELKRALLYUE_API void CreateCarEffects(APawn* Pawn);
