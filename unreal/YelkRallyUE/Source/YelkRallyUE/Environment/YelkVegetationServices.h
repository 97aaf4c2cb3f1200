// What the track build asks of the vegetation actor, as its least contract
// until the vegetation lands: no vegetation assets exist in this build, so
// the vegetation draws no instance in place of the track (every scenery
// mesh stays in the track mesh) and no vegetation actor is spawned.
#pragma once

#include "CoreMinimal.h"

class AActor;
class UObject;

// True when the vegetation actor places instances of this mesh instead of
// the track.
YELKRALLYUE_API bool IsVegetationMesh(const FString& MeshName);
// Replaces the world's vegetation actor by one for the track; none here.
// It places the display cars of YelkStageCars= (SpawnStageCars).
YELKRALLYUE_API AActor* FindOrSpawnVegetation(UObject* WorldContext, const FString& TrackName);
