// GetTypeHash for the key types of TMap and TSet. FString and FName hash
// without regard to ASCII case, matching their ==.
#pragma once

#include "CoreTypes.h"

#include <type_traits>

inline uint32 HashCombine(uint32 A, uint32 C)
{
	// Mixes two hashes; the order of the arguments matters.
	return A ^ (C + 0x9e3779b9u + (A << 6) + (A >> 2));
}

template <typename T>
inline std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, uint32> GetTypeHash(T Value)
{
	const uint64 Bits = static_cast<uint64>(Value);
	return static_cast<uint32>(Bits) ^ static_cast<uint32>(Bits >> 32) * 23u;
}

inline uint32 GetTypeHash(const void* Pointer)
{
	const UPTRINT Bits = reinterpret_cast<UPTRINT>(Pointer) >> 4;
	return static_cast<uint32>(Bits) ^ static_cast<uint32>(static_cast<uint64>(Bits) >> 32);
}

template <typename T>
inline uint32 GetTypeHash(T* Pointer)
{
	return GetTypeHash(static_cast<const void*>(Pointer));
}

inline uint32 GetTypeHash(float Value)
{
	if (Value == 0.0f)
	{
		return 0; // +0 and -0 are equal keys
	}
	uint32 Bits = 0;
	static_assert(sizeof(Bits) == sizeof(Value));
	__builtin_memcpy(&Bits, &Value, sizeof(Bits));
	return Bits;
}

inline uint32 GetTypeHash(double Value)
{
	if (Value == 0.0)
	{
		return 0;
	}
	uint64 Bits = 0;
	__builtin_memcpy(&Bits, &Value, sizeof(Bits));
	return static_cast<uint32>(Bits) ^ static_cast<uint32>(Bits >> 32);
}
