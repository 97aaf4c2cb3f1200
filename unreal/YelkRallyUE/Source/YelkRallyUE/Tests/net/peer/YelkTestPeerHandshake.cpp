// The test peer's socket loop and the server side of the handshake.
#include "YelkTestPeer.h"
#include "YelkPeerCrypto.h"
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"

#include "Common/UdpSocketBuilder.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <cstring>

using namespace YelkNet;

FYelkTestPeerOptions::FYelkTestPeerOptions()
{
	// Options are built before any peer exists, so this depends on Random starting libsodium
	// itself.
	YelkPeerCrypto::Random(IdentitySeed, sizeof(IdentitySeed));
}

FYelkTestPeer::FYelkTestPeer(const FYelkTestPeerOptions& InOptions, int32 InPort)
	: Options(InOptions)
{
	YelkPeerCrypto::Init();
	// The public key follows from the seed, so a test that sets the same IdentitySeed in two peers
	// gets the same server identity.
	YelkPeerCrypto::Ed25519Public(Options.IdentitySeed, IdentityKey);
	YelkPeerCrypto::Random(CookieSecret, sizeof(CookieSecret));
	// The socket must not block, because Tick reads until nothing is left. If Build fails, Socket
	// stays null, the port is 0 and Tick does nothing.
	Socket = FUdpSocketBuilder(TEXT("YelkTestPeer")).AsNonBlocking().AsReusable()
		.BoundToEndpoint(FIPv4Endpoint(FIPv4Address(127, 0, 0, 1), static_cast<uint16>(InPort)))
		.WithReceiveBufferSize(4 << 20).WithSendBufferSize(4 << 20).Build();
	// Read back from the socket, since a requested port of 0 lets the system choose one.
	Port = Socket ? Socket->GetPortNo() : 0;
}

FYelkTestPeer::~FYelkTestPeer()
{
	if (Socket)
	{
		ISocketSubsystem::Get()->DestroySocket(Socket);
	}
}

FString FYelkTestPeer::GetAddress() const
{
	return FString::Printf(TEXT("127.0.0.1:%d"), Port);
}

int32 FYelkTestPeer::NumLoggedIn() const
{
	int32 Count = 0;
	for (const auto& Entry : Clients)
	{
		Count += Entry.second->bLoggedIn ? 1 : 0;
	}
	return Count;
}

void FYelkTestPeer::Tick(int64 InNowMs)
{
	NowMs = InNowMs;
	if (!Socket)
	{
		return;
	}
	uint8 Buffer[4096];
	FInternetAddr From;
	// The cap keeps a sender that is faster than this loop from holding Tick for ever; what
	// remains waits for the next call.
	for (int32 Read = 0; Read < 20000; ++Read)
	{
		int32 Length = 0;
		if (!Socket->RecvFrom(Buffer, sizeof(Buffer), Length, From))
		{
			break;
		}
		ReceiveDatagram(From, Buffer, Length);
	}
	// Decided once per tick, before TickLobbies, so that each lobby relays the same bot step. The
	// next step is counted from now, so a late tick sends one step and does not catch up.
	bBotsDue = Options.Bots > 0 && NowMs >= NextBotMs;
	if (bBotsDue)
	{
		NextBotMs = NowMs + 50;
		++BotStep;
	}
	// Lobbies come before clients, so messages and state batches they queue are already there when
	// TickClient runs.
	TickLobbies();
	for (auto& Entry : Clients)
	{
		TickClient(*Entry.second);
	}
	// Clients that closed or went quiet for long are forgotten.
	for (auto It = Clients.begin(); It != Clients.end();)
	{
		// A ConnectionId of 0 marks a closed connection. The lobby is left before the entry is
		// erased, because LeaveLobby still needs the client's id and tells the remaining members.
		if (NowMs - It->second->LastReceiveMs > 30000 || It->second->ConnectionId == 0)
		{
			if (It->second->LobbyId != 0)
			{
				LeaveLobby(*It->second, TEXT("gone"));
			}
			It = Clients.erase(It);
		}
		else
		{
			++It;
		}
	}
}

void FYelkTestPeer::ReceiveDatagram(const FInternetAddr& From, const uint8* Data, int32 Length)
{
	++Stats.DatagramsReceived;
	if (Options.Faults & (EYelkPeerFault::NeverAnswer | EYelkPeerFault::Stall))
	{
		return;
	}
	// Handshake packets are known by their magic and need no client entry. Anything else must come
	// from a known address and port and carry the data packet type, or it is counted as dropped.
	if (Length >= HandshakeHeaderSize && Data[0] == HandshakeMagic[0] && Data[1] == HandshakeMagic[1]
		&& Data[2] == HandshakeMagic[2] && Data[3] == HandshakeMagic[3])
	{
		TakeHandshake(From, Data, Length);
		return;
	}
	const auto Found = Clients.find(From.ToString(true));
	if (Found == Clients.end() || Length < 1 || Data[0] != DataPacketType)
	{
		++Stats.PacketsDropped;
		return;
	}
	TakeDataPacket(*Found->second, Data, Length);
}

void FYelkTestPeer::MakeCookie(const FInternetAddr& From, const uint8* Token, uint8 OutCookie[16]) const
{
	// Stateless: the cookie is a MAC of the sender's address and token, so no
	// state is kept for a hello until its sender proved it receives at that address.
	FBytes Input;
	uint32 Ip = 0;
	From.GetIp(Ip);
	AppendU32(Input, Ip);
	AppendU16(Input, static_cast<uint16>(From.GetPort()));
	AppendBytes(Input, Token, TokenSize);
	uint8 Mac[32];
	YelkPeerCrypto::HmacSha256(CookieSecret, sizeof(CookieSecret), Input, Mac);
	for (int32 Index = 0; Index < 16; ++Index)
	{
		OutCookie[Index] = Mac[Index];
	}
}

void FYelkTestPeer::TakeHandshake(const FInternetAddr& From, const uint8* Data, int32 Length)
{
	const uint8 Kind = Data[KindOffset];
	const uint8* Token = Data + TokenOffset;
	// Each answer repeats the token of the request, which ties it to that attempt.
	auto Answer = [&](uint8 AnswerKind, const FBytes& Body)
	{
		FBytes Packet;
		AppendBytes(Packet, HandshakeMagic, 4);
		AppendU8(Packet, AnswerKind);
		AppendBytes(Packet, Token, TokenSize);
		Packet.Append(Body);
		SendRaw(From, Packet);
	};
	if (Options.Faults & EYelkPeerFault::Reject)
	{
		const std::string Reason = Options.RejectText.ToUtf8();
		Answer(KindReject, FBytes(reinterpret_cast<const uint8*>(Reason.data()), static_cast<int32>(Reason.size())));
		return;
	}
	if (Kind == KindClientHello && Length == ClientHelloSize)
	{
		uint8 Cookie[16];
		MakeCookie(From, Token, Cookie);
		Answer(KindRetry, FBytes(Cookie, 16));
		++Stats.HellosAnswered;
		return;
	}
	if (Kind != KindClientHelloWithCookie || Length != ClientHelloWithCookieSize)
	{
		return;
	}
	uint8 Expected[16];
	MakeCookie(From, Token, Expected);
	// Differences are gathered over all 16 bytes without an early exit, so the time taken does not
	// tell how many leading bytes were right.
	uint8 Difference = 0;
	for (int32 Index = 0; Index < 16; ++Index)
	{
		Difference |= Expected[Index] ^ Data[CookieOffset + Index];
	}
	if (Difference != 0)
	{
		++Stats.BadCookies;
		return;
	}
	// A repeat of the same attempt gets the same answer.
	const FString Key = From.ToString(true);
	auto Found = Clients.find(Key);
	// The stored hello is sent again as it was. A new one would bring new keys, and a client that
	// had already taken the first answer could no longer be understood.
	if (Found != Clients.end() && std::memcmp(Found->second->Token, Token, TokenSize) == 0)
	{
		SendRaw(From, Found->second->ServerHello);
		return;
	}
	// The limit holds for new addresses only. A known address with a new token goes on and takes
	// over its existing entry.
	if (Found == Clients.end() && static_cast<int32>(Clients.size()) >= Options.MaxClients)
	{
		Answer(KindReject, FBytes(reinterpret_cast<const uint8*>("server full"), 11));
		return;
	}
	std::unique_ptr<FClient> Client = std::make_unique<FClient>();
	Client->Addr = From;
	for (int32 Index = 0; Index < TokenSize; ++Index)
	{
		Client->Token[Index] = Token[Index];
	}
	// Zero is kept for closed connections, so it is drawn again.
	do
	{
		YelkPeerCrypto::Random(reinterpret_cast<uint8*>(&Client->ConnectionId), 4);
	} while (Client->ConnectionId == 0);
	Client->LastReceiveMs = NowMs;
	Client->LastSendMs = NowMs;
	Client->ServerHello = MakeServerHello(*Client, Data + ClientEphemeralOffset);
	// Empty means no key could be agreed; the client is dropped without an answer and no entry is
	// made.
	if (Client->ServerHello.IsEmpty())
	{
		return;
	}
	SendRaw(From, Client->ServerHello);
	Clients[Key] = std::move(Client);
}

TArray<uint8> FYelkTestPeer::MakeServerHello(FClient& Client, const uint8* ClientEphemeral)
{
	uint8 Secret[32];
	uint8 Ephemeral[32];
	YelkPeerCrypto::Random(Secret, sizeof(Secret));
	YelkPeerCrypto::X25519Public(Secret, Ephemeral);
	// Cleared before the transcript is built, so the signature covers the zero key and is valid.
	// Only the key itself is wrong.
	if (Options.Faults & EYelkPeerFault::ZeroEphemeralKey)
	{
		for (uint8& Byte : Ephemeral)
		{
			Byte = 0;
		}
	}
	uint8 Shared[32];
	// An all-zero shared secret, as from a low-order client key, ends the handshake unless the
	// zero-key fault asked for a bad exchange.
	if (!YelkPeerCrypto::X25519Shared(Secret, ClientEphemeral, Shared) && !(Options.Faults & EYelkPeerFault::ZeroEphemeralKey))
	{
		return TArray<uint8>();
	}

	// Transcript and signature.
	FBytes Transcript;
	AppendText(Transcript, ProtocolTag);
	AppendBytes(Transcript, Client.Token, TokenSize);
	AppendU32(Transcript, Client.ConnectionId);
	AppendBytes(Transcript, ClientEphemeral, 32);
	AppendBytes(Transcript, Ephemeral, 32);
	// Only this copy is altered by the fault. The hello below still carries the true token, id and
	// keys, so the signature does not match them.
	FBytes Signed = Transcript;
	if (Options.Faults & EYelkPeerFault::BadHelloSignature)
	{
		Signed[16] ^= 1; // another token
	}
	uint8 Signature[64];
	YelkPeerCrypto::Ed25519Sign(Options.IdentitySeed, Signed, Signature);

	// Direction keys: the peer opens with the client-to-server one.
	for (int32 Direction = 0; Direction < 2; ++Direction)
	{
		FBytes Input;
		if (Direction == 0)
		{
			AppendText(Input, ClientToServerLabel);
		}
		else
		{
			AppendText(Input, ServerToClientLabel);
		}
		AppendBytes(Input, Shared, 32);
		AppendBytes(Input, ClientEphemeral, 32);
		AppendBytes(Input, Ephemeral, 32);
		YelkPeerCrypto::Sha256(Input, Direction == 0 ? Client.ReceiveKey : Client.SendKey);
	}

	FBytes Hello;
	AppendBytes(Hello, HandshakeMagic, 4);
	AppendU8(Hello, KindServerHello);
	AppendBytes(Hello, Client.Token, TokenSize);
	AppendU32(Hello, Client.ConnectionId);
	AppendBytes(Hello, Ephemeral, 32);
	AppendBytes(Hello, IdentityKey, 32);
	AppendBytes(Hello, Signature, 64);
	check(Hello.Num() == ServerHelloSize);
	return Hello;
}

void FYelkTestPeer::SendRaw(const FInternetAddr& To, const TArray<uint8>& Datagram)
{
	// The outcome of the send is not looked at; a datagram that fails to leave counts as lost, as
	// can happen on UDP anyway.
	int32 Sent = 0;
	Socket->SendTo(Datagram.GetData(), Datagram.Num(), Sent, To);
}
