// The car descriptions of the game data set: car_<id>.json beside the mesh
// library, read by the player's pawn, the opponent's car and the online
// race's remote cars alike.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

struct FYelkMeshLibrary;

// The file of the car id's description in the mesh library's folder.
YELKRALLYUE_API FString YelkCarDescriptionPath(const FYelkMeshLibrary& Library, const FString& CarId);

// The car's description, or none with the reason in OutError: "chybí <path>"
// when the file is missing (an id that is no plain data name counts as
// missing: it comes from a replay, a server or the command line and must not
// name a file elsewhere), "<path>: chybný JSON" when it holds no JSON object.
YELKRALLYUE_API TSharedPtr<FJsonObject> YelkLoadCarDescription(const FYelkMeshLibrary& Library, const FString& CarId, FString& OutError);
