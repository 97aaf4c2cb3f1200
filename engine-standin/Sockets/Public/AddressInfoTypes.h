// The result of an address lookup (ISocketSubsystem::GetAddressInfo).
#pragma once

#include "CoreMinimal.h"
#include "IPAddress.h"
#include "SocketTypes.h"

enum class EAddressInfoFlags : uint16
{
	Default = 0,
	// The host must be an address text; no name service is asked.
	NoResolveHost = 1 << 0,
	OnlyUsableAddresses = 1 << 1,
	AllResults = 1 << 2,
};

struct FAddressInfoResultData
{
	explicit FAddressInfoResultData(TSharedRef<FInternetAddr> InAddress)
		: Address(MoveTemp(InAddress)) {}

	TSharedRef<FInternetAddr> Address;
	ESocketProtocolFamily AddressProtocol = ESocketProtocolFamily::IPv4;
	ESocketType SocketConfiguration = SOCKTYPE_Datagram;
};

struct FAddressInfoResult
{
	FAddressInfoResult(const TCHAR* InHostName, const TCHAR* InServiceName)
		: QueryHostName(InHostName), QueryServiceName(InServiceName) {}

	FString QueryHostName;
	FString QueryServiceName;
	// SE_NO_ERROR with at least one result, otherwise the reason.
	ESocketErrors ReturnCode = SE_NO_ERROR;
	TArray<FAddressInfoResultData> Results;
};
