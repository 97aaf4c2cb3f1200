// What a camera shows: where it stands, where it looks and how wide.
#pragma once

#include "CoreMinimal.h"
#include "Engine/Scene.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

struct FMinimalViewInfo
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	// Horizontal field of view, degrees.
	float FOV = 90.0f;
	float AspectRatio = 1.777778f;
	bool bConstrainAspectRatio = false;
	float PostProcessBlendWeight = 0.0f;
	FPostProcessSettings PostProcessSettings;
};
