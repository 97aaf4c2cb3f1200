// The paint variants of a car's body, from the "paints" object of its
// car_<id>.json ("tris": body triangle indices, "cols": per variant one hex
// colour per listed triangle), read once per car and cached for the process;
// and the player's paint choice, kept in the console variable yelk.CarPaint.
#pragma once

#include "CoreMinimal.h"
#include "GameData/YelkCatalogTypes.h"
#include "Track/YelkMeshBuffers.h"

// The colour of every listed body triangle in the paint variant. False (the
// map empty) when the car has no paints (no file, no "paints", or a variant
// whose length differs from "tris") or the index is not one of its variants.
YELKRALLYUE_API bool LoadCarPaints(const FString& CarId, int32 PaintIndex, TMap<int32, FLinearColor>& OutColors);

// Writes the paint variant into the vertex colours of the body mesh (three
// vertices per triangle). False, and nothing changed, when there is no such
// paint or a listed triangle lies outside the buffers.
YELKRALLYUE_API bool ApplyCarPaint(const FString& CarId, int32 PaintIndex, FYelkMeshBuffers& Buffers);

// yelk.CarPaint clamped to 0..6.
YELKRALLYUE_API int32 GetCarPaintChoice();
YELKRALLYUE_API void SetCarPaintChoice(int32 PaintIndex);

// Drops the cached paints (FYelkCatalog::Destroy).
void ForgetCarPaints();
