// FSocket: one socket of the platform socket subsystem, over the POSIX socket
// API. The stand-in makes IPv4 datagram sockets only; they are made by
// ISocketSubsystem::CreateSocket (or FUdpSocketBuilder) and destroyed by
// ISocketSubsystem::DestroySocket.
//
// While a datagram pipe is installed (YelkDatagramPipe.h) every SendTo goes
// through it, and every SendTo, RecvFrom and HasPendingData first lets it
// deliver what is due.
#pragma once

#include "CoreMinimal.h"
#include "IPAddress.h"
#include "SocketTypes.h"

#include <memory>

struct FYelkSocketDescriptor;

class FSocket
{
public:
	// Stand-in: takes ownership of an open descriptor.
	FSocket(ESocketType InSocketType, const FString& InDescription, int InDescriptor);
	virtual ~FSocket();
	FSocket(const FSocket&) = delete;
	FSocket& operator=(const FSocket&) = delete;

	// Closes the descriptor (datagrams still held by the pipe leave later all
	// the same). Further calls fail.
	bool Close();
	bool Bind(const FInternetAddr& Addr);
	// One datagram; BytesSent is Count when it was handed to the network.
	bool SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination);
	// One datagram into Data; a longer one is cut to BufferSize (the rest is
	// lost, as with any datagram socket). False when none is waiting on a
	// non-blocking socket, or on an error.
	bool RecvFrom(uint8* Data, int32 BufferSize, int32& BytesRead, FInternetAddr& Source,
		ESocketReceiveFlags::Type Flags = ESocketReceiveFlags::None);
	// True when a datagram is waiting; PendingDataSize is its size.
	bool HasPendingData(uint32& PendingDataSize);

	bool SetNonBlocking(bool bIsNonBlocking = true);
	bool SetReuseAddr(bool bAllowReuse = true);
	// NewSize is the size the system granted (Linux reports twice the asked size).
	bool SetReceiveBufferSize(int32 Size, int32& NewSize);
	bool SetSendBufferSize(int32 Size, int32& NewSize);

	// The bound local address and port.
	void GetAddress(FInternetAddr& OutAddr);
	int32 GetPortNo();

	ESocketType GetSocketType() const { return SocketType; }
	const FString& GetDescription() const { return Description; }

private:
	ESocketType SocketType;
	FString Description;
	// Shared with datagrams that the pipe still holds, so they can leave
	// after the socket was closed.
	std::shared_ptr<FYelkSocketDescriptor> Descriptor;

	int Fd() const;
};
