// SecureUdpConnection: the handshake against a server half built on
// libsodium, its timers, and every packet it must ignore.
#include "NetTestSupport.h"

#include <cstring>

using namespace YelkNetTest;
using namespace YelkNet;

namespace
{
	FBytes Zeros(int32 Count)
	{
		FBytes Bytes;
		Bytes.SetNum(Count);
		return Bytes;
	}

	// Ways to spoil a server hello, as a hostile server might.
	struct FHelloSpoil
	{
		bool bSignOtherToken = false;
		bool bSignOtherConnection = false;
		bool bZeroEphemeral = false;
	};

	// The server's side of one attempt, from the client's hellos.
	struct FHandshakeServer
	{
		uint8 IdentitySeed[32];
		uint8 IdentityKey[32];
		uint8 EphemeralSecret[32];
		uint8 EphemeralPublic[32];
		uint32 ConnectionId = 0xA1B2C3D4;

		// Random keys for each server, so the tests compare values with each other and never with
		// constants.
		FHandshakeServer()
		{
			YelkPeerCrypto::Random(IdentitySeed, 32);
			YelkPeerCrypto::Ed25519Public(IdentitySeed, IdentityKey);
			YelkPeerCrypto::Random(EphemeralSecret, 32);
			YelkPeerCrypto::X25519Public(EphemeralSecret, EphemeralPublic);
		}

		// The 13 bytes that open the handshake packets built here: magic, kind and the client's
		// token.
		static FBytes Header(uint8 Kind, const uint8* Token)
		{
			FBytes Out;
			AppendBytes(Out, HandshakeMagic, 4);
			AppendU8(Out, Kind);
			AppendBytes(Out, Token, 8);
			return Out;
		}

		// 13 + 16 = 29 bytes. The cookie counts up from CookieByte, 0x5A to 0x69 by default, so
		// its first byte tells which retry was taken.
		static FBytes Retry(const uint8* Token, uint8 CookieByte = 0x5A)
		{
			FBytes Out = Header(KindRetry, Token);
			for (int32 Index = 0; Index < 16; ++Index)
			{
				Out.Add(static_cast<uint8>(CookieByte + Index));
			}
			return Out;
		}

		// Builds 145 bytes: 13 of header, 4 of connection id, two keys of 32 and a signature of
		// 64. The signature covers the protocol tag, token, connection id and both ephemeral keys,
		// in that order; the client must rebuild the same bytes to verify it.
		FBytes ServerHello(const uint8* Token, const uint8* ClientEphemeral, FHelloSpoil Spoil = FHelloSpoil()) const
		{
			uint8 Ephemeral[32];
			std::memcpy(Ephemeral, EphemeralPublic, 32);
			if (Spoil.bZeroEphemeral)
			{
				// Zeroed before signing, so packet and signature agree and only the key itself is
				// bad.
				std::memset(Ephemeral, 0, 32);
			}
			FBytes Transcript;
			AppendText(Transcript, ProtocolTag);
			AppendBytes(Transcript, Token, 8);
			if (Spoil.bSignOtherToken)
			{
				// One flipped bit in the signed copy is enough; the packet below still carries the
				// unchanged token, so the client does not discard it early.
				Transcript[16] ^= 0x80;
			}
			AppendU32(Transcript, Spoil.bSignOtherConnection ? ConnectionId + 1 : ConnectionId);
			AppendBytes(Transcript, ClientEphemeral, 32);
			AppendBytes(Transcript, Ephemeral, 32);
			uint8 Signature[64];
			YelkPeerCrypto::Ed25519Sign(IdentitySeed, Transcript, Signature);
			FBytes Out = Header(KindServerHello, Token);
			AppendU32(Out, ConnectionId);
			AppendBytes(Out, Ephemeral, 32);
			AppendBytes(Out, IdentityKey, 32);
			AppendBytes(Out, Signature, 64);
			return Out;
		}

		// SHA-256(label || shared || client key || server key), computed here with libsodium.
		template <int32 N>
		void DirectionKey(const char (&Label)[N], const uint8* ClientEphemeral, uint8 Out[32]) const
		{
			uint8 Shared[32];
			// The server's secret with the client's public key gives the same shared value as the
			// client's secret with the server's public key, so both ends can derive the key
			// without sending it.
			EXPECT_TRUE(YelkPeerCrypto::X25519Shared(EphemeralSecret, ClientEphemeral, Shared));
			FBytes Input;
			// The label is the only input that differs between the directions, so each gets its
			// own key.
			AppendText(Input, Label);
			AppendBytes(Input, Shared, 32);
			AppendBytes(Input, ClientEphemeral, 32);
			AppendBytes(Input, EphemeralPublic, 32);
			YelkPeerCrypto::Sha256(Input, Out);
		}
	};

	class SecureUdpConnectionTest : public ::testing::Test
	{
	protected:
		// Starts from an empty outbox each time, so the result is what this one tick sent.
		FOutbox Tick(int64 NowMs)
		{
			FOutbox Outbox;
			Connection.Tick(NowMs, Outbox);
			return Outbox;
		}

		void Receive(const FBytes& Datagram, int64 NowMs = 0) { Connection.Receive(Datagram.GetData(), Datagram.Num(), NowMs); }

		// Begin at 0, the first hello, a valid retry and the hello with cookie.
		FBytes ReachCookieReceived()
		{
			Connection.Begin(0);
			Tick(0);
			Receive(Server.Retry(Connection.Token));
			const FOutbox Second = Tick(1);
			EXPECT_EQ(Connection.State, HandshakeState::CookieReceived);
			EXPECT_EQ(Second.Num(), 1);
			// An empty result makes the caller's size check fail instead of reading past the end.
			return Second.IsEmpty() ? FBytes() : Second[0];
		}

		std::string Reason() const { return AsString(Connection.FailureReason); }

		FHandshakeServer Server;
		SecureUdpConnection Connection;
	};
}

TEST_F(SecureUdpConnectionTest, StartsIdleWithAFreshSession)
{
	EXPECT_EQ(Connection.State, HandshakeState::Idle);
	ASSERT_TRUE(Connection.Session);
	EXPECT_EQ(Connection.Session->NextPacketNumber, 0u);
	EXPECT_TRUE(Tick(0).IsEmpty());
}

TEST_F(SecureUdpConnectionTest, SendsThe1200ByteHelloAtOnceAndEvery500Ms)
{
	// The handshake starts at time 0: the first hello must still go out at once.
	Connection.Begin(0);
	EXPECT_EQ(Connection.State, HandshakeState::HelloSent);
	TArray<int64> HelloTimes;
	// Ticks of 100 ms up to 1600 show both that a hello goes out when due and that none goes out
	// in between.
	for (int64 Now = 0; Now <= 1600; Now += 100)
	{
		for (const FBytes& Hello : Tick(Now))
		{
			ASSERT_EQ(Hello.Num(), 1200);
			EXPECT_EQ(FBytes(Hello.GetData(), 4), FBytes(HandshakeMagic, 4));
			EXPECT_EQ(Hello[4], KindClientHello);
			EXPECT_EQ(FBytes(Hello.GetData() + 5, 8), FBytes(Connection.Token, 8));
			// The 13 header bytes are followed by 1187 zeros of padding, which make up the 1200.
			EXPECT_EQ(FBytes(Hello.GetData() + 13, 1187), Zeros(1187));
			HelloTimes.Add(Now);
		}
	}
	EXPECT_EQ(HelloTimes, TArray<int64>({ 0, 500, 1000, 1500 }));
}

TEST_F(SecureUdpConnectionTest, TakesOnlyARetryOf29BytesWithTheOwnToken)
{
	Connection.Begin(0);
	Tick(0);
	FBytes Short = Server.Retry(Connection.Token);
	Short.SetNum(28);
	FBytes Long = Server.Retry(Connection.Token);
	Long.Add(0);
	uint8 OtherToken[8];
	std::memcpy(OtherToken, Connection.Token, 8);
	// A single changed bit, so a comparison of only part of the token would be caught.
	OtherToken[3] ^= 1;
	for (const FBytes& Ignored : { Short, Long, Server.Retry(OtherToken) })
	{
		Receive(Ignored);
		EXPECT_EQ(Connection.State, HandshakeState::HelloSent);
	}

	Receive(Server.Retry(Connection.Token, 0x10));
	ASSERT_EQ(Connection.State, HandshakeState::CookieReceived);
	// A second retry changes nothing.
	Receive(Server.Retry(Connection.Token, 0x70));
	EXPECT_EQ(Connection.Cookie[0], 0x10);

	// The hello with the cookie leaves on the very next tick, 1 ms after the last hello.
	const FOutbox Sent = Tick(1);
	ASSERT_EQ(Sent.Num(), 1);
	const FBytes& Hello = Sent[0];
	// 13 bytes of header, 16 of cookie and 32 of ephemeral key; hence the offsets 13 and 29 below.
	ASSERT_EQ(Hello.Num(), 61);
	EXPECT_EQ(Hello[4], KindClientHelloWithCookie);
	EXPECT_EQ(FBytes(Hello.GetData() + 13, 16), FBytes(Connection.Cookie, 16));
	EXPECT_EQ(FBytes(Hello.GetData() + 29, 32), FBytes(Connection.EphemeralPublic, 32));
	// The resend interval runs from the hello sent at 1 ms, so 500 is still too early and 501 is
	// due.
	EXPECT_TRUE(Tick(500).IsEmpty());
	EXPECT_EQ(Tick(501).Num(), 1);
}

TEST_F(SecureUdpConnectionTest, EstablishesKeysThatLibsodiumDerivesAlike)
{
	const FBytes Hello = ReachCookieReceived();
	ASSERT_EQ(Hello.Num(), 61);
	// Points into Hello, which must stay alive and unchanged while the keys are derived.
	const uint8* ClientEphemeral = Hello.GetData() + 29;
	Receive(Server.ServerHello(Connection.Token, ClientEphemeral), 40);
	ASSERT_EQ(Connection.State, HandshakeState::Established);

	uint8 ClientToServer[32];
	uint8 ServerToClient[32];
	Server.DirectionKey(ClientToServerLabel, ClientEphemeral, ClientToServer);
	Server.DirectionKey(ServerToClientLabel, ClientEphemeral, ServerToClient);
	const SecureUdpSession& Session = *Connection.Session;
	// The client sends with the client-to-server key and receives with the other; swapped, neither
	// end could open a packet.
	EXPECT_EQ(FBytes(Session.SendKey, 32), FBytes(ClientToServer, 32));
	EXPECT_EQ(FBytes(Session.ReceiveKey, 32), FBytes(ServerToClient, 32));
	EXPECT_EQ(Session.ConnectionId, Server.ConnectionId);
	// The arrival of the server hello counts as the session's first receipt, so its idle time
	// starts here and not at 0.
	EXPECT_EQ(Session.LastReceiveMs, 40);
	EXPECT_EQ(FBytes(Connection.ServerKey, 32), FBytes(Server.IdentityKey, 32));
	// The ephemeral secret is gone once the keys exist.
	EXPECT_EQ(FBytes(Connection.EphemeralSecret, 32), Zeros(32));
}

TEST_F(SecureUdpConnectionTest, IgnoresServerHellosOfWrongSizeOrBeforeTheRetry)
{
	Connection.Begin(0);
	Tick(0);
	uint8 AnyKey[32] = { 9 };
	Receive(Server.ServerHello(Connection.Token, AnyKey));
	EXPECT_EQ(Connection.State, HandshakeState::HelloSent) << "a server hello before the retry is ignored";

	// Begins a new attempt with a new token, so the good hello has to be made after this call.
	const FBytes Hello = ReachCookieReceived();
	const FBytes Good = Server.ServerHello(Connection.Token, Hello.GetData() + 29);
	FBytes Short = Good;
	// One byte less than the 145 of a whole server hello; Long has one more.
	Short.SetNum(144);
	FBytes Long = Good;
	Long.Add(0);
	Receive(Short);
	Receive(Long);
	EXPECT_EQ(Connection.State, HandshakeState::CookieReceived);
	Receive(Good);
	EXPECT_EQ(Connection.State, HandshakeState::Established);
}

TEST_F(SecureUdpConnectionTest, FailsOnASignatureOverAnotherTranscriptOrAZeroKey)
{
	struct FCase
	{
		FHelloSpoil Spoil;
		const char* Reason;
	};
	// The zero key is signed correctly, so it gets past the signature check and fails only when
	// the shared secret is computed, which the different reason shows.
	const FCase Cases[] = {
		{ { true, false, false }, "server signature check failed" },
		{ { false, true, false }, "server signature check failed" },
		{ { false, false, true }, "bad server key" },
	};
	for (const FCase& Case : Cases)
	{
		// Each case needs its own connection, since the previous one ended in Failed.
		SecureUdpConnection Fresh;
		Fresh.Begin(0);
		FOutbox Outbox;
		Fresh.Tick(0, Outbox);
		const FBytes Retry = FHandshakeServer::Retry(Fresh.Token);
		Fresh.Receive(Retry.GetData(), Retry.Num(), 0);
		// Tick adds to the outbox, so without the reset the first entry would still be the
		// 1200-byte hello.
		Outbox.Reset();
		Fresh.Tick(1, Outbox);
		ASSERT_EQ(Outbox.Num(), 1);
		const FBytes Hello = Server.ServerHello(Fresh.Token, Outbox[0].GetData() + 29, Case.Spoil);
		Fresh.Receive(Hello.GetData(), Hello.Num(), 2);
		EXPECT_EQ(Fresh.State, HandshakeState::Failed);
		EXPECT_EQ(AsString(Fresh.FailureReason), Case.Reason);
		// The ephemeral secret is wiped on failure as well as on success.
		EXPECT_EQ(FBytes(Fresh.EphemeralSecret, 32), Zeros(32));
	}
}

TEST_F(SecureUdpConnectionTest, TimesOutAfter10000MsEvenWhileRetriesArrive)
{
	Connection.Begin(1000);
	// The last round is exactly 10000 ms after the start and must still be alive; 11001 is the
	// first moment beyond. The first retry moves the state on and the later ones are ignored, so
	// none extends the limit.
	for (int64 Now = 1000; Now <= 11000; Now += 250)
	{
		Tick(Now);
		Receive(Server.Retry(Connection.Token));
		ASSERT_NE(Connection.State, HandshakeState::Failed) << Now;
	}
	EXPECT_TRUE(Tick(11001).IsEmpty());
	EXPECT_EQ(Connection.State, HandshakeState::Failed);
	EXPECT_EQ(Reason(), "timeout");
}

TEST_F(SecureUdpConnectionTest, KeepsAtMost120BytesOfARejectText)
{
	Connection.Begin(0);
	Tick(0);
	FBytes Reject = FHandshakeServer::Header(KindReject, Connection.Token);
	// 200 bytes whose letter changes at 120, so a cut in the wrong place shows in the result.
	Reject.Append(Text(std::string(120, 'a') + std::string(80, 'b')));
	Receive(Reject);
	EXPECT_EQ(Connection.State, HandshakeState::Failed);
	EXPECT_EQ(Reason(), std::string(120, 'a'));

	// A reject with another token is someone else's.
	SecureUdpConnection Other;
	Other.Begin(0);
	Other.Receive(Reject.GetData(), Reject.Num(), 0);
	EXPECT_EQ(Other.State, HandshakeState::HelloSent);
}

TEST_F(SecureUdpConnectionTest, OnceEstablishedHandshakePacketsNeverReachTheDataPath)
{
	const FBytes Hello = ReachCookieReceived();
	const FBytes ServerHello = Server.ServerHello(Connection.Token, Hello.GetData() + 29);
	Receive(ServerHello, 5);
	ASSERT_EQ(Connection.State, HandshakeState::Established);
	// A copy of the key bytes, so a change made in place would be noticed.
	const FBytes KeyBefore(Connection.Session->ReceiveKey, 32);
	Receive(ServerHello, 9);
	Receive(Server.Retry(Connection.Token), 9);
	EXPECT_EQ(Connection.State, HandshakeState::Established);
	EXPECT_EQ(FBytes(Connection.Session->ReceiveKey, 32), KeyBefore);
	// Still 5, not 9: ignored handshake packets do not refresh the receive time, so replaying them
	// cannot keep a dead session alive.
	EXPECT_EQ(Connection.Session->LastReceiveMs, 5);
	// The established connection ticks its session: a keepalive after a second.
	EXPECT_EQ(Tick(1005).Num(), 1);
}

TEST_F(SecureUdpConnectionTest, EveryAttemptHasItsOwnTokenAndKeyPair)
{
	const FBytes Hello = ReachCookieReceived();
	Receive(Server.ServerHello(Connection.Token, Hello.GetData() + 29));
	ASSERT_EQ(Connection.State, HandshakeState::Established);
	// Copied, because Begin overwrites the token and key in place.
	const FBytes OldToken(Connection.Token, 8);
	const FBytes OldPublic(Connection.EphemeralPublic, 32);
	// Kept only to compare addresses; Begin replaces the session, so this must not be dereferenced
	// afterwards.
	const SecureUdpSession* OldSession = Connection.Session.Get();
	Connection.Begin(100);
	EXPECT_EQ(Connection.State, HandshakeState::HelloSent);
	EXPECT_NE(FBytes(Connection.Token, 8), OldToken);
	EXPECT_NE(FBytes(Connection.EphemeralPublic, 32), OldPublic);
	EXPECT_NE(Connection.Session.Get(), OldSession);
	// Packet numbers restart at 0, which is allowed because the new attempt derives new keys and
	// so repeats no nonce under an old one.
	EXPECT_EQ(Connection.Session->NextPacketNumber, 0u);
	EXPECT_TRUE(Connection.FailureReason.IsEmpty());
}
