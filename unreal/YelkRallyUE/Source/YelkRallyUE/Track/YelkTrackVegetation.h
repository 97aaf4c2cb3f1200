// What the track build asks of the vegetation, which sits above the track
// (Environment/): whether an instance's mesh is vegetation that the
// vegetation actor draws in its place, and the world's new vegetation after
// a build. The game's wiring (Game/) fills the hooks when the program
// starts; without them every mesh is built and no vegetation is spawned.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class UObject;

struct YELKRALLYUE_API FYelkTrackVegetation
{
	// True when the track leaves out the instance of this mesh.
	TFunction<bool(const FString& MeshName)> IsDrawnByVegetation;
	// After the track of WorldContext's world is built.
	TFunction<void(UObject* WorldContext, const FString& TrackName)> TrackBuilt;

	// The one set of hooks of the program.
	static FYelkTrackVegetation& Get();
};
