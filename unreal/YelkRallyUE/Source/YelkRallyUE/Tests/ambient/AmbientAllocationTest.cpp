// Once its meshes exist, an ambient tick with everything flying costs no
// allocation: the cloth, the flock, the circling birds, the bats, the banner
// and the balloons reuse their buffers and update their sections in place.
// The executable's operator new counts while a test asks it to.
#include "AmbientFixture.h"

#include <atomic>
#include <cstdlib>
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

TEST_F(AmbientTest, ATickWithEverythingFlyingAllocatesNothing)
{
	AYelkAmbient* A = Boot(TEXT("-YelkAmbientDemo YelkAmbient=1"), 0.3f);
	RunSeconds(1.2, 1.0f / 60.0f);
	for (int32 I = 0; I < 10; ++I)
	{
		A->Tick(1.0f / 60.0f);
	}
	ASSERT_TRUE(A->bPlaneActive);
	ASSERT_TRUE(A->bFlockActive);
	ASSERT_EQ(A->Bats.Num(), 5);
	ASSERT_EQ(VisibleBalloons(), 7);
	Allocations = 0;
	bCounting = true;
	for (int32 I = 0; I < 60; ++I)
	{
		A->Tick(1.0f / 60.0f);
	}
	bCounting = false;
	EXPECT_EQ(Allocations.load(), 0);
}
