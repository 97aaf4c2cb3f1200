/*
 * Scatters trees, bushes, grass and flowers over the cells and turns the results into engine
 * transforms. Each cell seeds its own generators from its tile position, so the positions drawn on
 * one tile do not depend on the others, and the same input gives the same vegetation. Within a
 * generator the order and number of draws are part of the result: an added or removed draw moves
 * what follows. Trees and bushes become items in track coordinates, whose look is hashed from
 * their keys, while tufts stay relative to the cell centre until they are converted.
 */
#include "Environment/YelkVegScatter.h"

#include "rivlox/det_math.hpp"

#include <cmath>
#include <numbers>

namespace
{
	using namespace YelkVeg;

	constexpr double TreeChance[6] = { 0.0, 0.18, 0.4, 0.52, 0.65, 0.8 };
	constexpr int32 TreeMost[6] = { 0, 4, 4, 5, 6, 7 };
	// The weights add up to 0.85; the remaining 0.15 falls to row 5 in WalkRows.
	constexpr double FlowerRowWeights[5] = { 0.3, 0.15, 0.14, 0.16, 0.1 };
	constexpr int32 MaxFlowerRows = 6;

	// Multiplication binds tighter than ^, so the three terms are mixed whole. The salt gives
	// trees and bushes on one tile separate streams.
	uint32 TileHash(const FYelkVegCell& Cell, uint32 Salt)
	{
		return static_cast<uint32>(Cell.TileX) * PrimeColumn ^ static_cast<uint32>(Cell.Row) * PrimeRow ^ Salt;
	}

	// A uniform number into 0 … N − 1; u < 1, so the product stays below N.
	int32 Pick(double U, int32 N)
	{
		return static_cast<int32>(std::floor(U * N));
	}

	// A count from a real number, bounded so no data value overflows it.
	int32 RoundCount(double V)
	{
		return static_cast<int32>(std::floor(FMath::Clamp(V, 0.0, 1e8) + 0.5));
	}

	// The flower colour row of a uniform number: walk the row weights.
	int32 WalkRows(double U)
	{
		for (int32 Row = 0; Row < 5; ++Row)
		{
			// U = 0.5 loses 0.3, then 0.15, and the 0.05 left is within 0.14, so the result is row
			// 2.
			if (U > FlowerRowWeights[Row])
			{
				U -= FlowerRowWeights[Row];
			}
			else
			{
				return Row;
			}
		}
		return 5;
	}

	int32 TreeCode(int32 Horizon)
	{
		switch (Horizon)
		{
		case 0: return CodeSceneCactus;
		case 1: return CodeScenePalm;
		case 2: return CodePine;
		default: return CodeTree;
		}
	}

	float Frac(float V) { return V - std::floor(V); }
}

// Products wrap in 32 bits. The odd multipliers and the shifts can each be undone, so different
// inputs keep different hashes.
uint32 YelkVeg::Mix(uint32 H)
{
	H *= 0x9E3779B1u;
	H ^= H >> 15;
	H *= 0x85EBCA6Bu;
	H ^= H >> 13;
	return H;
}

double YelkVeg::Sin(double X) { return rivlox::det_sin_table(X); }
double YelkVeg::Cos(double X) { return rivlox::det_cos_table(X); }

uint32 FYelkVegRandom::Next()
{
	const uint32 T = State ^ (State >> 15);
	const uint32 C = T * 0x2C1B3C6Du;
	const uint32 D = ((C ^ (C >> 7)) * 0x297A2D39u + C) ^ C;
	// The state keeps the value before the last shift, so the returned number is not the state
	// itself.
	State = D;
	return D ^ (D >> 14);
}

void FYelkVegSite::AddRandomTrees(int32 DensityLevel, TArray<FYelkVegItem>& InOutItems) const
{
	const int32 Level = FMath::Clamp(DensityLevel, 0, 5);
	const double Chance = TreeChance[Level] * (Horizon == 3 ? 0.4 : 1.0);
	const int32 Most = TreeMost[Level];
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	// K runs on through both loops and enters KeyA, from which MakeVegInstance hashes mesh, yaw
	// and size. One more tree therefore also changes the look of the bushes after it.
	int32 K = 0;

	// Clumps of trees on open ground, two tiles or more from any element.
	for (const FYelkVegCell& Cell : Cells)
	{
		if (Cell.Class == FYelkVegCell::ClassNone || Cell.ElementDistance < 2)
		{
			continue;
		}
		FYelkVegRandom Random = FYelkVegRandom::Seeded(TileHash(Cell, 0x7F7DD0B3u));
		if (Random.Uniform() > Chance)
		{
			continue;
		}
		const int32 Count = Pick(Random.Uniform(), Most) + 1;
		const double CX = Random.Uniform() * 500.0 - 250.0;
		const double CZ = Random.Uniform() * 500.0 - 250.0;
		for (int32 N = 0; N < Count; ++N)
		{
			const double Angle = Random.Uniform() * AngleFactor;
			const double R = 60.0 + Random.Uniform() * 260.0;
			const double X = FMath::Clamp(CX + Cos(Angle) * R, -470.0, 470.0);
			const double Z = FMath::Clamp(CZ + Sin(Angle) * R, -470.0, 470.0);
			// The height is asked with cell-relative coordinates, while the item stores track
			// coordinates. NaN yaw and scale 0 leave both to the hash.
			InOutItems.Add(FYelkVegItem{ TreeCode(Horizon), 1000 + K, 7, X + Cell.CenterX, Cell.TreeGroundHeight(X, Z), Z + Cell.CenterZ, NaN, 0.0 });
			++K;
		}
	}

	// Bushes, kept off the road's edge; none in the desert or on marked elements.
	if (Horizon == 0)
	{
		return;
	}
	for (const FYelkVegCell& Cell : Cells)
	{
		if (Cell.Class == FYelkVegCell::ClassNone || Cell.VegMark == 1)
		{
			continue;
		}
		FYelkVegRandom Random = FYelkVegRandom::Seeded(TileHash(Cell, 0xB399B532u));
		const bool bRoad = !Cell.RoadTris.IsEmpty();
		// At level 5 with a full Chance of 0.8, open ground would reach 1.6 and a road tile 0.96;
		// both are capped at 0.95.
		if (Random.Uniform() > FMath::Min(Chance * (bRoad ? 1.2 : 2.0), 0.95))
		{
			continue;
		}
		const int32 Count = Pick(Random.Uniform(), bRoad ? 2 : 4) + 1;
		const double CX = Random.Uniform() * 760.0 - 380.0;
		const double CZ = Random.Uniform() * 760.0 - 380.0;
		for (int32 N = 0; N < Count; ++N)
		{
			const double Angle = Random.Uniform() * AngleFactor;
			const double R = 30.0 + Random.Uniform() * 150.0;
			const double X = FMath::Clamp(CX + Cos(Angle) * R, -480.0, 480.0);
			const double Z = FMath::Clamp(CZ + Sin(Angle) * R, -480.0, 480.0);
			// The test follows both draws, so a dropped bush does not move the next ones on the
			// tile.
			if (bRoad && Cell.NearRoad(X, Z, 70.0))
			{
				continue;
			}
			InOutItems.Add(FYelkVegItem{ CodeBush, 2000 + K, 9, X + Cell.CenterX, Cell.TreeGroundHeight(X, Z), Z + Cell.CenterZ, NaN, 0.0 });
			++K;
		}
	}
}

// Depends on the item alone. An unknown code returns mesh index -1 with the transform left at its
// default, so callers must check the index before using it.
FYelkVegInstance MakeVegInstance(const FYelkVegItem& Item)
{
	const uint32 Code = static_cast<uint32>(Item.Code);
	const uint32 KeyA = static_cast<uint32>(Item.KeyA);
	const uint32 KeyB = static_cast<uint32>(Item.KeyB);
	const uint32 H = Mix(Code * PrimeSalt ^ KeyA * PrimeColumn ^ KeyB * PrimeRow);

	FYelkVegInstance Out;
	// The ranges index the 28 tree meshes: 0–5 oak, 6–9 pine, 10–15 palm, 16–21 cactus and 22–27
	// bush. CodeTree draws from 0–8, so it mixes oaks with some pines.
	switch (Item.Code)
	{
	case CodeScenePalm:
	case CodePalm: Out.MeshIndex = 10 + static_cast<int32>(H % 6); break;
	case CodeSceneCactus:
	case CodeCactus: Out.MeshIndex = 16 + static_cast<int32>(H % 6); break;
	case CodeTree: Out.MeshIndex = static_cast<int32>(H % 9); break;
	case CodePine: Out.MeshIndex = 6 + static_cast<int32>(H & 3); break;
	case CodeOak: Out.MeshIndex = static_cast<int32>(H % 6); break;
	case CodeBush: Out.MeshIndex = 22 + static_cast<int32>(H % 6); break;
	default: Out.MeshIndex = -1; return Out;
	}

	// Ten hash bits give 1024 steps around the circle; a value of 256 is a quarter turn. The size
	// below uses bits from 18 up, which do not overlap these.
	const double Yaw = std::isnan(Item.Yaw) ? ((H >> 8) & 1023) * 2.0 * std::numbers::pi / 1024.0 : Item.Yaw;
	double S = 0.0;
	double Vertical = 0.0;
	if (Item.Code == CodeBush)
	{
		// Without a given scale a bush gets 0.88 to 1.18, the same on all axes.
		S = Item.Scale > 0.0 ? Item.Scale : 0.88 + ((H >> 18) & 255) * 0.3 / 255.0;
		Vertical = S;
	}
	else if (Item.Scale > 0.0)
	{
		S = Item.Scale;
		Vertical = S;
	}
	else
	{
		// Trees vary in height apart from their width, from a second hash.
		S = 0.8 + ((H >> 18) & 255) * 0.45 / 255.0;
		// Width runs from 0.8 to 1.25 and height from 0.85 to 1.3 times that. Changing the code
		// before hashing keeps the height factor from simply following the width.
		const uint32 H2 = Mix((Code ^ 0x5A5Au) * PrimeSalt ^ KeyA * PrimeColumn ^ KeyB * PrimeRow);
		Vertical = S * (0.85 + ((H2 >> 7) & 255) * 0.45 / 255.0);
	}
	// Game units become engine units times 5, with game Z as negative engine Y and game Y as
	// height: (10, 2, 20) goes to (50, -100, 10). Mirroring that axis also reverses the turning
	// sense, hence the negated yaw.
	Out.Transform = FTransform(FRotator(0.0, -(Yaw * 180.0 / std::numbers::pi), 0.0), FVector(5.0 * Item.X, -5.0 * Item.Z, 5.0 * Item.Y),
		FVector(S, S, Vertical));
	return Out;
}

// Places one jittered tuft in each square of a Side × Side grid, so Count is only approximate. A
// Count of 50 gives side 7 and at most 49 tufts; 0 or less still gives one square.
void FYelkVegCell::ScatterGrass(int32 Count, int32 Salt, TArray<FYelkVegScatter>& Out) const
{
	const uint32 S = static_cast<uint32>(Salt == 0 ? DefaultGrassSalt : Salt);
	FYelkVegRandom Random = FYelkVegRandom::Seeded(S * PrimeSalt ^ static_cast<uint32>(Row) * PrimeRow ^ static_cast<uint32>(TileX) * PrimeColumn);
	const int32 Side = FMath::Max(1, RoundCount(std::sqrt(static_cast<double>(FMath::Max(Count, 0)))));
	const double Step = TileSize / Side;
	const bool bRoad = !RoadTris.IsEmpty();
	for (int32 GZ = 0; GZ < Side; ++GZ)
	{
		for (int32 GX = 0; GX < Side; ++GX)
		{
			// Five draws per tuft even when it is dropped, so the tufts after
			// a road piece are those of the same tile without it.
			const double X = (Random.Uniform() + GX) * Step - HalfTile;
			const double Z = (Random.Uniform() + GZ) * Step - HalfTile;
			const double Yaw = Random.Uniform() * AngleFactor;
			const double Scale = 0.7 + 0.6 * Random.Uniform();
			const double RowValue = Random.Uniform();
			if (bRoad && InsideRoad(X, Z))
			{
				continue;
			}
			Out.Add(FYelkVegScatter{ static_cast<float>(X), static_cast<float>(SurfaceHeight(X, Z)), static_cast<float>(Z),
				static_cast<float>(Yaw), static_cast<float>(Scale), static_cast<float>(RowValue) });
		}
	}
}

void FYelkVegCell::ScatterFlowers(int32 Count, int32 Salt, TArray<FYelkVegScatter>& Out) const
{
	const uint32 S = static_cast<uint32>(Salt == 0 ? DefaultFlowerSalt : Salt);
	// This seed leaves out Salt, so calls with different salts share clump centres and colours
	// while their tufts differ.
	FYelkVegRandom Clumps = FYelkVegRandom::Seeded(static_cast<uint32>(TileX) * PrimeColumn ^ static_cast<uint32>(Row) * PrimeRow ^ 0x9F674302u);
	FYelkVegRandom Tufts = FYelkVegRandom::Seeded(S * PrimeSalt ^ static_cast<uint32>(TileX) * PrimeColumn ^ static_cast<uint32>(Row) * PrimeRow);
	const bool bRoad = !RoadTris.IsEmpty();

	const int32 NumClumps = Pick(Clumps.Uniform(), 3) + 2;
	// With a Count of 120 and 3 clumps, PerClump is 40 and each clump gets between 24 and 56 tufts
	// before any are dropped.
	const double PerClump = static_cast<double>(FMath::Max(Count, 0)) / NumClumps;
	for (int32 Clump = 0; Clump < NumClumps; ++Clump)
	{
		// The clump: centre, radius, colour rows and their weights.
		const double CX = Clumps.Uniform() * 900.0 - 450.0;
		const double CZ = Clumps.Uniform() * 900.0 - 450.0;
		const double Radius = 50.0 + Clumps.Uniform() * 140.0;
		int32 Rows[MaxFlowerRows];
		double Weights[MaxFlowerRows];
		int32 NumRows = 1;
		Rows[0] = WalkRows(Clumps.Uniform());
		const int32 NumTufts = RoundCount((0.6 + 0.8 * Clumps.Uniform()) * PerClump);
		// Adds 0 to 3 rows to the first, so at most four of the MaxFlowerRows slots are used.
		const int32 Extra = Pick(Clumps.Uniform(), 4);
		Weights[0] = Clumps.Uniform() + 0.5;
		auto Listed = [&](int32 R) {
			for (int32 K = 0; K < NumRows; ++K)
			{
				if (Rows[K] == R) return true;
			}
			return false;
		};
		for (int32 E = 0; E < Extra; ++E)
		{
			int32 R = WalkRows(Clumps.Uniform());
			// Redraws ignore the row weights and stop after eight tries; a row still listed then
			// is left out and the clump has fewer colours.
			for (int32 Redraw = 0; Listed(R) && Redraw < 8; ++Redraw)
			{
				R = Pick(Clumps.Uniform(), 6);
			}
			if (Listed(R))
			{
				continue;
			}
			Rows[NumRows] = R;
			Weights[NumRows] = Clumps.Uniform() + 0.1;
			++NumRows;
		}
		if (NumRows > 1)
		{
			double Sum = 0.0;
			for (int32 K = 0; K < NumRows; ++K) Sum += Weights[K];
			// Weights must add up to 1 because the tuft loop compares their running sum with a
			// uniform number.
			for (int32 K = 0; K < NumRows; ++K) Weights[K] /= Sum;
		}

		// The tuft stream is drawn in tuft order and placing a tuft draws
		// nothing, so drawing each tuft just before placing it gives the
		// stream's order of drawing them all first.
		const int32 PerTuft = NumRows > 1 ? 6 : 5;
		for (int32 T = 0; T < NumTufts; ++T)
		{
			double R[6] = { 0, 0, 0, 0, 0, 0 };
			for (int32 K = 0; K < PerTuft; ++K)
			{
				R[K] = Tufts.Uniform();
			}
			int32 RowIndex = Rows[0];
			if (NumRows > 1)
			{
				// The last row stands ready in case rounding leaves the running sum just below
				// R[5].
				RowIndex = Rows[NumRows - 1];
				double Running = 0.0;
				for (int32 K = 0; K < NumRows; ++K)
				{
					Running += Weights[K];
					if (Running >= R[5])
					{
						RowIndex = Rows[K];
						break;
					}
				}
			}
			const double Angle = R[0] * AngleFactor;
			// The square root spreads tufts evenly over the disc: R[1] = 0.25 gives half the
			// radius, which encloses a quarter of the area.
			const double D = std::sqrt(R[1]) * Radius;
			const double X = CX + YelkVeg::Cos(Angle) * D;
			const double Z = CZ + YelkVeg::Sin(Angle) * D;
			const double Yaw = R[2] * AngleFactor;
			const double Scale = 1.05 + 0.4 * R[3];
			// Packs row and shade into one number. Row 2 with R[4] = 0.5 gives about 0.4167; times
			// 6 that is 2.5, which MakeScatterInstance splits into row 2 and shade 0.5. The shade
			// stays between 0.05 and 0.95, so float rounding cannot tip it into a neighbouring
			// row.
			const double RowValue = 0.15 * R[4] + RowIndex / 6.0 + 1.0 / 120.0;
			if (X < -510.0 || X > 510.0 || Z < -510.0 || Z > 510.0 || (bRoad && NearRoad(X, Z, 2.0)))
			{
				continue;
			}
			Out.Add(FYelkVegScatter{ static_cast<float>(X), static_cast<float>(SurfaceHeight(X, Z)), static_cast<float>(Z),
				static_cast<float>(Yaw), static_cast<float>(Scale), static_cast<float>(RowValue) });
		}
	}
}

FYelkScatterInstance MakeScatterInstance(const FYelkVegScatter& Tuft, const FYelkVegCell& Cell, float Factor, bool bWorld, bool bFlower)
{
	FYelkScatterInstance Out;
	const float YawDegrees = -Tuft.Yaw * 57.2957763671875f;
	const double S = static_cast<double>(Tuft.Scale * Factor);
	// With bWorld the cell centre is added to the location; otherwise it stays relative to that
	// centre. Both apply the same scaling and axis flip as MakeVegInstance.
	const FVector Location = bWorld ? FVector((Tuft.X + Cell.CenterX) * 5.0, (Tuft.Z + Cell.CenterZ) * -5.0, 5.0 * Tuft.Y)
									: FVector(5.0 * Tuft.X, -5.0 * Tuft.Z, 5.0 * Tuft.Y);
	Out.Transform = FTransform(FRotator(0.0, YawDegrees, 0.0), Location, FVector(S, S, S));
	if (bFlower)
	{
		Out.Data0 = std::floor(Tuft.Row * 6.0f);
		Out.Data1 = Frac(Tuft.Row * 6.0f);
	}
	else
	{
		// Grass derives a number from 0 to 7 out of its single random value: 0.5 × 7.31 is 3.655,
		// and 0.655 × 8 gives 5.
		Out.Data0 = std::floor(Frac(Tuft.Row * 7.31f) * 8.0f);
		Out.Data1 = Tuft.Row;
	}
	return Out;
}
