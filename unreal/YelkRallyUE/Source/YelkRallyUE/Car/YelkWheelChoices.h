// The wheel look of each car: the catalogue's default, the player's saved
// choice in <Saved>/Config/YelkWheels.ini, and the command-line override
// YelkWheels=<design>:<finish>.
//
// YelkWheels.ini (UTF-8 without byte-order mark, CR LF): a "; " comment line,
// "[YelkWheels]", then "<CAR>=<design>:<finish>" per car with a saved choice,
// car ids in upper case and in ascending order. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "GameData/YelkCatalogTypes.h"

// The car's effective look: its default, the saved choice over it, the
// command line's over that; a look the catalogue does not know (when it knows
// designs at all) falls back to the car's default.
YELKRALLYUE_API FYelkWheelChoice GetWheelChoice(const FString& CarId);

// Saves the car's look when it differs from the current one (the saved
// choice, else the default): the map is updated and the whole file written
// through a temporary file. A failed write is logged; the choice stays in
// memory. Returns whether the file was written.
YELKRALLYUE_API bool SaveWheelChoices(const FString& CarId, const FYelkWheelChoice& Choice);

// The saved looks by car id in upper case, read from the file on the first
// call (a missing or unreadable file gives none).
YELKRALLYUE_API const TMap<FString, FYelkWheelChoice>& LoadWheelChoices();

// Full path of <Saved>/Config/YelkWheels.ini.
YELKRALLYUE_API FString GetWheelChoicesPath();

// Drops the loaded looks; the next call reads the file again (FYelkCatalog::Destroy).
void ForgetWheelChoices();
