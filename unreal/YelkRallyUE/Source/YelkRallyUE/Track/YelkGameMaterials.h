// The material loaders every mesh section of the game uses. Each chain ends
// in the vertex-colour material, so none ever returns null:
//   LoadRoadMaterial   /Game/Yelk/Road/<name>, else LoadGameMaterial(fallback)
//   LoadGameMaterial   /Game/Yelk/Materials/<name>, else the vertex-colour material
//   GetVertexColorMaterial  M_YelkVertexColor, else the engine's vertex-colour
//                      debug material, else the engine's default material;
//                      found once and kept for the run.
// A named material that is missing is logged once per run.
#pragma once

#include "CoreMinimal.h"

class UMaterialInterface;

YELKRALLYUE_API UMaterialInterface* LoadGameMaterial(const FString& Name);
YELKRALLYUE_API UMaterialInterface* LoadRoadMaterial(const FString& Name, const FString& FallbackName);
YELKRALLYUE_API UMaterialInterface* GetVertexColorMaterial();
