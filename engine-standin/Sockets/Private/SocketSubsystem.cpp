/*
 * Creates and destroys datagram sockets, resolves host names, and translates between the engine's
 * types and those of the POSIX API. Socket calls leave their errno in a per-thread slot through
 * RecordError, and GetLastErrorCode maps it to an engine code only when asked. Lookups bypass that
 * slot and return their error inside the result.
 */
#include "SocketSubsystem.h"
#include "SocketDescriptor.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <sys/socket.h>

namespace
{
	// Successful calls don't reset this, so it means something only right after a call that
	// reported failure. Being per thread, it can't be overwritten by another thread's failure.
	thread_local int LastErrorNumber = 0;

	ESocketErrors FromErrno(int ErrorNumber)
	{
		switch (ErrorNumber)
		{
		case 0: return SE_NO_ERROR;
		case EINTR: return SE_EINTR;
		case EACCES: return SE_EACCES;
		case EINVAL: return SE_EINVAL;
		case EAGAIN: return SE_EWOULDBLOCK;
		case EMSGSIZE: return SE_EMSGSIZE;
		case EAFNOSUPPORT: return SE_EAFNOSUPPORT;
		case EADDRINUSE: return SE_EADDRINUSE;
		case EADDRNOTAVAIL: return SE_EADDRNOTAVAIL;
		case ENETUNREACH: return SE_ENETUNREACH;
		case ENOBUFS: return SE_ENOBUFS;
		case ECONNREFUSED: return SE_ECONNREFUSED;
		case EBADF: return SE_EBADF;
		// An errno without a case of its own is reported as SE_EINVAL.
		default: return SE_EINVAL;
		}
	}

	// Lookup codes are a separate number space from errno, so they must not go through FromErrno.
	ESocketErrors FromLookupError(int Code)
	{
		switch (Code)
		{
		case EAI_NONAME: return SE_HOST_NOT_FOUND;
		case EAI_AGAIN: return SE_TRY_AGAIN;
		case EAI_FAIL: return SE_NO_RECOVERY;
		case EAI_FAMILY: return SE_EAFNOSUPPORT;
#ifdef EAI_NODATA
		case EAI_NODATA: return SE_NO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
		case EAI_ADDRFAMILY: return SE_NO_DATA;
#endif
		default: return SE_HOST_NOT_FOUND;
		}
	}
}

sockaddr_in YelkSocketDetail::ToSockAddr(const FInternetAddr& Addr)
{
	sockaddr_in Out{};
	Out.sin_family = AF_INET;
	uint32 Ip = 0;
	Addr.GetIp(Ip);
	// FInternetAddr keeps host byte order while sockaddr_in needs network order; FromSockAddr
	// makes the opposite swap, so a round trip preserves the endpoint.
	Out.sin_addr.s_addr = htonl(Ip);
	// Only the low 16 bits of the port survive, so callers must keep it within 0 to 65535.
	Out.sin_port = htons(static_cast<uint16>(Addr.GetPort()));
	return Out;
}

void YelkSocketDetail::FromSockAddr(const sockaddr_in& In, FInternetAddr& Out)
{
	Out.SetIp(ntohl(In.sin_addr.s_addr));
	Out.SetPort(ntohs(In.sin_port));
}

void YelkSocketDetail::RecordError(int ErrorNumber)
{
	LastErrorNumber = ErrorNumber;
}

ISocketSubsystem* ISocketSubsystem::Get(const FName& SubsystemName)
{
	// The name is ignored: every caller shares this one instance, created on first use and not to
	// be deleted.
	static ISocketSubsystem Instance;
	return &Instance;
}

FAddressInfoResult ISocketSubsystem::GetAddressInfo(const TCHAR* HostName, const TCHAR* ServiceName,
	EAddressInfoFlags QueryFlags, const FName ProtocolTypeName, ESocketType SocketType)
{
	FAddressInfoResult Result(HostName, ServiceName);
	// A missing or empty host is answered here without asking the resolver.
	if (!HostName || !*HostName)
	{
		Result.ReturnCode = SE_HOST_NOT_FOUND;
		return Result;
	}
	addrinfo Hints{};
	Hints.ai_family = AF_INET;
	// Naming a socket type keeps the resolver from listing each address once per type. Anything
	// but streaming, including SOCKTYPE_Unknown, asks for datagram.
	Hints.ai_socktype = SocketType == SOCKTYPE_Streaming ? SOCK_STREAM : SOCK_DGRAM;
	if ((static_cast<uint16>(QueryFlags) & static_cast<uint16>(EAddressInfoFlags::NoResolveHost)) != 0)
	{
		Hints.ai_flags |= AI_NUMERICHOST;
	}
	const std::string Host = FString(HostName).ToUtf8();
	const std::string Service = ServiceName ? FString(ServiceName).ToUtf8() : std::string();
	addrinfo* List = nullptr;
	// An empty service is passed as null, which leaves the port of each result at 0.
	const int Code = ::getaddrinfo(Host.c_str(), Service.empty() ? nullptr : Service.c_str(), &Hints, &List);
	if (Code != 0)
	{
		Result.ReturnCode = FromLookupError(Code);
		return Result;
	}
	for (const addrinfo* Entry = List; Entry; Entry = Entry->ai_next)
	{
		// The cast below reads a whole sockaddr_in, so entries of another family or a shorter
		// length are skipped first.
		if (Entry->ai_family != AF_INET || Entry->ai_addrlen < sizeof(sockaddr_in))
		{
			continue;
		}
		TSharedRef<FInternetAddr> Address = CreateInternetAddr();
		YelkSocketDetail::FromSockAddr(*reinterpret_cast<const sockaddr_in*>(Entry->ai_addr), *Address);
		bool bRepeat = false;
		for (const FAddressInfoResultData& Seen : Result.Results)
		{
			// Equality covers address and port. The scan is quadratic, which is fine for the short
			// lists a resolver returns, and it keeps their order.
			bRepeat = bRepeat || *Seen.Address == *Address;
		}
		if (!bRepeat)
		{
			Result.Results.Add(FAddressInfoResultData(Address));
		}
	}
	::freeaddrinfo(List);
	// The lookup can succeed and still leave no usable entry; SE_NO_DATA keeps the promise that
	// SE_NO_ERROR comes with at least one result.
	Result.ReturnCode = Result.Results.IsEmpty() ? SE_NO_DATA : SE_NO_ERROR;
	return Result;
}

TSharedRef<FInternetAddr> ISocketSubsystem::CreateInternetAddr()
{
	return MakeShared<FInternetAddr>();
}

FSocket* ISocketSubsystem::CreateSocket(const FName& SocketType, const FString& SocketDescription, const FName& ProtocolName)
{
	if (SocketType != NAME_DGram)
	{
		YelkSocketDetail::RecordError(EAFNOSUPPORT);
		return nullptr;
	}
	// SOCK_CLOEXEC keeps the descriptor from leaking into programs this process starts.
	const int Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (Fd < 0)
	{
		YelkSocketDetail::RecordError(errno);
		return nullptr;
	}
	// The caller owns the socket and hands it back through DestroySocket; the descriptor now
	// belongs to the FSocket.
	return new FSocket(SOCKTYPE_Datagram, SocketDescription, Fd);
}

void ISocketSubsystem::DestroySocket(FSocket* Socket)
{
	// Deleting runs Close, so an open socket needs no separate call, and null is harmless.
	delete Socket;
}

ESocketErrors ISocketSubsystem::GetLastErrorCode()
{
	return FromErrno(LastErrorNumber);
}

const TCHAR* ISocketSubsystem::GetSocketError(ESocketErrors Code)
{
	// The placeholder is resolved to this thread's last error before the switch. Codes without
	// their own case share the SE_EINVAL text.
	if (Code == SE_GET_LAST_ERROR_CODE)
	{
		Code = GetLastErrorCode();
	}
	switch (Code)
	{
	case SE_NO_ERROR: return TEXT("SE_NO_ERROR");
	case SE_EWOULDBLOCK: return TEXT("SE_EWOULDBLOCK");
	case SE_EADDRINUSE: return TEXT("SE_EADDRINUSE");
	case SE_HOST_NOT_FOUND: return TEXT("SE_HOST_NOT_FOUND");
	case SE_TRY_AGAIN: return TEXT("SE_TRY_AGAIN");
	case SE_NO_DATA: return TEXT("SE_NO_DATA");
	case SE_EBADF: return TEXT("SE_EBADF");
	default: return TEXT("SE_EINVAL");
	}
}
