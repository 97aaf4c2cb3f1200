/*
 * Wraps a POSIX datagram descriptor, turning system results into bools and recording an error code
 * for most failures. Sending, receiving and polling first pump the datagram pipe, which makes
 * ordinary socket traffic the clock that releases delayed datagrams. The descriptor is
 * reference-counted between the socket and the datagrams the pipe holds, and it closes with the
 * last of them.
 */
#include "Sockets.h"
#include "SocketDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

FYelkSocketDescriptor::~FYelkSocketDescriptor()
{
	if (Fd >= 0)
	{
		::close(Fd);
	}
}

FSocket::FSocket(ESocketType InSocketType, const FString& InDescription, int InDescriptor)
	: SocketType(InSocketType)
	, Description(InDescription)
	, Descriptor(std::make_shared<FYelkSocketDescriptor>(InDescriptor))
{
}

FSocket::~FSocket()
{
	Close();
}

int FSocket::Fd() const
{
	// After Close this yields -1, which the other methods test before they make a system call.
	return Descriptor ? Descriptor->Fd : -1;
}

bool FSocket::Close()
{
	const bool bWasOpen = Descriptor != nullptr;
	// Drops only this socket's share; the system descriptor closes here unless held datagrams
	// still refer to it. A second Close finds nothing and returns false.
	Descriptor.reset();
	return bWasOpen;
}

bool FSocket::Bind(const FInternetAddr& Addr)
{
	const sockaddr_in In = YelkSocketDetail::ToSockAddr(Addr);
	if (Fd() < 0 || ::bind(Fd(), reinterpret_cast<const sockaddr*>(&In), sizeof(In)) != 0)
	{
		// With no descriptor, bind was never called and errno would be stale, so EBADF is recorded
		// instead.
		YelkSocketDetail::RecordError(Fd() < 0 ? EBADF : errno);
		return false;
	}
	return true;
}

bool FSocket::SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination)
{
	BytesSent = 0;
	// A Count of zero is allowed, even with null Data, because an empty datagram is valid in UDP.
	if (Fd() < 0 || Count < 0 || (Count > 0 && !Data))
	{
		YelkSocketDetail::RecordError(Fd() < 0 ? EBADF : EINVAL);
		return false;
	}
	YelkPipeDetail::PumpIfInstalled();
	const sockaddr_in To = YelkSocketDetail::ToSockAddr(Destination);
	// Once the pipe takes the datagram the call reports full success, even if the pipe chose to
	// lose it, just as a real network hides loss from the sender.
	if (YelkPipeDetail::Submit(Descriptor, To, Data, Count))
	{
		BytesSent = Count;
		return true;
	}
	const ssize_t Sent = ::sendto(Fd(), Data, static_cast<size_t>(Count), MSG_NOSIGNAL,
		reinterpret_cast<const sockaddr*>(&To), sizeof(To));
	if (Sent < 0)
	{
		YelkSocketDetail::RecordError(errno);
		return false;
	}
	BytesSent = static_cast<int32>(Sent);
	return true;
}

bool FSocket::RecvFrom(uint8* Data, int32 BufferSize, int32& BytesRead, FInternetAddr& Source,
	ESocketReceiveFlags::Type Flags)
{
	BytesRead = 0;
	if (Fd() < 0 || BufferSize < 0 || (BufferSize > 0 && !Data))
	{
		YelkSocketDetail::RecordError(Fd() < 0 ? EBADF : EINVAL);
		return false;
	}
	YelkPipeDetail::PumpIfInstalled();
	sockaddr_in From{};
	socklen_t FromLength = sizeof(From);
	// The engine's flag values are not the system's, so Peek is translated rather than passed
	// through.
	const int SystemFlags = (Flags & ESocketReceiveFlags::Peek) ? MSG_PEEK : 0;
	const ssize_t Received = ::recvfrom(Fd(), Data, static_cast<size_t>(BufferSize), SystemFlags,
		reinterpret_cast<sockaddr*>(&From), &FromLength);
	if (Received < 0)
	{
		YelkSocketDetail::RecordError(errno);
		return false;
	}
	BytesRead = static_cast<int32>(Received);
	YelkSocketDetail::FromSockAddr(From, Source);
	return true;
}

bool FSocket::HasPendingData(uint32& PendingDataSize)
{
	PendingDataSize = 0;
	if (Fd() < 0)
	{
		return false;
	}
	YelkPipeDetail::PumpIfInstalled();
	// A zero-length peek tells whether a datagram waits without taking it;
	// FIONREAD then gives its size.
	uint8 Probe = 0;
	// MSG_DONTWAIT keeps this poll from blocking on a socket left in blocking mode. Failures here
	// are not recorded, so the last error code stays as it was.
	if (::recv(Fd(), &Probe, 0, MSG_PEEK | MSG_DONTWAIT) < 0)
	{
		return false;
	}
	int Size = 0;
	// An empty datagram reports size 0, so the caller gets true with PendingDataSize 0; the return
	// value, not the size, tells whether something waits.
	if (::ioctl(Fd(), FIONREAD, &Size) == 0 && Size > 0)
	{
		PendingDataSize = static_cast<uint32>(Size);
	}
	return true;
}

bool FSocket::SetNonBlocking(bool bIsNonBlocking)
{
	// The current flags are read first because F_SETFL replaces the whole set; only O_NONBLOCK may
	// change.
	const int Current = Fd() < 0 ? -1 : ::fcntl(Fd(), F_GETFL, 0);
	if (Current < 0)
	{
		YelkSocketDetail::RecordError(Fd() < 0 ? EBADF : errno);
		return false;
	}
	const int Wanted = bIsNonBlocking ? (Current | O_NONBLOCK) : (Current & ~O_NONBLOCK);
	return ::fcntl(Fd(), F_SETFL, Wanted) == 0;
}

bool FSocket::SetReuseAddr(bool bAllowReuse)
{
	const int Value = bAllowReuse ? 1 : 0;
	return Fd() >= 0 && ::setsockopt(Fd(), SOL_SOCKET, SO_REUSEADDR, &Value, sizeof(Value)) == 0;
}

namespace
{
	bool SetBuffer(int Fd, int Option, int32 Size, int32& NewSize)
	{
		NewSize = 0;
		if (Fd < 0 || ::setsockopt(Fd, SOL_SOCKET, Option, &Size, sizeof(Size)) != 0)
		{
			return false;
		}
		int Granted = 0;
		// The size is read back because the system may adjust the request; if reading fails,
		// NewSize is 0 although the call still returns true.
		socklen_t Length = sizeof(Granted);
		::getsockopt(Fd, SOL_SOCKET, Option, &Granted, &Length);
		NewSize = Granted;
		return true;
	}
}

bool FSocket::SetReceiveBufferSize(int32 Size, int32& NewSize)
{
	return SetBuffer(Fd(), SO_RCVBUF, Size, NewSize);
}

bool FSocket::SetSendBufferSize(int32 Size, int32& NewSize)
{
	return SetBuffer(Fd(), SO_SNDBUF, Size, NewSize);
}

void FSocket::GetAddress(FInternetAddr& OutAddr)
{
	sockaddr_in Local{};
	socklen_t Length = sizeof(Local);
	if (Fd() >= 0 && ::getsockname(Fd(), reinterpret_cast<sockaddr*>(&Local), &Length) == 0)
	{
		YelkSocketDetail::FromSockAddr(Local, OutAddr);
	}
	else
	{
		OutAddr.SetAnyAddress();
		OutAddr.SetPort(0);
	}
}

int32 FSocket::GetPortNo()
{
	FInternetAddr Local;
	GetAddress(Local);
	return Local.GetPort();
}
