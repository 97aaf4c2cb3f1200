// The test peer's data packets: its own replay window, frames, a simple
// reliable channel (every unacknowledged fragment again after 200 ms) and
// the transport faults.
#include "YelkTestPeer.h"
#include "YelkPeerCrypto.h"
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"

using namespace YelkNet;

namespace
{
	constexpr int64 PeerResendMs = 200;
	constexpr int64 PeerKeepaliveMs = 1000;
	// Fill limit for one packet in TickClient. A frame that would pass it starts a new packet; a
	// single frame larger than the limit would still go out alone.
	constexpr int32 PeerPayloadLimit = 1171;

	// Four zero bytes, then the packet number. Sealing needs a nonce that is used once per key,
	// which holds because SealAndSend takes a new number for each packet and each direction has
	// its own key.
	void MakeNonce(uint64 PacketNumber, uint8 Nonce[12])
	{
		for (int32 Index = 0; Index < 4; ++Index)
		{
			Nonce[Index] = 0;
		}
		WriteU64(Nonce + 4, PacketNumber);
	}

	// NextExpected says that everything below it has arrived; bit n of the mask stands for
	// NextExpected + 1 + n. With 5 expected and 6 and 8 held, bits 0 and 2 are set and the mask is
	// 5. Number 5 itself needs no bit, as it is the one missing.
	void AppendAckFrame(FBytes& Payload, uint32 NextExpected, const std::map<uint32, std::pair<uint8, TArray<uint8>>>& Held)
	{
		uint32 Mask = 0;
		for (uint32 Bit = 0; Bit < 32; ++Bit)
		{
			if (Held.count(NextExpected + 1 + Bit))
			{
				Mask |= 1u << Bit;
			}
		}
		AppendU8(Payload, FrameAck);
		AppendU32(Payload, NextExpected);
		AppendU32(Payload, Mask);
	}
}

void FYelkTestPeer::TakeDataPacket(FClient& Client, const uint8* Data, int32 Length)
{
	// The length is tested first, so the reads of the header stay inside the datagram.
	if (Length < DataOverhead || Length > DataOverhead + MaxPacketPayload || ReadU32(Data + 1) != Client.ConnectionId)
	{
		++Stats.PacketsDropped;
		return;
	}
	const uint64 PacketNumber = ReadU64(Data + 5);
	// Bit n of the mask stands for Highest - n. With Highest at 100, packet 37 is looked up in bit
	// 63, while 36 is 64 back and dropped as too old. The age test also keeps the shift below the
	// mask's width.
	if (Client.bAnyReceived && PacketNumber <= Client.Highest
		&& (Client.Highest - PacketNumber >= 64 || ((Client.Mask >> (Client.Highest - PacketNumber)) & 1)))
	{
		++Stats.PacketsDropped;
		return;
	}
	uint8 Nonce[12];
	MakeNonce(PacketNumber, Nonce);
	FBytes Payload;
	// The plain header goes in as associated data, as in SealAndSend, so an altered connection id
	// or packet number fails here too.
	if (!YelkPeerCrypto::Open(Client.ReceiveKey, Nonce, Data, DataHeaderSize, Data + DataHeaderSize, Length - DataHeaderSize, Payload))
	{
		++Stats.PacketsDropped;
		return;
	}
	// The window moves only after the packet has opened; otherwise one forged high number would
	// shut out the genuine packets behind it. A jump of 64 or more starts a fresh mask, because
	// shifting by the full width is undefined.
	if (!Client.bAnyReceived || (PacketNumber > Client.Highest && PacketNumber - Client.Highest >= 64))
	{
		Client.Highest = PacketNumber;
		Client.Mask = 1;
		Client.bAnyReceived = true;
	}
	else if (PacketNumber > Client.Highest)
	{
		// Going from 100 to 103 shifts by 3: the old 100 lands in bit 3 and the new packet takes
		// bit 0.
		Client.Mask = (Client.Mask << (PacketNumber - Client.Highest)) | 1;
		Client.Highest = PacketNumber;
	}
	else
	{
		Client.Mask |= uint64(1) << (Client.Highest - PacketNumber);
	}
	Client.LastReceiveMs = NowMs;
	++Stats.PacketsAccepted;
	TakeFrames(Client, Payload);
}

// Walks the frames back to back. An unknown or cut-off frame ends the walk, since the start of the
// next one cannot be found, but the frames before it keep their effect. An empty payload does
// nothing.
void FYelkTestPeer::TakeFrames(FClient& Client, const TArray<uint8>& Payload)
{
	int32 Pos = 0;
	while (Pos < Payload.Num() && Client.ConnectionId != 0)
	{
		const uint8* Frame = Payload.GetData() + Pos;
		const int32 Rest = Payload.Num() - Pos;
		if (Frame[0] == FrameAck && Rest >= AckFrameSize)
		{
			const uint32 Cumulative = ReadU32(Frame + 1);
			const uint32 Mask = ReadU32(Frame + 5);
			for (auto It = Client.SendQueue.begin(); It != Client.SendQueue.end();)
			{
				// Widened to signed 64 bits, so a sequence below the cumulative number gives a
				// negative distance instead of wrapping to a huge one.
				const int64 Above = int64(It->Sequence) - int64(Cumulative);
				// A fragment not yet sent stays queued whatever the ack claims. The one equal to
				// Cumulative has distance 0 and stays too: it is the one the client still waits
				// for.
				const bool bAcked = It->bSent && (It->Sequence < Cumulative || (Above >= 1 && Above <= 32 && ((Mask >> (Above - 1)) & 1)));
				It = bAcked ? Client.SendQueue.erase(It) : It + 1;
			}
			Pos += AckFrameSize;
		}
		else if (Frame[0] == FrameFragment && Rest >= FragmentFrameHeader && Rest - FragmentFrameHeader >= ReadU16(Frame + 6))
		{
			const uint32 Sequence = ReadU32(Frame + 1);
			const int32 DataLength = ReadU16(Frame + 6);
			// Set for duplicates as well: a repeated fragment suggests that the earlier ack was
			// lost, and without a new one the client would go on resending.
			Client.bAckPending = true;
			// With 10 expected, 10 to 521 are kept. This bounds what Held can grow to and skips
			// fragments already delivered or already waiting.
			if (Sequence >= Client.NextExpected && Sequence < Client.NextExpected + 512 && !Client.Held.count(Sequence))
			{
				Client.Held[Sequence] = { Frame[5], TArray<uint8>(Frame + FragmentFrameHeader, DataLength) };
			}
			// Delivers in order up to the first gap: with 5, 6 and 8 held and 5 expected, it takes
			// 5 and 6 and stops at 7. The lookup is repeated because the erase ends the old
			// iterator.
			for (auto It = Client.Held.find(Client.NextExpected); It != Client.Held.end(); It = Client.Held.find(Client.NextExpected))
			{
				const uint8 Flags = It->second.first;
				Client.Reassembly.Append(It->second.second);
				Client.Held.erase(It);
				++Client.NextExpected;
				if (Flags & FragmentLast)
				{
					// Moved out and reset before the handler runs, so the next message starts from
					// an empty buffer.
					const TArray<uint8> Message = MoveTemp(Client.Reassembly);
					Client.Reassembly.Reset();
					TakeMessage(Client, FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Message.GetData()),
						static_cast<size_t>(Message.Num()))));
				}
			}
			Pos += FragmentFrameHeader + DataLength;
		}
		else if (Frame[0] == FrameUnreliable && Rest >= UnreliableFrameHeader && Rest - UnreliableFrameHeader >= ReadU16(Frame + 1))
		{
			const int32 DataLength = ReadU16(Frame + 1);
			// Handed over at once, without ordering, and no ack is asked for.
			TakeCarState(Client, TArray<uint8>(Frame + UnreliableFrameHeader, DataLength));
			Pos += UnreliableFrameHeader + DataLength;
		}
		else if (Frame[0] == FrameClose && Rest >= CloseFrameHeader)
		{
			// The client leaves; it is forgotten at the end of the tick.
			Client.ConnectionId = 0;
			return;
		}
		else
		{
			return;
		}
	}
}

// Only queues; TickClient does the sending. If the fragment limit were 1000, a message of 2500
// bytes would become 1000, 1000 and 500, with FragmentLast on the third. The do loop gives an
// empty message one fragment, so its end is still marked.
void FYelkTestPeer::QueueReliable(FClient& Client, const TArray<uint8>& Bytes, bool bBinary)
{
	int32 Offset = 0;
	do
	{
		const int32 Count = FMath::Min(Bytes.Num() - Offset, MaxFragmentData);
		FOutFragment Fragment;
		Fragment.Sequence = Client.NextSendSequence++;
		Fragment.Flags = static_cast<uint8>((Offset + Count == Bytes.Num() ? FragmentLast : 0) | (bBinary ? FragmentBinary : 0));
		Fragment.Data = TArray<uint8>(Bytes.GetData() + Offset, Count);
		Client.SendQueue.push_back(MoveTemp(Fragment));
		Offset += Count;
	} while (Offset < Bytes.Num());
}

// Packs the ack, the due fragments and the unreliable messages into as few packets as their order
// allows, then sends a keepalive if nothing else went out.
void FYelkTestPeer::TickClient(FClient& Client)
{
	if ((Options.Faults & EYelkPeerFault::Stall) || Client.ConnectionId == 0)
	{
		return;
	}
	if (Client.bLoggedIn && !Client.bFaultsSent
		&& (Options.Faults & (EYelkPeerFault::OversizeMessage | EYelkPeerFault::CloseWithReason)))
	{
		SendFaults(Client);
	}
	FBytes Payload;
	bool bSentAny = false;
	auto Flush = [&]()
	{
		if (!Payload.IsEmpty())
		{
			SealAndSend(Client, Payload);
			Payload.Reset();
			bSentAny = true;
		}
	};
	if (Client.bAckPending && !(Options.Faults & EYelkPeerFault::NoAcks))
	{
		AppendAckFrame(Payload, Client.NextExpected, Client.Held);
	}
	Client.bAckPending = false;
	int32 InFlight = 0;
	for (FOutFragment& Fragment : Client.SendQueue)
	{
		// Counts fragments skipped below as well, so nothing beyond the first 512 unacknowledged
		// ones is sent. TakeFrames uses the same width for receiving.
		if (++InFlight > 512)
		{
			break;
		}
		if (Fragment.bSent && NowMs - Fragment.LastSendMs < PeerResendMs)
		{
			continue;
		}
		// Frames are not split across packets: with 600 bytes waiting and a frame of 600, the 1200
		// would pass 1171, so the waiting bytes leave first.
		if (Payload.Num() + FragmentFrameHeader + Fragment.Data.Num() > PeerPayloadLimit)
		{
			Flush();
		}
		AppendU8(Payload, FrameFragment);
		AppendU32(Payload, Fragment.Sequence);
		AppendU8(Payload, Fragment.Flags);
		AppendU16(Payload, static_cast<uint16>(Fragment.Data.Num()));
		Payload.Append(Fragment.Data);
		Fragment.bSent = true;
		Fragment.LastSendMs = NowMs;
	}
	for (const TArray<uint8>& Message : Client.PendingUnreliable)
	{
		if (Payload.Num() + UnreliableFrameHeader + Message.Num() > PeerPayloadLimit)
		{
			Flush();
		}
		AppendU8(Payload, FrameUnreliable);
		AppendU16(Payload, static_cast<uint16>(Message.Num()));
		Payload.Append(Message);
	}
	// Sent once and forgotten; a lost one is not repeated.
	Client.PendingUnreliable.Reset();
	Flush();
	// Something authentic at least every second keeps the client's idle
	// clock from running out: an ack, or an empty packet when acks are off.
	if (!bSentAny && NowMs - Client.LastSendMs >= PeerKeepaliveMs)
	{
		if (!(Options.Faults & EYelkPeerFault::NoAcks))
		{
			AppendAckFrame(Payload, Client.NextExpected, Client.Held);
		}
		// Called directly because Flush skips an empty payload, which is just what goes out when
		// acks are off.
		SealAndSend(Client, Payload);
		bSentAny = true;
	}
	if (bSentAny)
	{
		Client.LastSendMs = NowMs;
	}
	if (Client.bLoggedIn && (Options.Faults & EYelkPeerFault::Flood))
	{
		FBytes Junk;
		Junk.SetNum(200);
		for (int32 Index = 0; Index < Options.FloodPerTick; ++Index)
		{
			// Random bytes sent without sealing, so they carry no valid tag.
			YelkPeerCrypto::Random(Junk.GetData(), Junk.Num());
			SendRaw(Client.Addr, Junk);
		}
	}
}

// Runs once per client, as the flag set here is what TickClient tests. The oversize message is
// only queued, while the close frame is sealed at once, so with both faults on the close leaves
// first.
void FYelkTestPeer::SendFaults(FClient& Client)
{
	Client.bFaultsSent = true;
	if (Options.Faults & EYelkPeerFault::OversizeMessage)
	{
		FBytes Big;
		Big.Init(static_cast<uint8>('x'), MaxMessageSize + 1);
		QueueReliable(Client, Big, false);
	}
	if (Options.Faults & EYelkPeerFault::CloseWithReason)
	{
		const std::string Reason = Options.CloseText.ToUtf8();
		FBytes Payload;
		AppendU8(Payload, FrameClose);
		// No length is written for the reason: it runs to the end of the payload, so nothing may
		// follow it in the packet.
		AppendU16(Payload, static_cast<uint16>(CloseNormal));
		AppendBytes(Payload, reinterpret_cast<const uint8*>(Reason.data()), static_cast<int32>(Reason.size()));
		SealAndSend(Client, Payload);
	}
}

void FYelkTestPeer::SealAndSend(FClient& Client, const TArray<uint8>& Payload)
{
	const uint64 PacketNumber = Client.NextPacketNumber++;
	FBytes Packet;
	AppendU8(Packet, DataPacketType);
	AppendU32(Packet, Client.ConnectionId);
	AppendU64(Packet, PacketNumber);
	uint8 Nonce[12];
	MakeNonce(PacketNumber, Nonce);
	// The 13 header bytes already in Packet serve as associated data. Seal has returned its own
	// array before Append may reallocate Packet, so the pointer into it holds while it is read.
	Packet.Append(YelkPeerCrypto::Seal(Client.SendKey, Nonce, Packet.GetData(), DataHeaderSize, Payload.GetData(), Payload.Num()));
	SendRaw(Client.Addr, Packet);

	if (Options.Faults & EYelkPeerFault::ReplayPackets)
	{
		// The same packet again at once, and one from long ago.
		SendRaw(Client.Addr, Packet);
		Client.SentPackets.Add(Packet);
		// The 71st stored packet releases the first, 70 numbers behind. A window of 64 like the
		// one in TakeDataPacket must refuse it by age, whereas the immediate copy above is caught
		// by the mask.
		if (Client.SentPackets.Num() > 70)
		{
			SendRaw(Client.Addr, Client.SentPackets[0]);
			Client.SentPackets.RemoveAt(0);
		}
	}
	if (Options.Faults & EYelkPeerFault::ForgePackets)
	{
		// A packet number far ahead, so only the tag can refuse these.
		FBytes Ahead = Packet;
		WriteU64(Ahead.GetData() + 5, PacketNumber + 1000);
		SendRaw(Client.Addr, Ahead);
		FBytes Flipped = Packet;
		WriteU64(Flipped.GetData() + 5, PacketNumber + 2000);
		// One changed bit in the first byte after the header, which leaves the length and the
		// connection id plausible.
		Flipped[DataHeaderSize] ^= 0x40;
		SendRaw(Client.Addr, Flipped);
		FBytes OtherConnection = Packet;
		WriteU32(OtherConnection.GetData() + 1, Client.ConnectionId + 1);
		SendRaw(Client.Addr, OtherConnection);
		SendRaw(Client.Addr, FBytes(Packet.GetData(), 28));
		FBytes Oversized = Packet;
		// One byte more than the longest packet that TakeDataPacket would accept.
		Oversized.SetNum(DataOverhead + MaxPacketPayload + 1);
		SendRaw(Client.Addr, Oversized);
		SendRaw(Client.Addr, Client.ServerHello);
	}
}
