// The test executable's own global operator new, counting allocations while
// a test asks it to (`YelkCountingNew::bCounting`). Include it in exactly one
// source of an executable: it replaces operator new and delete for the whole
// program.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC sees the replaced operator new inlined into callers and takes its
// malloc/free pairing for a mismatch; the pairing is the replacement's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace YelkCountingNew
{
	inline std::atomic<bool> bCounting{ false };
	inline std::atomic<std::int64_t> Allocations{ 0 };
}

void* operator new(std::size_t Size)
{
	if (YelkCountingNew::bCounting.load(std::memory_order_relaxed))
	{
		YelkCountingNew::Allocations.fetch_add(1, std::memory_order_relaxed);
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
