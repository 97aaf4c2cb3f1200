// The built-in car ids: the player's default car and the computer
// opponent's default car. One definition for the bridge and the settings store.
#pragma once

#include "CoreMinimal.h"

// The player's default car id (four characters).
YELKCORE_API FString YelkDefaultCarId();
// The computer opponent's default car id (four characters).
YELKCORE_API FString YelkDefaultOpponentCarId();
