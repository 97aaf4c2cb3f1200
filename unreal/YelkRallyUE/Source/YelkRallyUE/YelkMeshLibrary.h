// The shared mesh library of the generated data (meshes.json): least form
// until the track and scenery meshes land. It holds what the car pawn reads:
// the folder it was read from (where car_<id>.json lies too) and each mesh's
// JSON object by name, compared without regard to case.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

struct YELKRALLYUE_API FYelkMeshLibrary
{
	FString Folder;
	TMap<FString, TSharedPtr<FJsonObject>> Meshes;

	bool HasMesh(const FString& Name) const { return Meshes.Contains(Name); }
};

// The process-wide library, read from GeneratedDataDir()/meshes.json on the
// first call that finds it and handed out afterwards; none with Error
// "chybí " + the path, or "meshes.json: chybný JSON".
YELKRALLYUE_API TSharedPtr<const FYelkMeshLibrary> GetMeshLibrary(FString& Error);
