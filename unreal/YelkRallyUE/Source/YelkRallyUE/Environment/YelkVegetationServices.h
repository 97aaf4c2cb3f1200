// What the track build asks of the vegetation: whether an instance's mesh is
// vegetation that the vegetation actor draws in its place, and the
// replacement of the world's vegetation actor after a build.
#pragma once

#include "CoreMinimal.h"

class AActor;
class AYelkVegetation;
class UObject;

// True for the scenery meshes "G2:palm", "G2:cact" and "G2:tree" (any case)
// while vegetation is on and the tree assets are usable.
YELKRALLYUE_API bool IsVegetationMesh(const FString& MeshName);
// Destroys every vegetation actor of the world and spawns one for the track
// (its start builds it and places the display cars of YelkStageCars=); none
// without a world or when the spawn fails.
YELKRALLYUE_API AYelkVegetation* FindOrSpawnVegetation(UObject* WorldContext, const FString& TrackName);
