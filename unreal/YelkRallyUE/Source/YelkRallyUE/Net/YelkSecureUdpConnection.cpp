/*
 * Runs the client's handshake as a small state machine and then passes the datagram flow to the
 * session. Begin opens an attempt, Receive moves the state forward, and Tick queues the hello that
 * fits the current state, so an answer taken by Receive shows its effect at the next Tick. A retry
 * leads from HelloSent to CookieReceived and a verified server hello to Established, after which
 * Tick and Receive work on Session. A failure lasts until Begin is called again.
 */
#include "Net/YelkSecureUdpConnection.h"

using namespace YelkNet;

namespace
{
	// Counted from Begin over both hello states together; a retry does not restart it.
	constexpr int64 HandshakeTimeoutMs = 10000;
	constexpr int64 HelloRepeatMs = 500;

	bool HasMagic(const uint8* Datagram, int32 Length)
	{
		return Length >= 4 && Datagram[0] == HandshakeMagic[0] && Datagram[1] == HandshakeMagic[1]
			&& Datagram[2] == HandshakeMagic[2] && Datagram[3] == HandshakeMagic[3];
	}

	// Key of one direction: SHA-256(label || shared secret || client key || server key).
	template <int32 N>
	void DeriveDirectionKey(const char (&Label)[N], const uint8 Shared[YelkCrypto::KeySize],
		const uint8 ClientPublic[YelkCrypto::KeySize], const uint8 ServerPublic[YelkCrypto::KeySize],
		uint8 OutKey[YelkCrypto::KeySize])
	{
		FBytes Input;
		AppendText(Input, Label);
		AppendBytes(Input, Shared, YelkCrypto::KeySize);
		AppendBytes(Input, ClientPublic, YelkCrypto::KeySize);
		AppendBytes(Input, ServerPublic, YelkCrypto::KeySize);
		YelkCrypto::Sha256(Input.GetData(), static_cast<uint64>(Input.Num()), OutKey);
		// The buffer holds a copy of the shared secret, so it is cleared before the array goes out
		// of scope.
		YelkCrypto::SecureWipe(Input.GetData(), static_cast<uint64>(Input.Num()));
	}
}

SecureUdpConnection::SecureUdpConnection()
	: Session(MakeUnique<SecureUdpSession>())
{
}

SecureUdpConnection::~SecureUdpConnection()
{
	WipeEphemeral();
}

void SecureUdpConnection::WipeEphemeral()
{
	YelkCrypto::SecureWipe(EphemeralSecret, sizeof(EphemeralSecret));
}

void SecureUdpConnection::Fail(const char* Reason)
{
	State = HandshakeState::Failed;
	FailureReason.Reset();
	for (; *Reason; ++Reason)
	{
		FailureReason.Add(static_cast<uint8>(*Reason));
	}
	WipeEphemeral();
}

void SecureUdpConnection::Begin(int64 NowMs)
{
	// A new object, so packet numbers, queues and keys of an earlier attempt cannot carry over.
	// Pointers the owner took from the old Session dangle from here on.
	Session = MakeUnique<SecureUdpSession>();
	FailureReason.Reset();
	for (uint8& Byte : Cookie)
	{
		Byte = 0;
	}
	StartTimeMs = NowMs;
	LastHelloTimeMs = 0;
	// Needed because LastHelloTimeMs is 0, which is not a real send time: with a clock at 200 the
	// repeat test alone (200 - 0 >= 500) would hold back the first hello.
	bHelloDue = true;
	if (!YelkCrypto::FillRandom(Token, sizeof(Token)) || !YelkCrypto::FillRandom(EphemeralSecret, sizeof(EphemeralSecret)))
	{
		Fail("secure random source failed");
		return;
	}
	YelkCrypto::X25519(EphemeralSecret, YelkCrypto::X25519BasePoint, EphemeralPublic);
	State = HandshakeState::HelloSent;
}

void SecureUdpConnection::Tick(int64 NowMs, FOutbox& Outbox)
{
	switch (State)
	{
	case HandshakeState::HelloSent:
	case HandshakeState::CookieReceived:
		// Strictly greater: an attempt begun at 5000 may still send at 15000 and fails at 15001.
		if (NowMs - StartTimeMs > HandshakeTimeoutMs)
		{
			Fail("timeout");
			return;
		}
		if (bHelloDue || NowMs - LastHelloTimeMs >= HelloRepeatMs)
		{
			QueueHello(Outbox);
			LastHelloTimeMs = NowMs;
			bHelloDue = false;
		}
		return;
	// State stays Established when the session closes, so the end of a connection shows in
	// Session->bClosed, not here.
	case HandshakeState::Established:
		Session->Tick(NowMs, Outbox);
		return;
	case HandshakeState::Idle:
	case HandshakeState::Failed:
		return;
	}
}

void SecureUdpConnection::QueueHello(FOutbox& Outbox) const
{
	FBytes Hello;
	AppendBytes(Hello, HandshakeMagic, 4);
	if (State == HandshakeState::HelloSent)
	{
		// Padded to the full size: the server's answers are never larger than
		// what a sender proved it can send from its address.
		AppendU8(Hello, KindClientHello);
		AppendBytes(Hello, Token, TokenSize);
		// Magic, kind and token take 4 + 1 + 8 = 13 bytes; the other 1187 are padding.
		Hello.SetNum(ClientHelloSize);
	}
	else
	{
		AppendU8(Hello, KindClientHelloWithCookie);
		AppendBytes(Hello, Token, TokenSize);
		AppendBytes(Hello, Cookie, CookieSize);
		// Cookie, token and key stay the same within this state, so repeats are identical and the
		// answer to any of them fits the same transcript.
		AppendBytes(Hello, EphemeralPublic, YelkCrypto::KeySize);
	}
	Outbox.Add(MoveTemp(Hello));
}

void SecureUdpConnection::Receive(const uint8* Datagram, int32 Length, int64 NowMs)
{
	if (!Datagram || Length <= 0)
	{
		return;
	}
	if (State == HandshakeState::Established)
	{
		// Handshake packets (late retries, repeated server hellos) never reach
		// the data path.
		if (Length < HandshakeHeaderSize || !HasMagic(Datagram, Length))
		{
			Session->ReceivePacket(Datagram, Length, NowMs);
		}
		return;
	}
	if (!IsOwnHandshakePacket(Datagram, Length))
	{
		return;
	}
	const uint8 Kind = Datagram[KindOffset];
	// A retry counts only while the first hello is out, so a repeated one cannot replace the
	// cookie already being echoed.
	if (Kind == KindRetry && State == HandshakeState::HelloSent && Length == RetrySize)
	{
		TakeRetry(Datagram);
	}
	else if (Kind == KindReject)
	{
		TakeReject(Datagram, Length);
	}
	else if (Kind == KindServerHello && State == HandshakeState::CookieReceived && Length == ServerHelloSize)
	{
		TakeServerHello(Datagram, NowMs);
	}
}

bool SecureUdpConnection::IsOwnHandshakePacket(const uint8* Datagram, int32 Length) const
{
	if (Length < HandshakeHeaderSize || !HasMagic(Datagram, Length))
	{
		return false;
	}
	// Differences are gathered over the whole token with no early exit, so the loop's run time
	// does not show which byte differed.
	uint8 Difference = 0;
	for (int32 Index = 0; Index < TokenSize; ++Index)
	{
		Difference |= Datagram[TokenOffset + Index] ^ Token[Index];
	}
	return Difference == 0;
}

void SecureUdpConnection::TakeRetry(const uint8* Datagram)
{
	for (int32 Index = 0; Index < CookieSize; ++Index)
	{
		Cookie[Index] = Datagram[CookieOffset + Index];
	}
	State = HandshakeState::CookieReceived;
	bHelloDue = true;
}

void SecureUdpConnection::TakeReject(const uint8* Datagram, int32 Length)
{
	const int32 ReasonLength = FMath::Min(Length - HandshakeHeaderSize, MaxRejectReason);
	// Fail comes first because it clears FailureReason; text appended before it would be lost. The
	// length cannot be negative, since IsOwnHandshakePacket required a full header.
	Fail("");
	FailureReason.Append(Datagram + HandshakeHeaderSize, ReasonLength);
}

void SecureUdpConnection::TakeServerHello(const uint8* Datagram, int64 NowMs)
{
	const uint8* ConnectionIdBytes = Datagram + ServerHelloConnectionIdOffset;
	const uint8* ServerEphemeral = Datagram + ServerHelloEphemeralOffset;
	const uint8* Identity = Datagram + ServerHelloIdentityOffset;
	const uint8* Signature = Datagram + ServerHelloSignatureOffset;

	// The transcript the server signed.
	FBytes Transcript;
	AppendText(Transcript, ProtocolTag);
	// Token and client key come from this object, not from the packet, so a signature made for
	// another attempt does not verify. The total is 16 + 8 + 4 + 32 + 32 = 92 bytes.
	AppendBytes(Transcript, Token, TokenSize);
	AppendBytes(Transcript, ConnectionIdBytes, 4);
	AppendBytes(Transcript, EphemeralPublic, YelkCrypto::KeySize);
	AppendBytes(Transcript, ServerEphemeral, YelkCrypto::KeySize);
	check(Transcript.Num() == TranscriptSize);

	// The signature by the identity key in the packet.
	if (!YelkCrypto::Ed25519Verify(Identity, Transcript.GetData(), static_cast<uint64>(Transcript.Num()), Signature))
	{
		Fail("server signature check failed");
		return;
	}

	// The shared secret; an all-zero one means a key of low order.
	uint8 Shared[YelkCrypto::KeySize];
	if (!YelkCrypto::X25519(EphemeralSecret, ServerEphemeral, Shared))
	{
		// Fail wipes the ephemeral secret but cannot reach this local buffer.
		YelkCrypto::SecureWipe(Shared, sizeof(Shared));
		Fail("bad server key");
		return;
	}

	// Both direction keys; the session is primed with them.
	uint8 SendKey[YelkCrypto::KeySize];
	uint8 ReceiveKey[YelkCrypto::KeySize];
	DeriveDirectionKey(ClientToServerLabel, Shared, EphemeralPublic, ServerEphemeral, SendKey);
	DeriveDirectionKey(ServerToClientLabel, Shared, EphemeralPublic, ServerEphemeral, ReceiveKey);
	// Stored only after the signature and the key agreement succeeded; the failure paths above
	// leave the previous value in place.
	for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
	{
		ServerKey[Index] = Identity[Index];
	}
	// Prime copies both keys, which is why the local ones can be wiped below. It runs before the
	// state changes, so Tick and Receive reach a session that already has its keys.
	Session->Prime(ReadU32(ConnectionIdBytes), SendKey, ReceiveKey, NowMs);
	State = HandshakeState::Established;

	// Nothing of the key agreement stays behind.
	YelkCrypto::SecureWipe(Shared, sizeof(Shared));
	YelkCrypto::SecureWipe(SendKey, sizeof(SendKey));
	YelkCrypto::SecureWipe(ReceiveKey, sizeof(ReceiveKey));
	WipeEphemeral();
}
