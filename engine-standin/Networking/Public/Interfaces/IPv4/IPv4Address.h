// FIPv4Address: an IPv4 address as one 32-bit value in host byte order.
#pragma once

#include "CoreMinimal.h"

struct FIPv4Address
{
	uint32 Value = 0;

	FIPv4Address() = default;
	explicit FIPv4Address(uint32 InValue) : Value(InValue) {}
	FIPv4Address(uint8 A, uint8 B, uint8 C, uint8 D)
		: Value((uint32(A) << 24) | (uint32(B) << 16) | (uint32(C) << 8) | uint32(D)) {}

	bool operator==(const FIPv4Address& Other) const { return Value == Other.Value; }
	bool operator!=(const FIPv4Address& Other) const { return Value != Other.Value; }
	bool IsLoopbackAddress() const { return (Value >> 24) == 127; }
	FString ToString() const;

	// Dotted-quad text; false (OutAddress unchanged) for anything else.
	static bool Parse(const FString& AddressString, FIPv4Address& OutAddress);

	static const FIPv4Address Any;
	static const FIPv4Address InternalLoopback;
};
