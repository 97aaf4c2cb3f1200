// The banner plane's geometry, in the frame of its root: +x forward (the
// flight direction), +y right, +z up, engine units. The banner hangs behind
// the tow line from x = -1200 to -5300 (4100 long), its advertising line
// on both faces.
#pragma once

#include "CoreMinimal.h"
#include "Track/YelkMeshBuffers.h"

YELKRALLYUE_API void BuildPlaneBody(FYelkMeshBuffers& Buffers);
YELKRALLYUE_API void BuildPropeller(FYelkMeshBuffers& Buffers);
// Segments: 24, or 12 at graphics quality 0.
YELKRALLYUE_API void BuildBanner(FYelkMeshBuffers& Buffers, int32 Segments);
