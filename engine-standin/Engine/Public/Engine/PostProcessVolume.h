// APostProcessVolume: post-process settings for the view (everywhere when
// unbound). Recorded; the renderer applies no post-processing.
#pragma once

#include "Engine/Scene.h"
#include "GameFramework/Actor.h"

#include "PostProcessVolume.generated.h"

UCLASS()
class APostProcessVolume : public AActor
{
	GENERATED_BODY()

public:
	APostProcessVolume();

	FPostProcessSettings Settings;
	float Priority = 0.0f;
	float BlendWeight = 1.0f;
	bool bEnabled = true;
	bool bUnbound = false;
};
