// FIPv4Endpoint: an IPv4 address with a port.
#pragma once

#include "CoreMinimal.h"
#include "IPAddress.h"
#include "Interfaces/IPv4/IPv4Address.h"

// Joins a host-order address and a port; both must match for equality.
struct FIPv4Endpoint
{
	FIPv4Address Address;
	uint16 Port = 0;

	FIPv4Endpoint() = default;
	FIPv4Endpoint(const FIPv4Address& InAddress, uint16 InPort) : Address(InAddress), Port(InPort) {}
	// Takes address and port from a socket address, the port narrowed to 16 bits.
	explicit FIPv4Endpoint(const FInternetAddr& InAddr);

	TSharedRef<FInternetAddr> ToInternetAddr() const;
	FString ToString() const;
	bool operator==(const FIPv4Endpoint& Other) const { return Address == Other.Address && Port == Other.Port; }

	static const FIPv4Endpoint Any;
};
