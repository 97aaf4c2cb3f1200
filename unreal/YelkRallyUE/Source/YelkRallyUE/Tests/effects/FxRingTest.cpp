// The mark rings: chunk counts by capacity, quads, chunk reuse and fading.
#include "Effects/YelkFxRing.h"

#include <gtest/gtest.h>

namespace
{
	const FLinearColor Black(0.0f, 0.0f, 0.0f, 1.0f);
	const FVector Up(0, 0, 1);

	// N quads of 30 units each along x.
	void Lay(FYelkMarkRing& Ring, int32 N)
	{
		// Each call starts again at x = 0, so repeated calls lay quads over each other. That is
		// fine here, as the tests that use it look at counts and fading.
		for (int32 I = 0; I < N; ++I)
		{
			ASSERT_TRUE(Ring.AddSegment(FVector(30.0 * I, 0, 0), FVector(30.0 * I + 30.0, 0, 0), Up, 18.0, 0.42f, Black));
		}
	}

	void FadeFor(FYelkMarkRing& Ring, float Seconds)
	{
		// Adding 0.5 rounds to the nearest step, so 1.55 s gives 93 steps even if the float
		// product falls just short.
		for (int32 I = 0; I < int32(Seconds * 60.0f + 0.5f); ++I)
		{
			Ring.Fade(1.0f / 60.0f);
		}
	}
}

TEST(FxRing, ChunkCountIsCapacityOver128PlusTwo)
{
	const struct
	{
		int32 Capacity;
		int32 Chunks;
	} Cases[] = { { 6000, 48 }, { 1500, 13 }, { 300, 4 }, { 120, 2 }, { 128, 3 }, { 0, 2 } };
	// The division drops the remainder: 1500 / 128 is 11, plus two makes 13, and 120 / 128 is 0,
	// which leaves the two spare chunks.
	for (const auto& Case : Cases)
	{
		FYelkMarkRing Ring;
		Ring.Setup(7, Case.Capacity);
		EXPECT_EQ(Ring.NumChunks(), Case.Chunks) << Case.Capacity;
		EXPECT_EQ(Ring.FirstSection, 7);
		EXPECT_EQ(Ring.TotalQuads, 0);
	}
}

TEST(FxRing, AQuadIsLiftedTwoUnitsAlongTheNormalAtItsHalfWidth)
{
	FYelkMarkRing Ring;
	Ring.Setup(0, 300);
	ASSERT_TRUE(Ring.AddSegment(FVector(0, 0, 0), FVector(100, 0, 0), Up, 18.0, 1.7f, FLinearColor(0.1f, 0.2f, 0.3f, 1.0f)));
	const FYelkMarkChunk& Chunk = Ring.Chunks[Ring.NewestChunk()];
	ASSERT_EQ(Chunk.Quads, 1);
	// side = (B - A) x N = (100, 0, 0) x (0, 0, 1) = (0, -100, 0), scaled to 18.
	EXPECT_EQ(Chunk.Positions[0], FVector(0, -18, 2));
	// The corners go A, B along one side and B, A back along the other. 18 is the half width, so
	// the mark is 36 wide.
	EXPECT_EQ(Chunk.Positions[1], FVector(100, -18, 2));
	EXPECT_EQ(Chunk.Positions[2], FVector(100, 18, 2));
	EXPECT_EQ(Chunk.Positions[3], FVector(0, 18, 2));
	for (int32 K = 0; K < 4; ++K)
	{
		EXPECT_FLOAT_EQ(Chunk.Colors[K].A, 1.0f) << "alpha clamped to 1";
		EXPECT_FLOAT_EQ(Chunk.Colors[K].B, 0.3f);
	}
	EXPECT_TRUE(Chunk.bDirty);
}

TEST(FxRing, SegmentsOfNoLengthOrAlongTheNormalAddNothing)
{
	FYelkMarkRing Ring;
	Ring.Setup(0, 300);
	EXPECT_FALSE(Ring.AddSegment(FVector(5, 5, 5), FVector(5, 5, 5), Up, 18.0, 0.4f, Black));
	EXPECT_FALSE(Ring.AddSegment(FVector(5, 5, 5), FVector(5, 5, 80), Up, 18.0, 0.4f, Black)) << "parallel to the normal";
	EXPECT_FALSE(Ring.AddSegment(FVector(0, 0, 0), FVector(0.0005, 0, 0), Up, 18.0, 0.4f, Black)) << "side shorter than 0.001";
	EXPECT_EQ(Ring.TotalQuads, 0);
	// The segment has to be rejected before a chunk is taken, or a full ring would give up its
	// oldest marks for nothing.
	EXPECT_EQ(Ring.NewestChunk(), -1) << "no chunk is taken for nothing";

	FYelkMarkRing Empty; // never set up: no chunks
	EXPECT_FALSE(Empty.AddSegment(FVector(0, 0, 0), FVector(100, 0, 0), Up, 18.0, 0.4f, Black));
}

TEST(FxRing, The129thQuadStartsANewChunkAndWithAllInUseTheOldestIsReusedAtOnce)
{
	FYelkMarkRing Ring;
	Ring.Setup(0, 128); // three chunks
	Lay(Ring, 128);
	EXPECT_EQ(Ring.Order.Num(), 1);
	Lay(Ring, 1);
	ASSERT_EQ(Ring.Order.Num(), 2);
	EXPECT_EQ(Ring.Chunks[Ring.Order[1]].Quads, 1);
	// 127 quads fill the second chunk and 128 the third, so 3 × 128 = 384 are in use and none is
	// free.
	Lay(Ring, 127 + 128);
	ASSERT_EQ(Ring.Order.Num(), 3);
	EXPECT_EQ(Ring.TotalQuads, 384);
	// The index is kept because the next quad moves this chunk from the front of the order to its
	// end.
	const int32 Oldest = Ring.Order[0];
	Lay(Ring, 1);
	EXPECT_EQ(Ring.Order.Num(), 3);
	EXPECT_EQ(Ring.Order.Last(), Oldest) << "the oldest chunk is taken and becomes the newest";
	EXPECT_EQ(Ring.Chunks[Oldest].Quads, 1);
	EXPECT_FLOAT_EQ(Ring.Chunks[Oldest].Fade, 1.0f);
	// 384 - 128 + 1 = 257.
	EXPECT_EQ(Ring.TotalQuads, 257) << "the reused chunk's quads leave the total";
	// Its old corners are cleared: the second quad's vertices are zero.
	EXPECT_EQ(Ring.Chunks[Oldest].Positions[4], FVector::ZeroVector);
}

TEST(FxRing, TheOldestChunkFadesOverThreeSecondsOnceTheOthersHoldTheCapacity)
{
	FYelkMarkRing Ring;
	Ring.Setup(0, 128);
	Lay(Ring, 128 + 127);
	FadeFor(Ring, 1.0f);
	EXPECT_FLOAT_EQ(Ring.Chunks[Ring.Order[0]].Fade, 1.0f) << "the others hold 127 < 128: no fading";
	// This brings the second chunk to 128, which meets the capacity, so the first may now fade.
	Lay(Ring, 1);
	FadeFor(Ring, 1.5f);
	// 90 steps of 1/60 s are half of the three seconds.
	EXPECT_NEAR(Ring.Chunks[Ring.Order[0]].Fade, 0.5f, 1e-4);
	const int32 Oldest = Ring.Order[0];
	// 93 more steps make 183, a little past the 180 a full fade needs, so float rounding can't
	// leave the chunk in use.
	FadeFor(Ring, 1.55f);
	EXPECT_FALSE(Ring.Chunks[Oldest].bInUse);
	EXPECT_EQ(Ring.Order.Num(), 1);
	EXPECT_EQ(Ring.TotalQuads, 128);
	// The three steps left over must not touch this chunk: it is alone, and its 128 quads are not
	// over the capacity.
	EXPECT_FLOAT_EQ(Ring.Chunks[Ring.Order[0]].Fade, 1.0f) << "the next oldest starts at full strength";
}

TEST(FxRing, CapacityZeroFadesTheMarksOutChunkByChunk)
{
	FYelkMarkRing Ring;
	Ring.Setup(0, 300);
	Lay(Ring, 128 + 128 + 10);
	ASSERT_EQ(Ring.Order.Num(), 3);
	// Only the limit changes. The chunks stay, and their marks fade instead of vanishing at once.
	Ring.Capacity = 0; // skid marks switched off
	const struct
	{
		float After;
		int32 Chunks;
	} Steps[] = { { 2.9f, 3 }, { 0.2f, 2 }, { 2.8f, 2 }, { 0.3f, 1 }, { 3.1f, 0 } };
	for (const auto& Step : Steps)
	{
		FadeFor(Ring, Step.After);
		EXPECT_EQ(Ring.Order.Num(), Step.Chunks);
	}
	EXPECT_EQ(Ring.TotalQuads, 0);
}

TEST(FxRing, ALoneFullChunkOverASmallCapacityFadesToo)
{
	const struct
	{
		int32 Capacity;
		int32 Quads;
		bool bFades;
	} Cases[] = { { 120, 128, true }, { 120, 127, false }, { 128, 128, false }, { 300, 128, false } };
	for (const auto& Case : Cases)
	{
		FYelkMarkRing Ring;
		Ring.Setup(0, Case.Capacity);
		Lay(Ring, Case.Quads);
		// 1.5 s is half a fade, so the chunk is still in use and Order[0] is valid below.
		FadeFor(Ring, 1.5f);
		EXPECT_EQ(Ring.Chunks[Ring.Order[0]].Fade < 1.0f, Case.bFades) << Case.Capacity << " " << Case.Quads;
	}
}
