// The vegetation's scatter generators: a small hash-seeded generator, the
// random trees and bushes, every item's mesh variant, yaw and scale, the
// grass grid and the flower clumps of a tile. Pure functions of the tile,
// a salt and the site, so a track's vegetation is the same on every run,
// machine and rebuild, and a refilled tile looks as it did.
#pragma once

#include "CoreMinimal.h"
#include "Environment/YelkVegSite.h"
#include "Math/Transform.h"

namespace YelkVeg
{
	constexpr uint32 PrimeColumn = 73856093u;
	constexpr uint32 PrimeRow = 19349663u;
	constexpr uint32 PrimeSalt = 83492791u;
	// Used instead of 2π wherever a uniform number becomes an angle.
	constexpr double AngleFactor = 6.2832;
	constexpr int32 DefaultGrassSalt = 24301;
	constexpr int32 DefaultFlowerSalt = 61922;
	// The level the vegetation actor uses.
	constexpr int32 ActorDensityLevel = 4;

	YELKRALLYUE_API uint32 Mix(uint32 H);

	// Sine and cosine of the placements, bit-identical on every compiler.
	YELKRALLYUE_API double Sin(double X);
	YELKRALLYUE_API double Cos(double X);
}

// The generator: one 32-bit state, unsigned wrap-around arithmetic.
struct YELKRALLYUE_API FYelkVegRandom
{
	uint32 State = 1;

	// Mix(Value) with the lowest bit forced, so the state is never zero.
	static FYelkVegRandom Seeded(uint32 Value) { return FYelkVegRandom{ YelkVeg::Mix(Value) | 1u }; }
	uint32 Next();
	// Next() / 2^32, 0 ≤ u < 1.
	double Uniform() { return Next() / 4294967296.0; }
};

struct FYelkVegInstance
{
	FTransform Transform;
	// 0 … 27 in the asset order (oak 0–5, pine 6–9, palm 10–15, cactus
	// 16–21, bush 22–27); −1: not shown.
	int32 MeshIndex = -1;
};

struct FYelkScatterInstance
{
	FTransform Transform;
	float Data0 = 0.0f;
	float Data1 = 0.0f;
};

YELKRALLYUE_API FYelkVegInstance MakeVegInstance(const FYelkVegItem& Item);

// A tuft as an instance: local to the cell's component at the tile centre
// (near) or in world space (far), scaled by Factor, with its two custom
// data floats (grass: shade bucket and row; flowers: colour row and shade).
YELKRALLYUE_API FYelkScatterInstance MakeScatterInstance(const FYelkVegScatter& Tuft, const FYelkVegCell& Cell, float Factor,
	bool bWorld, bool bFlower);
