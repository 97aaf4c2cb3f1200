// Once the rings and pools are full a frame allocates nothing: laying marks
// into reused chunks, fading, moving, trimming, sorting and building the
// quads. The executable's operator new counts while a test asks it to.
#include "bench/FxFullFrame.h"
#include "../Common/YelkCountingNew.h"

#include <gtest/gtest.h>

using YelkCountingNew::Allocations;
using YelkCountingNew::bCounting;

TEST(FxAllocation, AFrameAtTheCapsAllocatesNothing)
{
	FYelkFxFullFrame Fx;
	Fx.Setup();
	ASSERT_EQ(Fx.Marks.Order.Num(), Fx.Marks.NumChunks());
	ASSERT_GT(Fx.Marks.TotalQuads, 6000);
	ASSERT_EQ(Fx.Particles.Num(), FYelkFxFullFrame::PuffLimit);
	Fx.Frame(); // the quads' buffers reach their size
	Allocations = 0;
	bCounting = true;
	double Sum = 0.0;
	for (int32 I = 0; I < 240; ++I)
	{
		Sum += Fx.Frame();
	}
	bCounting = false;
	EXPECT_EQ(Allocations.load(), 0);
	EXPECT_TRUE(Sum == Sum);
	EXPECT_LE(Fx.Marks.TotalQuads, 48 * 128);
	EXPECT_LT(Fx.Marks.Order.Num(), Fx.Marks.NumChunks() + 1);
}
