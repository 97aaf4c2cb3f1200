// The puff and spark pools: motion, expiry in order, trimming, and the quads
// they are drawn as (sizes, colours over life, far-to-near order, unused quads).
#include "Effects/YelkFxParticles.h"

#include <gtest/gtest.h>

// The expected stream is worked out here step by step, so a change of the seed, the shifts, their
// order or the scaling in the generator fails this test.
TEST(FxRandom, IsXorshift32WithUnitDrawsFromTheTop24Bits)
{
	FYelkFxRandom R;
	// A xorshift state must not be zero, since zero only yields zero. The constant is already odd,
	// so the | 1 leaves its value as it is.
	EXPECT_EQ(R.State, 2654435769u | 1u);
	uint32 X = 2654435769u | 1u;
	for (int32 I = 0; I < 5; ++I)
	{
		X ^= X << 13;
		X ^= X >> 17;
		X ^= X << 5;
		const uint32 Expected = X;
		// Dropping the low 8 bits leaves 24, which a float holds exactly. The largest draw is
		// 16777215 / 16777216, so rounding can't bring it up to 1.
		EXPECT_FLOAT_EQ(R.Unit(), float(Expected >> 8) / 16777216.0f);
	}
	FYelkFxRandom A;
	FYelkFxRandom B;
	for (int32 I = 0; I < 100; ++I)
	{
		const float U = A.Unit();
		EXPECT_EQ(U, B.Unit()) << "the same stream on every run";
		EXPECT_GE(U, 0.0f);
		EXPECT_LT(U, 1.0f);
	}
}

TEST(FxParticles, DragLiftGravityAndGrowthMoveAPuff)
{
	TArray<FYelkFxParticle> Pool;
	FYelkFxParticle P;
	P.Velocity = FVector(100, -50, 10);
	P.Drag = 1.8f;
	P.Lift = 20.0f;
	P.Gravity = 800.0f;
	P.Growth = 70.0f;
	P.Life = 2.0f;
	Pool.Add(P);
	AdvanceParticles(Pool, 0.1f);
	ASSERT_EQ(Pool.Num(), 1);
	const FYelkFxParticle& Q = Pool[0];
	// The position moves by the velocity from before the step: 100 × 0.1 = 10. Had drag been
	// applied first it would be 8.2.
	EXPECT_NEAR(Q.Position.X, 10.0, 1e-5);
	EXPECT_NEAR(Q.Position.Z, 1.0, 1e-5);
	// The drag is widened from the float 1.8f so that both sides carry the same rounding. The
	// factor is about 0.82.
	const double G = 1.0 - 0.1 * double(1.8f);
	EXPECT_NEAR(Q.Velocity.X, 100.0 * G, 1e-4);
	EXPECT_NEAR(Q.Velocity.Y, -50.0 * G, 1e-4);
	// Drag scales only the old velocity, then lift less gravity is added: 8.2 - 78 = -69.8.
	EXPECT_NEAR(Q.Velocity.Z, 10.0 * G + (20.0 - 800.0) * 0.1, 1e-4);
	// Growth adds 70 × 0.1 = 7 to a size the test never set, so this also holds the default size
	// at 10.
	EXPECT_NEAR(Q.Size, 17.0f, 1e-4);
	// A drag beyond one step's worth stops horizontal motion instead of reversing it.
	Pool[0].Drag = 50.0f;
	// Here the factor would be 1 - 50 × 0.1 = -4, which has to be held at 0.
	AdvanceParticles(Pool, 0.1f);
	EXPECT_EQ(Pool[0].Velocity.X, 0.0);
	AdvanceParticles(Pool, 0.0f);
	EXPECT_NEAR(Pool[0].Age, 0.2f, 1e-6) << "no time, no change";
}

TEST(FxParticles, ExpiredPuffsAndSparksLeaveInOrder)
{
	TArray<FYelkFxParticle> Puffs;
	TArray<FYelkFxSpark> Sparks;
	// The short lives sit between longer ones, so removal must close gaps in the middle. A step of
	// 0.1 ends entries 1 and 3, the latter exactly at its life. Size and X carry the index to tell
	// the survivors apart.
	const float Lives[] = { 0.5f, 0.05f, 1.0f, 0.1f, 2.0f };
	for (int32 I = 0; I < 5; ++I)
	{
		FYelkFxParticle P;
		P.Life = Lives[I];
		P.Size = float(I);
		Puffs.Add(P);
		FYelkFxSpark S;
		S.Life = Lives[I];
		S.Position = FVector(I, 0, 0);
		Sparks.Add(S);
	}
	AdvanceParticles(Puffs, 0.1f);
	AdvanceSparks(Sparks, 0.1f);
	ASSERT_EQ(Puffs.Num(), 3) << "an age reaching the life ends it";
	ASSERT_EQ(Sparks.Num(), 3);
	const double Kept[] = { 0, 2, 4 };
	for (int32 I = 0; I < 3; ++I)
	{
		EXPECT_EQ(Puffs[I].Size, float(Kept[I]));
		EXPECT_EQ(Sparks[I].Previous.X, Kept[I]) << "the previous position is the one before the step";
	}
	// Trimming takes from the front, which is the oldest only because expiry kept the order: of 0,
	// 2, 4 it leaves 2 and 4.
	TrimOldest(Puffs, 2);
	ASSERT_EQ(Puffs.Num(), 2);
	EXPECT_EQ(Puffs[0].Size, 2.0f) << "the oldest goes first";
}

TEST(FxParticles, SparksFallAndSlow)
{
	TArray<FYelkFxSpark> Sparks;
	FYelkFxSpark S;
	S.Velocity = FVector(400, 0, 300);
	S.Life = 1.0f;
	Sparks.Add(S);
	AdvanceSparks(Sparks, 0.1f);
	EXPECT_NEAR(Sparks[0].Position.X, 40.0, 1e-4);
	EXPECT_NEAR(Sparks[0].Position.Z, 30.0, 1e-4);
	// Gravity takes 800 × 0.1 = 80 and the fall has no drag. The horizontal speed alone loses a
	// quarter in this step.
	EXPECT_NEAR(Sparks[0].Velocity.Z, 300.0 - 80.0, 1e-3);
	EXPECT_NEAR(Sparks[0].Velocity.X, 400.0 * 0.75, 1e-3);
}

TEST(FxParticles, PuffQuadsFaceTheCameraFarToNearAndFadeOverLife)
{
	TArray<FYelkFxParticle> Pool;
	const double Distances[] = { 100.0, 300.0, 200.0 };
	for (double X : Distances)
	{
		FYelkFxParticle P;
		P.Position = FVector(X, 0, 0);
		P.Size = 10.0f;
		Pool.Add(P);
	}
	// Ages across the life: growth fades in over the first sixth, all fade out.
	Pool[0].Growth = 80.0f;
	Pool[0].Age = 0.05f; // t = 0.05: alpha 0.4 × 0.3 × 0.95
	Pool[1].Age = 0.5f;  // no growth: 0.4 × 0.5
	Pool[2].Age = 0.0f;
	TArray<TPair<double, int32>> Order;
	TArray<FVector> Positions;
	TArray<FLinearColor> Colors;
	// The limit of 5 sets the buffer size, 5 × 4 = 20 vertices, however few puffs there are.
	BuildPuffQuads(Pool, 5, FVector::ZeroVector, FVector(0, 1, 0), FVector(0, 0, 1), Order, Positions, Colors);
	ASSERT_EQ(Positions.Num(), 20);
	ASSERT_EQ(Colors.Num(), 20);
	EXPECT_EQ(Positions[0], FVector(300, -10, -10)) << "the farthest first";
	EXPECT_EQ(Positions[2], FVector(300, 10, 10));
	// Four vertices a quad, so the sorted puffs begin at 0, 4 and 8. The pool's own order was 100,
	// 300, 200, and the colours must follow the same sorting.
	EXPECT_EQ(Positions[4].X, 200.0);
	EXPECT_EQ(Positions[8].X, 100.0);
	EXPECT_NEAR(Colors[0].A, 0.2f, 1e-6);
	EXPECT_NEAR(Colors[4].A, 0.4f, 1e-6);
	// An age of 0.05 is 0.3 of the first sixth of the life, hence the factor 0.3 that only a
	// growing puff gets.
	EXPECT_NEAR(Colors[8].A, 0.4f * 0.3f * 0.95f, 1e-6);
	for (int32 V = 12; V < 20; ++V)
	{
		EXPECT_EQ(Positions[V], Positions[0]) << "unused quads collapse onto the first vertex";
		EXPECT_EQ(Colors[V].A, 0.0f);
	}
	// Nothing at all: every quad collapses at the origin.
	BuildPuffQuads({}, 3, FVector::ZeroVector, FVector(0, 1, 0), FVector(0, 0, 1), Order, Positions, Colors);
	// The arrays still hold the 20 vertices of the first call, so they must shrink to 3 × 4 and
	// lose their old values.
	EXPECT_EQ(Positions.Num(), 12);
	EXPECT_EQ(Positions[5], FVector::ZeroVector);
}

TEST(FxParticles, SparkStreaksWidenWithDistanceAndCoolOverLife)
{
	const struct
	{
		double Distance;
		float Age;
		double Width;
		float Green;
		float Blue;
		float Alpha;
	} Cases[] = {
		{ 100.0, 0.0f, 1.9, 0.94117653f, 0.6666667f, 1.0f },
		{ 500.0, 0.25f, 3.5, 0.94117653f - 0.47058827f * 0.5f, 0.6666667f * 0.25f, 0.75f },
		{ 5000.0, 0.25f, 10.0, 0.94117653f - 0.47058827f * 0.5f, 0.6666667f * 0.25f, 0.75f },
	};
	for (const auto& Case : Cases)
	{
		TArray<FYelkFxSpark> Sparks;
		FYelkFxSpark S;
		// The camera stands at X = 1, so the extra 1 makes the distance exactly the one in the
		// table. A width measured from the origin would fail.
		S.Position = FVector(Case.Distance + 1.0, 0, 0);
		S.Previous = S.Position;
		S.Velocity = FVector(0, 0, 400); // no motion yet: streak of 0.025 × velocity
		S.Age = Case.Age;
		S.Life = 0.5f;
		Sparks.Add(S);
		TArray<FVector> Positions;
		TArray<FLinearColor> Colors;
		BuildSparkQuads(Sparks, 2, FVector(1, 0, 0), Positions, Colors);
		ASSERT_EQ(Positions.Num(), 8);
		EXPECT_NEAR(Positions[0].Z, S.Position.Z - 10.0, 1e-9) << "the tail trails by 0.025 of the velocity";
		// Vertices 1 and 2 are the two sides of the head, so their gap is twice the half width. At
		// 5000 the formula gives 21.5, which is capped at 10.
		EXPECT_NEAR((Positions[1] - Positions[2]).Size(), 2.0 * FMath::Clamp(0.004 * Case.Distance + 1.5, 1.5, 10.0), 1e-6);
		EXPECT_NEAR((Positions[1] - Positions[2]).Size(), 2.0 * Case.Width, 1e-6);
		EXPECT_FLOAT_EQ(Colors[0].R, 1.0f);
		EXPECT_NEAR(Colors[0].G, Case.Green, 1e-6);
		EXPECT_NEAR(Colors[0].B, Case.Blue, 1e-6);
		EXPECT_NEAR(Colors[0].A, Case.Alpha, 1e-6);
		// Vertex 4 opens the second quad, which has no spark and must stay invisible.
		EXPECT_EQ(Colors[4].A, 0.0f);
	}
}

TEST(FxParticles, ADegenerateStreakHasNoWidth)
{
	TArray<FYelkFxSpark> Sparks;
	FYelkFxSpark S;
	S.Position = FVector(100, 0, 0);
	// Streak and view direction are parallel, so no sideways direction exists. The quad must
	// shrink to a line from tail to head; a NaN from normalising a zero vector would fail the
	// comparisons, as NaN equals nothing.
	S.Previous = FVector(90, 0, 0); // moving straight away from the camera
	S.Velocity = FVector(10, 0, 0);
	S.Life = 1.0f;
	Sparks.Add(S);
	TArray<FVector> Positions;
	TArray<FLinearColor> Colors;
	BuildSparkQuads(Sparks, 1, FVector::ZeroVector, Positions, Colors);
	EXPECT_EQ(Positions[0], Positions[3]);
	EXPECT_EQ(Positions[1], Positions[2]);
}
