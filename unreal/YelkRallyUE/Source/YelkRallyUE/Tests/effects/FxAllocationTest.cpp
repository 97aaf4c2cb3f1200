// Once the rings and pools are full a frame allocates nothing: laying marks
// into reused chunks, fading, moving, trimming, sorting and building the
// quads. The executable's operator new counts while a test asks it to.
#include "bench/FxFullFrame.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// GCC sees the replaced operator new inlined into callers and takes its
// malloc/free pairing for a mismatch; the pairing is the replacement's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace
{
	std::atomic<bool> bCounting{ false };
	std::atomic<int64> Allocations{ 0 };
}

void* operator new(std::size_t Size)
{
	if (bCounting.load(std::memory_order_relaxed))
	{
		Allocations.fetch_add(1, std::memory_order_relaxed);
	}
	if (void* P = std::malloc(Size == 0 ? 1 : Size))
	{
		return P;
	}
	throw std::bad_alloc();
}

void operator delete(void* P) noexcept
{
	std::free(P);
}

void operator delete(void* P, std::size_t) noexcept
{
	std::free(P);
}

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
