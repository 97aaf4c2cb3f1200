// Birds and balloons: the bird meshes (flock bird, circling bird, bat), the
// fixed balloon table and the balloons' hues.
#pragma once

#include "CoreMinimal.h"
#include "Ambient/YelkAmbientTypes.h"
#include "Track/YelkMeshBuffers.h"

// Type 0 the small flock bird, 1 the large circling bird, 2 the bat; Flap
// from -1 to 1 raises the wings; Forward flattened to the horizontal.
YELKRALLYUE_API void AppendBirdMesh(FYelkMeshBuffers& Buffers, const FVector& P, const FVector& Forward, double Size, double Flap,
	int32 Type, const FLinearColor& Colour);

// The seven rows, from a fixed 32-bit linear congruential generator (seed 55446).
YELKRALLYUE_API TArray<FYelkBalloonSpec> BuildBalloonTable();

// Fully saturated, full value, quantised to 8 bits and made linear.
YELKRALLYUE_API FLinearColor HueToLinearColor(double Hue);

// One balloon: envelope gores in 2 x Stripes bands, basket, burner, ropes.
YELKRALLYUE_API void BuildBalloonMesh(FYelkMeshBuffers& Buffers, const FYelkBalloonSpec& Spec, bool bLowQuality);
