// ISocketSubsystem: the platform's socket layer: address lookup, addresses
// and sockets. The stand-in has one subsystem, over the POSIX socket API,
// and speaks IPv4 only.
#pragma once

#include "CoreMinimal.h"
#include "AddressInfoTypes.h"
#include "IPAddress.h"
#include "SocketTypes.h"
#include "Sockets.h"

// The name of the platform's own socket subsystem.
#define PLATFORM_SOCKETSUBSYSTEM FName()

// Socket type names of CreateSocket.
inline const FName NAME_DGram(TEXT("DGram"));
inline const FName NAME_Stream(TEXT("Stream"));

class ISocketSubsystem
{
public:
	// The platform subsystem (any name gives it).
	static ISocketSubsystem* Get(const FName& SubsystemName = FName());

	// Looks HostName up (a name or an address text) for ServiceName (a port
	// number text): IPv4 results of the asked socket type, in the order the
	// resolver gave them, without repeats. ReturnCode is SE_HOST_NOT_FOUND (or
	// another error) when there is none.
	FAddressInfoResult GetAddressInfo(const TCHAR* HostName, const TCHAR* ServiceName = nullptr,
		EAddressInfoFlags QueryFlags = EAddressInfoFlags::Default, const FName ProtocolTypeName = FName(),
		ESocketType SocketType = SOCKTYPE_Unknown);

	// The any address with port 0.
	TSharedRef<FInternetAddr> CreateInternetAddr();
	// A new unbound socket of type NAME_DGram; null for other types or when the
	// system refuses.
	FSocket* CreateSocket(const FName& SocketType, const FString& SocketDescription,
		const FName& ProtocolName = FName());
	void DestroySocket(FSocket* Socket);

	// The error of the last failed socket call on this thread.
	ESocketErrors GetLastErrorCode();
	const TCHAR* GetSocketError(ESocketErrors Code = SE_GET_LAST_ERROR_CODE);
};
