// Reading a JSON object from a file.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

// The file's JSON object, or none when the file is missing, unreadable,
// larger than the data files the game reads (64 MiB) or not a JSON object.
// No message: callers decide what a missing file means.
YELKRALLYUE_API TSharedPtr<FJsonObject> LoadJsonObjectFromFile(const FString& Path);
