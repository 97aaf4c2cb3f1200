// SecureUdpConnection: the client end of the encrypted datagram transport to
// the race server, from the first hello to the two direction keys.
//
// Handshake: the client's hello (kind 1, padded to 1200 bytes so that the
// server never answers with more than it was sent) is answered by a retry
// with a cookie (kind 2); only the second hello (kind 3), which echoes the
// cookie, carries the client's ephemeral X25519 key. The server hello (kind
// 4) brings a connection id, the server's ephemeral key and its Ed25519
// identity key with a signature over the transcript
//   protocol tag (16) || token (8) || connection id (4) || client key (32) || server key (32),
// and each side derives one key per direction as
//   SHA-256(direction label (13) || X25519 shared secret || client key || server key).
// Each attempt has its own random token and key pair; the ephemeral secret
// and the shared secret are wiped as soon as the keys exist.
//
// The transport accepts any identity key whose signature verifies: whether it
// is the expected server is the owner's decision (pinning), made before any
// login data is sent.
//
// No input or output and no clock: the owner hands in datagrams and the time
// in milliseconds, and sends what Tick leaves in the outbox. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Crypto/YelkCrypto.h"
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"
#include "Net/YelkSecureUdpSession.h"

enum class HandshakeState : uint8
{
	Idle = 0,
	HelloSent = 1,
	CookieReceived = 2,
	Established = 3,
	Failed = 4,
};

class YELKRALLYUE_API SecureUdpConnection
{
public:
	// Idle, every field zero, a fresh session.
	SecureUdpConnection();
	// Wipes the ephemeral secret.
	~SecureUdpConnection();
	SecureUdpConnection(const SecureUdpConnection&) = delete;
	SecureUdpConnection& operator=(const SecureUdpConnection&) = delete;

	// Starts a new attempt (also from Established or Failed): new token and key
	// pair, a fresh session, HelloSent. When the secure random source fails the
	// attempt fails at once ("secure random source failed"): no key is made
	// from anything else.
	void Begin(int64 NowMs);
	// One datagram from the server's address (at most 2048 bytes are read).
	void Receive(const uint8* Datagram, int32 Length, int64 NowMs);
	// Timers and sending: hellos every 500 ms, the 10000 ms handshake time-out,
	// then the session's tick.
	void Tick(int64 NowMs, YelkNet::FOutbox& Outbox);

	HandshakeState State = HandshakeState::Idle;
	TArray<uint8> FailureReason;               // set when State becomes Failed
	uint8 ServerKey[YelkCrypto::KeySize] = {}; // Ed25519 key proved by the server hello; valid in Established
	TUniquePtr<SecureUdpSession> Session;
	uint8 Token[YelkNet::TokenSize] = {};
	uint8 EphemeralSecret[YelkCrypto::KeySize] = {};
	uint8 EphemeralPublic[YelkCrypto::KeySize] = {};
	uint8 Cookie[YelkNet::CookieSize] = {};
	int64 StartTimeMs = 0;
	int64 LastHelloTimeMs = 0; // valid once a hello was queued in this state
	bool bHelloDue = false;    // the next tick queues a hello whatever the time

private:
	bool IsOwnHandshakePacket(const uint8* Datagram, int32 Length) const;
	void TakeRetry(const uint8* Datagram);
	void TakeReject(const uint8* Datagram, int32 Length);
	void TakeServerHello(const uint8* Datagram, int64 NowMs);
	void QueueHello(YelkNet::FOutbox& Outbox) const;
	void Fail(const char* Reason);
	void WipeEphemeral();
};
