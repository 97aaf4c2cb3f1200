// SecureUdpSession: the established part of the encrypted datagram transport
// to the race server.
//
// Every datagram is one data packet: type 0x10, connection id, 64-bit packet
// number, the frames encrypted with ChaCha20 and a Poly1305 tag over header
// and cipher text (the AEAD_CHACHA20_POLY1305 construction with the 13-byte
// header as associated data and the nonce 0^4 || LE64 packet number). Each
// direction has its own key, so the two packet-number spaces never share a
// nonce; the client's numbers start at 0 for every session and are never
// reused.
//
// Inside a packet, frames: ack (cumulative sequence and a 32-bit mask of held
// fragments above it), reliable fragment, unreliable message, close. On top
// of them the session offers a reliable ordered channel (messages cut into
// fragments of at most 1138 bytes, acknowledged selectively, retransmitted
// with an adaptive time-out, reassembled in order up to 16384 bytes) and an
// unreliable channel of single small messages.
//
// Received packets are checked in this order, and nothing of the session
// changes until all checks passed: size and header, the 64-packet replay
// window (before any cryptography, so replays cost nothing), the tag.
//
// The session does no input or output and reads no clock: times come in as
// milliseconds, outgoing datagrams go to the caller's outbox, received
// messages wait in Incoming. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Crypto/YelkCrypto.h"
#include "Net/YelkNetBytes.h"

#include <deque>
#include <map>

struct IncomingMessage
{
	bool bBinary = false;
	TArray<uint8> Bytes;
};

// A reliable fragment waiting for its acknowledgement. The times are valid
// once SendCount is above 0 (a fragment may well be sent at time 0).
struct OutgoingFragment
{
	uint32 Sequence = 0;
	uint8 Flags = 0; // bit 0: last fragment of its message; bit 1: binary message
	TArray<uint8> Data;
	int64 FirstSendMs = 0;
	int64 LastSendMs = 0;
	int32 SendCount = 0;
};

struct HeldFragment
{
	uint32 Sequence = 0;
	uint8 Flags = 0;
	TArray<uint8> Data;
};

class YELKRALLYUE_API SecureUdpSession
{
public:
	SecureUdpSession() = default;
	// Wipes both direction keys.
	~SecureUdpSession();
	SecureUdpSession(const SecureUdpSession&) = delete;
	SecureUdpSession& operator=(const SecureUdpSession&) = delete;

	// Called by the handshake once the keys exist: the connection id, the
	// client-to-server (send) and server-to-client (receive) keys, and the time
	// that starts the idle and keepalive clocks.
	void Prime(uint32 InConnectionId, const uint8 InSendKey[YelkCrypto::KeySize],
		const uint8 InReceiveKey[YelkCrypto::KeySize], int64 NowMs);

	// Queues a message on the reliable channel; refused (nothing happens) once
	// closed or closing. Nothing is sent before the next tick.
	void SendReliable(const uint8* Data, int32 Length, bool bBinary);
	void SendReliable(const TArray<uint8>& Bytes, bool bBinary) { SendReliable(Bytes.GetData(), Bytes.Num(), bBinary); }
	// Makes the message the one unreliable message of the next tick (replacing
	// one still waiting). False when refused: closed, closing or longer than
	// 1138 bytes.
	bool SendUnreliable(const uint8* Data, int32 Length);
	bool SendUnreliable(const TArray<uint8>& Bytes) { return SendUnreliable(Bytes.GetData(), Bytes.Num()); }
	// Starts an orderly close: pending reliable data may drain for 1000 ms,
	// then three close frames leave 100 ms apart. The reason is cut to 120 bytes.
	void Close(int32 Code, const TArray<uint8>& Reason);

	// Timers and sending; appends the datagrams to send to Outbox.
	void Tick(int64 NowMs, YelkNet::FOutbox& Outbox);
	// The data path: true when the datagram was an authentic, fresh packet of
	// this session (and its frames were taken); every other datagram is
	// dropped without touching the session.
	bool ReceivePacket(const uint8* Datagram, int32 Length, int64 NowMs);
	// Seals one payload of at most 1235 bytes into a data packet under the
	// next packet number and appends it to Outbox.
	void SealAndQueue(const TArray<uint8>& Payload, YelkNet::FOutbox& Outbox);

	// Takes the oldest complete message; false when none waits.
	bool PopIncoming(IncomingMessage& OutMessage);

	// State (read by the owner and by tests).
	std::deque<IncomingMessage> Incoming;
	bool bClosed = false;
	bool bCloseRequested = false;
	int32 CloseCode = 0;
	TArray<uint8> CloseReason;
	int64 LastReceiveMs = 0;     // last authenticated packet
	int64 LastSendMs = 0;        // last tick that queued a datagram
	int64 LastCloseSendMs = 0;   // valid once CloseFramesSent > 0
	int64 CloseStartMs = 0;      // valid once bCloseStarted
	bool bCloseStarted = false;
	double SrttMs = 0.0;         // 0: no round-trip sample yet
	int64 RtoMs = 300;
	uint32 ConnectionId = 0;
	uint8 SendKey[YelkCrypto::KeySize] = {};
	uint8 ReceiveKey[YelkCrypto::KeySize] = {};
	uint64 NextPacketNumber = 0;
	uint64 HighestReceived = 0;
	uint64 ReplayMask = 0;       // bit k: packet HighestReceived - k was accepted
	bool bAnyReceived = false;
	uint32 NextSendSequence = 0;
	uint32 NextExpectedSequence = 0;
	std::deque<OutgoingFragment> SendQueue;
	std::map<uint32, HeldFragment> HeldFragments;
	TArray<uint8> Reassembly;
	bool bReassemblyBinary = false;
	TArray<uint8> PendingUnreliable;
	bool bUnreliablePending = false;
	bool bAckPending = false;
	int32 CloseFramesSent = 0;

private:
	bool IsReplay(uint64 PacketNumber) const;
	void AcceptPacketNumber(uint64 PacketNumber);
	void TakeFrames(const uint8* Payload, int32 Length, int64 NowMs);
	void TakeAck(uint32 Cumulative, uint32 Mask, int64 NowMs);
	void SampleRoundTrip(int64 SampleMs);
	void TakeFragment(uint32 Sequence, uint8 Flags, const uint8* Data, int32 Length);
	void DeliverInOrder();
	void GiveUp(int32 Code, const char* Reason);

	void SendCloseFrameWhenDue(int64 NowMs, YelkNet::FOutbox& Outbox);
	void AppendAck(TArray<uint8>& Payload) const;
	// False when a fragment has waited too long for its acknowledgement (the
	// session is then closed).
	bool AppendDueFragments(int64 NowMs, TArray<uint8>& Payload, YelkNet::FOutbox& Outbox);
	void AppendPendingUnreliable(TArray<uint8>& Payload, YelkNet::FOutbox& Outbox);
};
