// Types shared by the socket subsystem, its sockets and addresses.
#pragma once

#include "CoreTypes.h"

enum ESocketType
{
	SOCKTYPE_Unknown,
	SOCKTYPE_Datagram,
	SOCKTYPE_Streaming,
};

namespace ESocketReceiveFlags
{
	enum Type
	{
		None = 0,
		// Leaves the datagram in the queue.
		Peek = 2,
	};
}

enum class ESocketProtocolFamily : uint8
{
	None,
	IPv4,
	IPv6,
};

// The error codes the stand-in reports (a subset of the engine's).
enum ESocketErrors
{
	SE_NO_ERROR,
	SE_EINTR,
	SE_EACCES,
	SE_EINVAL,
	SE_EWOULDBLOCK,
	SE_EMSGSIZE,
	SE_EAFNOSUPPORT,
	SE_EADDRINUSE,
	SE_EADDRNOTAVAIL,
	SE_ENETUNREACH,
	SE_ENOBUFS,
	SE_ECONNREFUSED,
	SE_HOST_NOT_FOUND,
	SE_TRY_AGAIN,
	SE_NO_RECOVERY,
	SE_NO_DATA,
	SE_EBADF,
	SE_UDP_ERR_PORT_UNREACH,
	SE_GET_LAST_ERROR_CODE,
};
