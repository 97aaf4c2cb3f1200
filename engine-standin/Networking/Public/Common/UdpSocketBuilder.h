// FUdpSocketBuilder: makes a UDP socket of the platform socket subsystem in
// one expression:
//
//   FSocket* Socket = FUdpSocketBuilder(TEXT("Name")).AsNonBlocking()
//       .BoundToAddress(FIPv4Address(127, 0, 0, 1)).WithReceiveBufferSize(N).Build();
//
// A socket is always bound: to the given address and port, by default to any
// address and any free port. Build returns null when any step fails.
#pragma once

#include "CoreMinimal.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

class FSocket;

class FUdpSocketBuilder
{
public:
	explicit FUdpSocketBuilder(const FString& InDescription) : Description(InDescription) {}

	FUdpSocketBuilder& AsBlocking() { bBlocking = true; return *this; }
	FUdpSocketBuilder& AsNonBlocking() { bBlocking = false; return *this; }
	FUdpSocketBuilder& AsReusable() { bReusable = true; return *this; }
	FUdpSocketBuilder& BoundToAddress(const FIPv4Address& InAddress) { BoundEndpoint.Address = InAddress; return *this; }
	FUdpSocketBuilder& BoundToEndpoint(const FIPv4Endpoint& InEndpoint) { BoundEndpoint = InEndpoint; return *this; }
	FUdpSocketBuilder& BoundToPort(int32 InPort) { BoundEndpoint.Port = static_cast<uint16>(InPort); return *this; }
	FUdpSocketBuilder& WithReceiveBufferSize(int32 SizeInBytes) { ReceiveBufferSize = SizeInBytes; return *this; }
	FUdpSocketBuilder& WithSendBufferSize(int32 SizeInBytes) { SendBufferSize = SizeInBytes; return *this; }

	FSocket* Build() const;
	operator FSocket*() const { return Build(); }

private:
	FString Description;
	bool bBlocking = false;
	bool bReusable = false;
	FIPv4Endpoint BoundEndpoint;
	int32 ReceiveBufferSize = 0;
	int32 SendBufferSize = 0;
};
