// A section's corners as its vertex view lays them out (internal to the
// OpenGL back end).
#pragma once

#include "Components/PrimitiveComponent.h"

inline const FVector& YelkGlPositionOf(const FYelkStandinSection& Section, int32 Index)
{
	return *reinterpret_cast<const FVector*>(Section.VertexBase + int64(Index) * Section.VertexStride + Section.PositionOffset);
}

inline const FVector& YelkGlNormalOf(const FYelkStandinSection& Section, int32 Index)
{
	return *reinterpret_cast<const FVector*>(Section.VertexBase + int64(Index) * Section.VertexStride + Section.NormalOffset);
}

inline const FColor& YelkGlColorOf(const FYelkStandinSection& Section, int32 Index)
{
	return *reinterpret_cast<const FColor*>(Section.VertexBase + int64(Index) * Section.VertexStride + Section.ColorOffset);
}
