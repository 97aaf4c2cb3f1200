// Reading catalog.json and wheels.json into the catalogue (every key optional;
// what is malformed is skipped as the formats say).
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

class FYelkCatalog;

// The tracks and cars of catalog.json in file order; ids already in the sets
// (letter case ignored) are skipped, new ones added to them.
void ReadCatalogEntries(const FJsonObject& Catalog, FYelkCatalog& Out, TSet<FString>& TrackIds, TSet<FString>& CarIds);

// Designs, finishes, rim class, default looks and icons of wheels.json. With
// no finish at all the designs are dropped too, so that looks are then taken
// without checking them against the catalogue.
void ReadWheelLooks(const FJsonObject& Wheels, FYelkCatalog& Out);
