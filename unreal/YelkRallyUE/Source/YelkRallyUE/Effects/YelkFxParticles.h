// The pools of the car effects: puffs (dust, sand, spray, smoke and debris
// chunks) and sparks, their motion, and the camera-facing quads they are drawn
// as. Pools are reserved at their limits, so once they have filled nothing is
// allocated: removal compacts in place and keeps the order (oldest first).
#pragma once

#include "CoreMinimal.h"

// xorshift32, the effects' own random source: the same seed gives the same
// marks, puffs and sparks for the same race.
struct FYelkFxRandom
{
	static constexpr uint32 Seed = 2654435769u;
	uint32 State = Seed | 1u;

	uint32 Next()
	{
		State ^= State << 13;
		State ^= State >> 17;
		State ^= State << 5;
		return State;
	}
	// [0, 1)
	float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
	float Range(float Lo, float Hi) { return Lo + (Hi - Lo) * Unit(); }
};

struct FYelkFxParticle
{
	FVector Position = FVector::ZeroVector;
	FVector Velocity = FVector::ZeroVector;
	float Age = 0.0f;
	float Life = 1.0f;
	float Size = 10.0f;
	float Growth = 0.0f;
	float Drag = 0.0f;
	float Lift = 0.0f;
	float Gravity = 0.0f;
	float Alpha = 0.4f;
	FLinearColor Color = FLinearColor(1, 1, 1, 1);
};

struct FYelkFxSpark
{
	FVector Position = FVector::ZeroVector;
	FVector Previous = FVector::ZeroVector;
	FVector Velocity = FVector::ZeroVector;
	float Age = 0.0f;
	float Life = 0.5f;
};

// Particles and sparks advanced by Dt (> 0); the expired ones leave, order kept.
YELKRALLYUE_API void AdvanceParticles(TArray<FYelkFxParticle>& Particles, float Dt);
YELKRALLYUE_API void AdvanceSparks(TArray<FYelkFxSpark>& Sparks, float Dt);
// Drops the oldest beyond Limit.
template <typename T>
void TrimOldest(TArray<T>& Pool, int32 Limit)
{
	if (Pool.Num() > Limit)
	{
		Pool.RemoveAt(0, Pool.Num() - Limit, false);
	}
}

// The puff quads, far to near from the camera: Limit quads, the unused ones
// collapsed onto the first vertex with colour 0. Order is scratch (reserved to Limit).
YELKRALLYUE_API void BuildPuffQuads(const TArray<FYelkFxParticle>& Particles, int32 Limit, const FVector& Camera,
	const FVector& CameraRight, const FVector& CameraUp, TArray<TPair<double, int32>>& Order, TArray<FVector>& Positions,
	TArray<FLinearColor>& Colors);
// The spark streaks: Limit quads the same way.
YELKRALLYUE_API void BuildSparkQuads(const TArray<FYelkFxSpark>& Sparks, int32 Limit, const FVector& Camera,
	TArray<FVector>& Positions, TArray<FLinearColor>& Colors);
// Two triangles per quad (0-1-2, 0-2-3) for Quads quads.
YELKRALLYUE_API void QuadTriangles(int32 Quads, TArray<int32>& Triangles);
