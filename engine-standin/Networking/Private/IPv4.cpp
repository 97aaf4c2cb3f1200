/*
 * Converts IPv4 addresses and endpoints to and from text and the socket layer's FInternetAddr,
 * keeping the address in host byte order.
 */
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "SocketSubsystem.h"

const FIPv4Address FIPv4Address::Any(0u);
const FIPv4Address FIPv4Address::InternalLoopback(127, 0, 0, 1);
const FIPv4Endpoint FIPv4Endpoint::Any(FIPv4Address(0u), 0);

FString FIPv4Address::ToString() const
{
	return FString::Printf(TEXT("%u.%u.%u.%u"), (Value >> 24) & 0xFF, (Value >> 16) & 0xFF, (Value >> 8) & 0xFF, Value & 0xFF);
}

bool FIPv4Address::Parse(const FString& AddressString, FIPv4Address& OutAddress)
{
	FInternetAddr Addr;
	bool bValid = false;
	Addr.SetIp(*AddressString, bValid);
	if (!bValid || AddressString.Contains(TEXT(":")))
	{
		return false;
	}
	Addr.GetIp(OutAddress.Value);
	return true;
}

FIPv4Endpoint::FIPv4Endpoint(const FInternetAddr& InAddr)
{
	InAddr.GetIp(Address.Value);
	Port = static_cast<uint16>(InAddr.GetPort());
}

TSharedRef<FInternetAddr> FIPv4Endpoint::ToInternetAddr() const
{
	TSharedRef<FInternetAddr> Addr = ISocketSubsystem::Get()->CreateInternetAddr();
	Addr->SetIp(Address.Value);
	Addr->SetPort(Port);
	return Addr;
}

FString FIPv4Endpoint::ToString() const
{
	return FString::Printf(TEXT("%s:%d"), *Address.ToString(), static_cast<int32>(Port));
}
