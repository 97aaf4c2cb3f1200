// Small template helpers: MoveTemp, Forward, Swap, Exchange, array counts.
#pragma once

#include "CoreTypes.h"

#include <cstddef>
#include <type_traits>
#include <utility>

template <typename T>
constexpr std::remove_reference_t<T>&& MoveTemp(T&& Value) noexcept
{
	// A const value cannot be moved from: the cast would compile, and overload resolution would
	// then quietly pick the copy constructor.
	static_assert(!std::is_const_v<std::remove_reference_t<T>>, "MoveTemp of a const value copies it");
	return static_cast<std::remove_reference_t<T>&&>(Value);
}

// Accepts const values as well; for those the result usually ends in a copy.
template <typename T>
constexpr std::remove_reference_t<T>&& MoveTempIfPossible(T&& Value) noexcept
{
	return static_cast<std::remove_reference_t<T>&&>(Value);
}

// T cannot be deduced from this parameter, so callers must write Forward<T>(Value).
template <typename T>
constexpr T&& Forward(std::remove_reference_t<T>& Value) noexcept
{
	return static_cast<T&&>(Value);
}

template <typename T>
T CopyTemp(const T& Value)
{
	return Value;
}

template <typename T>
void Swap(T& A, T& B)
{
	std::swap(A, B);
}

template <typename T, typename U = T>
T Exchange(T& Target, U&& NewValue)
{
	return std::exchange(Target, std::forward<U>(NewValue));
}

// Binds to real arrays only, so passing a pointer fails to compile instead of giving a wrong
// count.
template <typename T, std::size_t N>
constexpr int32 YelkArrayCount(const T (&)[N])
{
	return static_cast<int32>(N);
}

#define UE_ARRAY_COUNT(Array) YelkArrayCount(Array)
#define ARRAY_COUNT(Array) YelkArrayCount(Array)
