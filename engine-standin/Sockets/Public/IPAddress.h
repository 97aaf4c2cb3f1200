// FInternetAddr: one IPv4 endpoint (address and port) of the socket layer.
// Addresses are made by ISocketSubsystem::CreateInternetAddr or come with an
// address lookup, and are handed around as shared references.
#pragma once

#include "CoreMinimal.h"
#include "SocketTypes.h"

class FInternetAddr
{
public:
	FInternetAddr() = default;
	virtual ~FInternetAddr() = default;

	// The address in host byte order (127.0.0.1 is 0x7F000001).
	void SetIp(uint32 InAddr) { Ip = InAddr; }
	void GetIp(uint32& OutAddr) const { OutAddr = Ip; }
	// Dotted-quad text, optionally with ":port"; bIsValid tells whether it was
	// one (the address is unchanged when it was not).
	void SetIp(const TCHAR* InAddr, bool& bIsValid);
	void SetPort(int32 InPort) { Port = InPort; }
	int32 GetPort() const { return Port; }
	void SetAnyAddress() { Ip = 0; }
	void SetLoopbackAddress() { Ip = 0x7F000001u; }
	void SetBroadcastAddress() { Ip = 0xFFFFFFFFu; }

	// "a.b.c.d", with ":port" when bAppendPort.
	FString ToString(bool bAppendPort) const;
	// Same address and port.
	bool operator==(const FInternetAddr& Other) const { return Ip == Other.Ip && Port == Other.Port; }
	bool operator!=(const FInternetAddr& Other) const { return !(*this == Other); }
	// A usable unicast or loopback address (not the any address).
	bool IsValid() const { return Ip != 0; }
	FName GetProtocolType() const { return FName(TEXT("IPv4")); }
	uint32 GetTypeHash() const { return Ip ^ (static_cast<uint32>(Port) * 2654435761u); }
	TSharedRef<FInternetAddr> Clone() const { return MakeShared<FInternetAddr>(*this); }

private:
	uint32 Ip = 0;
	int32 Port = 0;
};
