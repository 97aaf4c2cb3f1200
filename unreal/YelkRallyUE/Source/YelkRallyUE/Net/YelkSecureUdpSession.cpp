/*
 * Carries messages over sealed packets once Prime has set the keys. Outgoing data waits in
 * SendQueue or PendingUnreliable until Tick packs it into frames and seals them into the outbox;
 * reliable fragments stay queued until an ack removes them. ReceivePacket authenticates and
 * decrypts a datagram, then its frames either trim SendQueue, fill Incoming, or close the session.
 * Fragments that arrive out of order are held until the gap before them is filled. bClosed is
 * final: sending, receiving and ticking stop, while messages already in Incoming can still be
 * popped.
 */
#include "Net/YelkSecureUdpSession.h"
#include "Net/YelkNetConstants.h"

#include <cmath>

using namespace YelkNet;

namespace
{
	constexpr int64 IdleTimeoutMs = 15000;
	// Measured from a fragment's first sending, so it ends the session even while other packets
	// from the server keep the idle clock fresh.
	constexpr int64 AckTimeoutMs = 15000;
	constexpr int64 KeepaliveMs = 1000;
	constexpr int64 CloseDrainMs = 1000;
	constexpr int64 CloseRepeatMs = 100;
	constexpr int32 CloseFramesToSend = 3;
	constexpr int32 MaxCloseReason = 120;
	constexpr int32 MaxBackoffShift = 4;

	// Nonce of a packet: four zero bytes, then the packet number little-endian.
	void MakeNonce(uint64 PacketNumber, uint8 OutNonce[YelkCrypto::NonceSize])
	{
		for (int32 Index = 0; Index < 4; ++Index)
		{
			OutNonce[Index] = 0;
		}
		WriteU64(OutNonce + 4, PacketNumber);
	}

	// Type 1 byte, sequence 4, flags 1 and length 2, so data starts at offset 8. TakeFrames reads
	// the same offsets; change both together.
	void AppendFragmentFrame(TArray<uint8>& Payload, const OutgoingFragment& Fragment)
	{
		AppendU8(Payload, FrameFragment);
		AppendU32(Payload, Fragment.Sequence);
		AppendU8(Payload, Fragment.Flags);
		AppendU16(Payload, static_cast<uint16>(Fragment.Data.Num()));
		Payload.Append(Fragment.Data);
	}

	TArray<uint8> TextBytes(const char* Text)
	{
		TArray<uint8> Bytes;
		for (; *Text; ++Text)
		{
			Bytes.Add(static_cast<uint8>(*Text));
		}
		return Bytes;
	}
}

SecureUdpSession::~SecureUdpSession()
{
	YelkCrypto::SecureWipe(SendKey, sizeof(SendKey));
	YelkCrypto::SecureWipe(ReceiveKey, sizeof(ReceiveKey));
}

// Sets the id, keys and clocks but not the packet counter, replay window or queues, so new keys
// call for a new session object.
void SecureUdpSession::Prime(uint32 InConnectionId, const uint8 InSendKey[YelkCrypto::KeySize],
	const uint8 InReceiveKey[YelkCrypto::KeySize], int64 NowMs)
{
	ConnectionId = InConnectionId;
	for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
	{
		SendKey[Index] = InSendKey[Index];
		ReceiveKey[Index] = InReceiveKey[Index];
	}
	// Without this start value a clock already at 60000 would trip the 15000 ms idle time-out on
	// the first tick.
	LastReceiveMs = NowMs;
	LastSendMs = NowMs;
}

// Sending operations

void SecureUdpSession::SendReliable(const uint8* Data, int32 Length, bool bBinary)
{
	if (bClosed || bCloseRequested || Length < 0)
	{
		return;
	}
	// An empty message still makes one (empty, last) fragment.
	int32 Offset = 0;
	do
	{
		// A message of 3000 bytes becomes fragments of 1138, 1138 and 724 bytes with consecutive
		// sequences, and the third carries FragmentLast.
		const int32 Count = FMath::Min(Length - Offset, MaxFragmentData);
		OutgoingFragment Fragment;
		Fragment.Sequence = NextSendSequence++;
		Fragment.Flags = static_cast<uint8>((Offset + Count == Length ? FragmentLast : 0) | (bBinary ? FragmentBinary : 0));
		Fragment.Data.Append(Data + Offset, Count);
		SendQueue.push_back(MoveTemp(Fragment));
		Offset += Count;
	} while (Offset < Length);
}

// True means stored for the next tick, not sent or delivered. This channel has no fragments, hence
// the size limit.
bool SecureUdpSession::SendUnreliable(const uint8* Data, int32 Length)
{
	if (bClosed || bCloseRequested || Length < 0 || Length > MaxFragmentData)
	{
		return false;
	}
	PendingUnreliable.Reset();
	PendingUnreliable.Append(Data, Length);
	bUnreliablePending = true;
	return true;
}

void SecureUdpSession::Close(int32 Code, const TArray<uint8>& Reason)
{
	if (bClosed || bCloseRequested)
	{
		return;
	}
	bCloseRequested = true;
	CloseCode = Code;
	// With type and code the close frame takes at most 1 + 2 + 120 = 123 bytes, so it fits in one
	// packet.
	CloseReason = TArray<uint8>(Reason.GetData(), FMath::Min(Reason.Num(), MaxCloseReason));
}

bool SecureUdpSession::PopIncoming(IncomingMessage& OutMessage)
{
	if (Incoming.empty())
	{
		return false;
	}
	OutMessage = MoveTemp(Incoming.front());
	Incoming.pop_front();
	return true;
}

// The data path

bool SecureUdpSession::ReceivePacket(const uint8* Datagram, int32 Length, int64 NowMs)
{
	// Size and header.
	const int32 CipherLength = Length - DataOverhead;
	// The length tests stand before the reads, so a short datagram is never read past its end. An
	// empty payload is allowed and still counts as a sign of life.
	if (bClosed || !Datagram || CipherLength < 0 || CipherLength > MaxPacketPayload || Datagram[0] != DataPacketType
		|| ReadU32(Datagram + 1) != ConnectionId)
	{
		return false;
	}
	// Replay window, before any cryptography.
	const uint64 PacketNumber = ReadU64(Datagram + 5);
	if (IsReplay(PacketNumber))
	{
		return false;
	}
	// Tag.
	uint8 Nonce[YelkCrypto::NonceSize];
	MakeNonce(PacketNumber, Nonce);
	const uint8* CipherText = Datagram + DataHeaderSize;
	uint8 Tag[YelkCrypto::TagSize];
	// Checked before decryption, so no frame is parsed from bytes that were not authenticated.
	YelkCrypto::AeadTag(ReceiveKey, Nonce, Datagram, DataHeaderSize, CipherText, static_cast<uint64>(CipherLength), Tag);
	if (!YelkCrypto::TagsEqual(Tag, CipherText + CipherLength))
	{
		return false;
	}
	// Decryption, then the window moves and the frames are taken.
	TArray<uint8> Payload;
	Payload.SetNum(CipherLength);
	// The block counter starts at 1 because this AEAD construction uses block 0 for the one-time
	// Poly1305 key.
	YelkCrypto::ChaCha20Xor(ReceiveKey, 1, Nonce, CipherText, Payload.GetData(), static_cast<uint64>(CipherLength));
	// Not earlier: the number is unproved until the tag matches, and a bogus high one would push
	// the window past genuine packets.
	AcceptPacketNumber(PacketNumber);
	LastReceiveMs = NowMs;
	TakeFrames(Payload.GetData(), Payload.Num(), NowMs);
	return true;
}

// With 100 as the highest number, packet 97 looks at bit 3, while packet 36 is 64 behind and
// refused even if it was never seen. Testing the distance first also keeps the shift below 64,
// beyond which it is undefined.
bool SecureUdpSession::IsReplay(uint64 PacketNumber) const
{
	if (!bAnyReceived || PacketNumber > HighestReceived)
	{
		return false;
	}
	// A repeat of the highest number itself is bit 0.
	const uint64 Behind = HighestReceived - PacketNumber;
	return Behind >= static_cast<uint64>(ReplayWindow) || ((ReplayMask >> Behind) & 1) != 0;
}

// Expects a number that IsReplay let through. From highest 10 with mask 1, packet 13 gives mask 9
// (13 and 10 seen); a late 12 then sets bit 1, giving 11. A jump of 64 or more restarts the mask,
// since no older bit would remain.
void SecureUdpSession::AcceptPacketNumber(uint64 PacketNumber)
{
	if (!bAnyReceived || (PacketNumber > HighestReceived && PacketNumber - HighestReceived >= static_cast<uint64>(ReplayWindow)))
	{
		HighestReceived = PacketNumber;
		ReplayMask = 1;
		bAnyReceived = true;
	}
	else if (PacketNumber > HighestReceived)
	{
		ReplayMask = (ReplayMask << (PacketNumber - HighestReceived)) | 1;
		HighestReceived = PacketNumber;
	}
	else
	{
		ReplayMask |= uint64(1) << (HighestReceived - PacketNumber);
	}
}

void SecureUdpSession::TakeFrames(const uint8* Payload, int32 Length, int64 NowMs)
{
	// A frame that does not fit in the rest of the payload, or of an unknown
	// type, ends the walk; the rest is ignored.
	int32 Pos = 0;
	// bClosed is tested on each round because a fragment can end the session through
	// DeliverInOrder. Frames taken before a malformed one keep their effect.
	while (Pos < Length && !bClosed)
	{
		const uint8* Frame = Payload + Pos;
		const int32 Rest = Length - Pos;
		switch (Frame[0])
		{
		case FrameAck:
			if (Rest < AckFrameSize)
			{
				return;
			}
			TakeAck(ReadU32(Frame + 1), ReadU32(Frame + 5), NowMs);
			Pos += AckFrameSize;
			break;
		case FrameFragment:
		{
			if (Rest < FragmentFrameHeader)
			{
				return;
			}
			const int32 DataLength = ReadU16(Frame + 6);
			if (Rest - FragmentFrameHeader < DataLength)
			{
				return;
			}
			TakeFragment(ReadU32(Frame + 1), Frame[5], Frame + FragmentFrameHeader, DataLength);
			Pos += FragmentFrameHeader + DataLength;
			break;
		}
		case FrameUnreliable:
		{
			if (Rest < UnreliableFrameHeader)
			{
				return;
			}
			const int32 DataLength = ReadU16(Frame + 1);
			if (Rest - UnreliableFrameHeader < DataLength)
			{
				return;
			}
			IncomingMessage Message;
			// This frame has no flags byte, so the message is marked binary. It goes straight to
			// Incoming and may overtake reliable messages still waiting for a gap to fill.
			Message.bBinary = true;
			Message.Bytes.Append(Frame + UnreliableFrameHeader, DataLength);
			Incoming.push_back(MoveTemp(Message));
			Pos += UnreliableFrameHeader + DataLength;
			break;
		}
		case FrameClose:
			if (Rest < CloseFrameHeader)
			{
				return;
			}
			CloseCode = ReadU16(Frame + 1);
			// The frame has no length field: the reason is the whole rest of the payload, so
			// nothing can follow a close frame.
			CloseReason = TArray<uint8>(Frame + CloseFrameHeader, Rest - CloseFrameHeader);
			bClosed = true;
			return;
		default:
			return;
		}
	}
}

// Cumulative is the next sequence the server expects, and mask bit 0 stands for the one after it.
// With Cumulative 5 and Mask 2, sent fragments below 5 and fragment 7 leave the queue, while 5 and
// 6 stay for resending.
void SecureUdpSession::TakeAck(uint32 Cumulative, uint32 Mask, int64 NowMs)
{
	for (auto It = SendQueue.begin(); It != SendQueue.end();)
	{
		const int64 Above = static_cast<int64>(It->Sequence) - static_cast<int64>(Cumulative);
		const bool bAcknowledged = It->SendCount > 0
			&& (It->Sequence < Cumulative || (Above >= 1 && Above <= 32 && ((Mask >> (Above - 1)) & 1) != 0));
		if (!bAcknowledged)
		{
			++It;
			continue;
		}
		// Only a fragment sent once tells the round trip without doubt.
		if (It->SendCount == 1)
		{
			SampleRoundTrip(NowMs - It->LastSendMs);
		}
		It = SendQueue.erase(It);
	}
}

void SecureUdpSession::SampleRoundTrip(int64 SampleMs)
{
	const double Sample = static_cast<double>(SampleMs);
	// A first sample of 100 ms gives rto 250; a second of 180 gives srtt 87.5 + 22.5 = 110 and rto
	// 270. A srtt of 20 would give 90, which is raised to 100.
	SrttMs = SrttMs == 0.0 ? Sample : 0.875 * SrttMs + 0.125 * Sample;
	// rto = 50 + trunc(2 srtt), within 100 .. 3000 (clamped as a double, so
	// no value can overflow the integer).
	const double Rto = 50.0 + std::trunc(2.0 * SrttMs);
	RtoMs = Rto >= 3000.0 ? 3000 : Rto >= 100.0 ? static_cast<int64>(Rto) : 100;
}

void SecureUdpSession::TakeFragment(uint32 Sequence, uint8 Flags, const uint8* Data, int32 Length)
{
	// Duplicates are acknowledged again too.
	bAckPending = true;
	// Added in 64 bits so that the end of the window cannot wrap near the top of the sequence
	// range.
	const uint64 WindowEnd = static_cast<uint64>(NextExpectedSequence) + SequenceWindow;
	if (Sequence >= NextExpectedSequence && Sequence < WindowEnd && HeldFragments.find(Sequence) == HeldFragments.end())
	{
		HeldFragment& Held = HeldFragments[Sequence];
		Held.Sequence = Sequence;
		Held.Flags = Flags;
		Held.Data.Append(Data, Length);
	}
	DeliverInOrder();
}

// Runs on as long as the next sequence is held: if 5 and 6 wait and 4 arrives, all three are taken
// in one call. The flags are copied out first because erasing invalidates the iterator.
void SecureUdpSession::DeliverInOrder()
{
	for (auto It = HeldFragments.find(NextExpectedSequence); It != HeldFragments.end();
		It = HeldFragments.find(NextExpectedSequence))
	{
		const uint8 Flags = It->second.Flags;
		Reassembly.Append(It->second.Data);
		bReassemblyBinary = (Flags & FragmentBinary) != 0;
		HeldFragments.erase(It);
		++NextExpectedSequence;
		// Tested after each fragment, so a message without an end cannot grow the buffer without
		// limit.
		if (Reassembly.Num() > MaxMessageSize)
		{
			// Nothing of it is delivered; the session ends.
			Reassembly.Empty();
			GiveUp(CloseTooBig, "message too big");
			return;
		}
		if (Flags & FragmentLast)
		{
			IncomingMessage Message;
			Message.bBinary = bReassemblyBinary;
			Message.Bytes = MoveTemp(Reassembly);
			Reassembly.Reset();
			Incoming.push_back(MoveTemp(Message));
		}
	}
}

// Local give-ups close silently: the server is not told.
void SecureUdpSession::GiveUp(int32 Code, const char* Reason)
{
	bClosed = true;
	CloseCode = Code;
	CloseReason = TextBytes(Reason);
}

// Timers and sending

void SecureUdpSession::Tick(int64 NowMs, FOutbox& Outbox)
{
	if (bClosed)
	{
		return;
	}
	// Idle time-out: nothing authentic from the server for too long.
	if (NowMs - LastReceiveMs > IdleTimeoutMs)
	{
		GiveUp(CloseGivenUp, "timeout");
		return;
	}
	// A requested close drains the send queue for a while, then sends only
	// close frames.
	if (bCloseRequested)
	{
		if (!bCloseStarted)
		{
			bCloseStarted = true;
			CloseStartMs = NowMs;
		}
		// Until this holds, the normal path below keeps sending and resending. With an empty queue
		// the first close frame leaves on the first tick after Close.
		if (SendQueue.empty() || NowMs - CloseStartMs > CloseDrainMs)
		{
			SendCloseFrameWhenDue(NowMs, Outbox);
			return;
		}
	}
	const int32 QueuedBefore = Outbox.Num();
	TArray<uint8> Payload;
	// Acks ride in front of the data.
	if (bAckPending)
	{
		AppendAck(Payload);
		bAckPending = false;
	}
	if (!AppendDueFragments(NowMs, Payload, Outbox))
	{
		// Drops the datagrams this tick already sealed, so giving up stays silent. Their packet
		// numbers remain used.
		Outbox.SetNum(QueuedBefore);
		return;
	}
	AppendPendingUnreliable(Payload, Outbox);
	// Keepalive: an ack alone after a second without sending.
	if (Payload.IsEmpty() && Outbox.Num() == QueuedBefore && NowMs - LastSendMs >= KeepaliveMs)
	{
		AppendAck(Payload);
	}
	// Full packets were sealed along the way; this sends what is left over.
	if (!Payload.IsEmpty())
	{
		SealAndQueue(Payload, Outbox);
	}
	if (Outbox.Num() > QueuedBefore)
	{
		LastSendMs = NowMs;
	}
}

void SecureUdpSession::SendCloseFrameWhenDue(int64 NowMs, FOutbox& Outbox)
{
	// The count is tested first because LastCloseSendMs means nothing before the first frame.
	// Frames leave at about 0, 100 and 200 ms, and the third closes the session without waiting
	// for an answer.
	if (CloseFramesSent > 0 && NowMs - LastCloseSendMs < CloseRepeatMs)
	{
		return;
	}
	TArray<uint8> Payload;
	AppendU8(Payload, FrameClose);
	AppendU16(Payload, static_cast<uint16>(CloseCode));
	Payload.Append(CloseReason);
	SealAndQueue(Payload, Outbox);
	++CloseFramesSent;
	LastSendMs = NowMs;
	LastCloseSendMs = NowMs;
	if (CloseFramesSent >= CloseFramesToSend)
	{
		bClosed = true;
	}
}

// The mirror of TakeAck: NextExpectedSequence itself is missing, so the mask starts one above it.
// Expecting 5 with 6 and 8 held gives bits 0 and 2, mask 5.
void SecureUdpSession::AppendAck(TArray<uint8>& Payload) const
{
	uint32 Mask = 0;
	for (uint32 Bit = 0; Bit < 32; ++Bit)
	{
		const uint64 Sequence = static_cast<uint64>(NextExpectedSequence) + 1 + Bit;
		if (Sequence <= MAX_uint32 && HeldFragments.find(static_cast<uint32>(Sequence)) != HeldFragments.end())
		{
			Mask |= 1u << Bit;
		}
	}
	AppendU8(Payload, FrameAck);
	AppendU32(Payload, NextExpectedSequence);
	AppendU32(Payload, Mask);
}

bool SecureUdpSession::AppendDueFragments(int64 NowMs, TArray<uint8>& Payload, FOutbox& Outbox)
{
	if (SendQueue.empty())
	{
		return true;
	}
	const uint32 Front = SendQueue.front().Sequence;
	for (OutgoingFragment& Fragment : SendQueue)
	{
		// At most 512 fragments are in flight.
		if (Fragment.Sequence - Front >= static_cast<uint32>(SequenceWindow))
		{
			break;
		}
		if (Fragment.SendCount > 0 && NowMs - Fragment.FirstSendMs > AckTimeoutMs)
		{
			GiveUp(CloseGivenUp, "no acknowledgement");
			return false;
		}
		// Back-off: rto, 2 rto, 4 rto, 8 rto, then 16 rto for every later resend.
		const bool bDue = Fragment.SendCount == 0
			|| NowMs - Fragment.LastSendMs >= (RtoMs << FMath::Min(Fragment.SendCount - 1, MaxBackoffShift));
		if (!bDue)
		{
			// Skips rather than stops, since a later fragment may be new or due sooner.
			continue;
		}
		// A fragment is never split over packets: the current packet is sealed and the fragment
		// opens the next one.
		if (Payload.Num() + FragmentFrameHeader + Fragment.Data.Num() > MaxClientPayload)
		{
			SealAndQueue(Payload, Outbox);
			Payload.Reset();
		}
		AppendFragmentFrame(Payload, Fragment);
		Fragment.LastSendMs = NowMs;
		if (Fragment.SendCount == 0)
		{
			Fragment.FirstSendMs = NowMs;
		}
		// From 1 on, TakeAck may remove the fragment; from 2 on, it no longer gives a round-trip
		// sample.
		++Fragment.SendCount;
	}
	return true;
}

void SecureUdpSession::AppendPendingUnreliable(TArray<uint8>& Payload, FOutbox& Outbox)
{
	if (!bUnreliablePending)
	{
		return;
	}
	if (Payload.Num() + UnreliableFrameHeader + PendingUnreliable.Num() > MaxClientPayload)
	{
		SealAndQueue(Payload, Outbox);
		Payload.Reset();
	}
	AppendU8(Payload, FrameUnreliable);
	AppendU16(Payload, static_cast<uint16>(PendingUnreliable.Num()));
	Payload.Append(PendingUnreliable);
	// Cleared on packing, so the message is sent once and never repeated.
	bUnreliablePending = false;
}

void SecureUdpSession::SealAndQueue(const TArray<uint8>& Payload, FOutbox& Outbox)
{
	check(Payload.Num() <= MaxPacketPayload);
	// A packet number is never used twice under one key; the 64-bit space
	// cannot run out in practice, but if it ever did the session ends rather
	// than reuse a nonce.
	if (NextPacketNumber == MAX_uint64)
	{
		GiveUp(CloseGivenUp, "packet numbers used up");
		return;
	}
	const uint64 PacketNumber = NextPacketNumber++;
	TArray<uint8> Packet;
	Packet.SetNum(DataOverhead + Payload.Num());
	uint8* Out = Packet.GetData();
	Out[0] = DataPacketType;
	WriteU32(Out + 1, ConnectionId);
	WriteU64(Out + 5, PacketNumber);
	uint8 Nonce[YelkCrypto::NonceSize];
	MakeNonce(PacketNumber, Nonce);
	uint8* CipherText = Out + DataHeaderSize;
	// Header and cipher text must be in place before the tag, which covers both. A 20-byte payload
	// makes a packet of 13 + 20 + 16 = 49 bytes.
	YelkCrypto::ChaCha20Xor(SendKey, 1, Nonce, Payload.GetData(), CipherText, static_cast<uint64>(Payload.Num()));
	YelkCrypto::AeadTag(SendKey, Nonce, Out, DataHeaderSize, CipherText, static_cast<uint64>(Payload.Num()),
		CipherText + Payload.Num());
	Outbox.Add(MoveTemp(Packet));
}
