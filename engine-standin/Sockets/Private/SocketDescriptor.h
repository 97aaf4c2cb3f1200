// The descriptor behind an FSocket, and the address conversions of the
// stand-in's socket layer.
#pragma once

#include "IPAddress.h"

#include <memory>
#include <netinet/in.h>

struct FYelkSocketDescriptor
{
	explicit FYelkSocketDescriptor(int InFd) : Fd(InFd) {}
	~FYelkSocketDescriptor();
	FYelkSocketDescriptor(const FYelkSocketDescriptor&) = delete;
	FYelkSocketDescriptor& operator=(const FYelkSocketDescriptor&) = delete;

	int Fd;
};

namespace YelkSocketDetail
{
	sockaddr_in ToSockAddr(const FInternetAddr& Addr);
	void FromSockAddr(const sockaddr_in& In, FInternetAddr& Out);
	// Remembers errno of the failed call for GetLastErrorCode.
	void RecordError(int ErrorNumber);
}

namespace YelkPipeDetail
{
	// True when the pipe is installed and took the datagram (it leaves later,
	// twice, or never).
	bool Submit(const std::shared_ptr<FYelkSocketDescriptor>& From, const sockaddr_in& To, const uint8* Data, int32 Count);
	// Lets an installed pipe send what is due.
	void PumpIfInstalled();
}
