/*
 * Turns the builder's settings into a bound UDP socket, or null.
 */
#include "Common/UdpSocketBuilder.h"
#include "SocketSubsystem.h"

FSocket* FUdpSocketBuilder::Build() const
{
	ISocketSubsystem* Subsystem = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	FSocket* Socket = Subsystem->CreateSocket(NAME_DGram, Description);
	if (!Socket)
	{
		return nullptr;
	}
	int32 Granted = 0;
	// The chain stops at the first failure. Address reuse has to be set before Bind to affect it;
	// sizes of 0 or less leave the buffers alone.
	const bool bOk = (!bReusable || Socket->SetReuseAddr(true))
		&& Socket->SetNonBlocking(!bBlocking)
		&& (ReceiveBufferSize <= 0 || Socket->SetReceiveBufferSize(ReceiveBufferSize, Granted))
		&& (SendBufferSize <= 0 || Socket->SetSendBufferSize(SendBufferSize, Granted))
		&& Socket->Bind(*BoundEndpoint.ToInternetAddr());
	if (!bOk)
	{
		Subsystem->DestroySocket(Socket);
		return nullptr;
	}
	return Socket;
}
