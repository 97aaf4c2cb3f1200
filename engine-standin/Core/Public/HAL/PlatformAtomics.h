// FPlatformAtomics: sequentially consistent read-modify-write operations on
// 32- and 64-bit integers shared between threads. Each returns the value
// before the operation (Increment and Decrement the value after it).
#pragma once

#include "CoreTypes.h"

#include <atomic>
#include <type_traits>

struct FPlatformAtomics
{
	template <typename T>
	static T InterlockedIncrement(volatile T* Value)
	{
		return Ref(Value).fetch_add(1) + 1;
	}
	template <typename T>
	static T InterlockedDecrement(volatile T* Value)
	{
		return Ref(Value).fetch_sub(1) - 1;
	}
	template <typename T>
	static T InterlockedAdd(volatile T* Value, T Amount)
	{
		return Ref(Value).fetch_add(Amount);
	}
	template <typename T>
	static T InterlockedExchange(volatile T* Value, T Exchange)
	{
		return Ref(Value).exchange(Exchange);
	}
	// Stores Exchange when the value equals Comparand; returns the value found.
	template <typename T>
	static T InterlockedCompareExchange(volatile T* Dest, T Exchange, T Comparand)
	{
		T Expected = Comparand;
		Ref(Dest).compare_exchange_strong(Expected, Exchange);
		return Expected;
	}
	template <typename T>
	static T AtomicRead(volatile const T* Src)
	{
		return std::atomic_ref<T>(*const_cast<T*>(Src)).load();
	}
	template <typename T>
	static void AtomicStore(volatile T* Src, T Value)
	{
		Ref(Src).store(Value);
	}

private:
	template <typename T>
	static std::atomic_ref<T> Ref(volatile T* Value)
	{
		static_assert(std::is_integral_v<T> && (sizeof(T) == 4 || sizeof(T) == 8), "32- or 64-bit integers");
		return std::atomic_ref<T>(*const_cast<T*>(Value));
	}
};
