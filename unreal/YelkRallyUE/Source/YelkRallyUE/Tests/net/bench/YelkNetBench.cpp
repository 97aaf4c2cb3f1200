// Benchmarks of the online transport on the loopback interface: complete
// handshakes per second against the test peer, and the throughput of data
// packets (packets and bytes per second) from one session to another over a
// UDP socket pair, with the in-memory cost of sealing and opening beside it.
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"
#include "Net/YelkSecureUdpConnection.h"
#include "YelkTestPeer.h"

#include "Common/UdpSocketBuilder.h"
#include "HAL/PlatformTime.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <benchmark/benchmark.h>

namespace
{
	int64 NowMs()
	{
		return static_cast<int64>(FPlatformTime::Seconds() * 1000.0);
	}

	FSocket* LoopbackSocket()
	{
		return FUdpSocketBuilder(TEXT("YelkNetBench")).AsNonBlocking().BoundToAddress(FIPv4Address(127, 0, 0, 1))
			.WithReceiveBufferSize(8 << 20).WithSendBufferSize(8 << 20).Build();
	}

	TSharedRef<FInternetAddr> LoopbackAddr(int32 Port)
	{
		TSharedRef<FInternetAddr> Addr = ISocketSubsystem::Get()->CreateInternetAddr();
		Addr->SetLoopbackAddress();
		Addr->SetPort(Port);
		return Addr;
	}

	void SendAll(FSocket& Socket, const YelkNet::FOutbox& Outbox, const FInternetAddr& To)
	{
		for (const TArray<uint8>& Datagram : Outbox)
		{
			int32 Sent = 0;
			Socket.SendTo(Datagram.GetData(), Datagram.Num(), Sent, To);
		}
	}

	// Mirrored keys: what one session seals, the other opens.
	void PrimePair(SecureUdpSession& Sender, SecureUdpSession& Receiver)
	{
		uint8 KeyA[32];
		uint8 KeyB[32];
		for (int32 Index = 0; Index < 32; ++Index)
		{
			KeyA[Index] = static_cast<uint8>(Index * 7 + 1);
			KeyB[Index] = static_cast<uint8>(Index * 13 + 5);
		}
		Sender.Prime(77, KeyA, KeyB, NowMs());
		Receiver.Prime(77, KeyB, KeyA, NowMs());
	}

	TArray<uint8> FullPayload()
	{
		// One unreliable frame of the largest size: 1141 payload bytes, 1170 on the wire.
		TArray<uint8> Payload;
		YelkNet::AppendU8(Payload, YelkNet::FrameUnreliable);
		YelkNet::AppendU16(Payload, YelkNet::MaxFragmentData);
		Payload.SetNum(3 + YelkNet::MaxFragmentData);
		return Payload;
	}
}

// Client hello, retry, hello with cookie, server hello, keys: one iteration
// is one complete handshake with a fresh token and key pair.
static void BM_HandshakeLoopback(benchmark::State& State)
{
	FYelkTestPeer Peer{ FYelkTestPeerOptions() };
	FSocket* Socket = LoopbackSocket();
	const TSharedRef<FInternetAddr> PeerAddr = LoopbackAddr(Peer.GetPort());
	uint8 Buffer[2048];
	int64 Failed = 0;
	for (auto _ : State)
	{
		SecureUdpConnection Connection;
		Connection.Begin(NowMs());
		for (int32 Round = 0; Round < 1000 && Connection.State != HandshakeState::Established; ++Round)
		{
			YelkNet::FOutbox Outbox;
			Connection.Tick(NowMs(), Outbox);
			SendAll(*Socket, Outbox, *PeerAddr);
			Peer.Tick(NowMs());
			FInternetAddr From;
			int32 Length = 0;
			while (Socket->RecvFrom(Buffer, sizeof(Buffer), Length, From))
			{
				Connection.Receive(Buffer, Length, NowMs());
			}
		}
		Failed += Connection.State == HandshakeState::Established ? 0 : 1;
	}
	State.SetItemsProcessed(State.iterations());
	State.counters["failed"] = static_cast<double>(Failed);
	ISocketSubsystem::Get()->DestroySocket(Socket);
}
BENCHMARK(BM_HandshakeLoopback)->Unit(benchmark::kMicrosecond);

// Sealed by one session, sent over UDP, received and opened by another.
static void BM_DataPacketsLoopback(benchmark::State& State)
{
	SecureUdpSession Sender;
	SecureUdpSession Receiver;
	PrimePair(Sender, Receiver);
	FSocket* From = LoopbackSocket();
	FSocket* To = LoopbackSocket();
	const TSharedRef<FInternetAddr> ToAddr = LoopbackAddr(To->GetPortNo());
	const TArray<uint8> Payload = FullPayload();
	uint8 Buffer[2048];
	int64 Accepted = 0;
	int64 Bytes = 0;
	constexpr int32 Burst = 32;
	for (auto _ : State)
	{
		YelkNet::FOutbox Outbox;
		for (int32 Index = 0; Index < Burst; ++Index)
		{
			Sender.SealAndQueue(Payload, Outbox);
		}
		SendAll(*From, Outbox, *ToAddr);
		FInternetAddr Source;
		int32 Length = 0;
		for (int32 Index = 0; Index < Burst && To->RecvFrom(Buffer, sizeof(Buffer), Length, Source); ++Index)
		{
			Accepted += Receiver.ReceivePacket(Buffer, Length, NowMs()) ? 1 : 0;
			Bytes += Length;
		}
		Receiver.Incoming.clear();
	}
	State.SetItemsProcessed(Accepted);
	State.SetBytesProcessed(Bytes);
	State.counters["lost"] = static_cast<double>(State.iterations() * Burst - Accepted);
	ISocketSubsystem::Get()->DestroySocket(From);
	ISocketSubsystem::Get()->DestroySocket(To);
}
BENCHMARK(BM_DataPacketsLoopback)->Unit(benchmark::kMicrosecond);

// The same packets without the sockets: the cost of the AEAD and the checks.
static void BM_DataPacketsInMemory(benchmark::State& State)
{
	SecureUdpSession Sender;
	SecureUdpSession Receiver;
	PrimePair(Sender, Receiver);
	const TArray<uint8> Payload = FullPayload();
	int64 Bytes = 0;
	for (auto _ : State)
	{
		YelkNet::FOutbox Outbox;
		Sender.SealAndQueue(Payload, Outbox);
		benchmark::DoNotOptimize(Receiver.ReceivePacket(Outbox[0].GetData(), Outbox[0].Num(), 0));
		Bytes += Outbox[0].Num();
		Receiver.Incoming.clear();
	}
	State.SetItemsProcessed(State.iterations());
	State.SetBytesProcessed(Bytes);
}
BENCHMARK(BM_DataPacketsInMemory);
