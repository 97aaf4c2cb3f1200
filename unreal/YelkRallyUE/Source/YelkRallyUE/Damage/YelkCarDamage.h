// Owned by the damage and effects area (Damage/); the least form it keeps until that area is built.
// The visual damage of the pawn's car. Least form until the car damage
// lands: CreateCarDamage gives the pawn an empty "YelkCarDamage" component.
#pragma once

#include "CoreMinimal.h"

class APawn;

YELKRALLYUE_API void CreateCarDamage(APawn* Pawn);
