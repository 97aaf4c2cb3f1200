// SecureUdpSession: sealing against libsodium's AEAD, the checks of received
// packets, the reliable and unreliable channels, the timers and the close.
#include "NetTestSupport.h"

using namespace YelkNetTest;

namespace
{
	// Plays both ends of one connection: Session is the client under test, Server seals and opens
	// packets as its counterpart. GoogleTest builds a new fixture for each test, so packet
	// numbers, sequences and timers start afresh, and time is a plain number handed in by the
	// test.
	class SecureUdpSessionTest : public ::testing::Test
	{
	protected:
		// Priming at 0 makes 0 the start of the idle and keepalive clocks, which is why the timer
		// tests can use deadlines such as 1000 and 15000 as absolute times.
		void SetUp() override { Server.Prime(Session, 0); }

		// Ticks and returns the frames of each datagram the client sent.
		TArray<TArray<FFrame>> TickFrames(int64 NowMs)
		{
			FOutbox Outbox;
			Session.Tick(NowMs, Outbox);
			// One inner array per datagram, so a test can check how frames were packed together as
			// well as which were sent.
			TArray<TArray<FFrame>> All;
			for (const FBytes& Packet : Outbox)
			{
				All.Add(Server.Frames(Packet));
			}
			return All;
		}

		// Takes the server's next packet number, counted from 0, so successive calls pass the
		// replay window. The result tells whether the packet was accepted, not whether its frames
		// were of use.
		bool Deliver(const FBytes& Payload, int64 NowMs) { const FBytes P = Server.SealNext(Payload); return Session.ReceivePacket(P.GetData(), P.Num(), NowMs); }

		FServerEnd Server;
		SecureUdpSession Session;
	};

	FBytes Filled(int32 Count, uint8 Value = 'a')
	{
		FBytes Bytes;
		Bytes.Init(Value, Count);
		return Bytes;
	}
}

TEST_F(SecureUdpSessionTest, SealsAsTheAeadOfRfc8439WithTheHeaderAsAssociatedData)
{
	const FBytes Record = Filled(41, 7);
	ASSERT_TRUE(Session.SendUnreliable(Record));
	FOutbox Outbox;
	// The tick between the two sends is needed: a second unreliable message queued before it would
	// replace the first, and one packet would go out instead of two.
	Session.Tick(0, Outbox);
	ASSERT_TRUE(Session.SendUnreliable(Record));
	Session.Tick(1, Outbox);
	ASSERT_EQ(Outbox.Num(), 2);
	for (int32 Index = 0; Index < 2; ++Index)
	{
		const FBytes& Packet = Outbox[Index];
		// 29 bytes surround the payload: a 13-byte header (type 1, connection id 4, packet number
		// 8) and the 16-byte tag. The frame adds 3 for its type and 16-bit length, so 41 bytes of
		// data make a packet of 73.
		ASSERT_EQ(Packet.Num(), 29 + 3 + 41);
		EXPECT_EQ(Packet[0], 0x10);
		EXPECT_EQ(YelkNet::ReadU32(Packet.GetData() + 1), Server.ConnectionId);
		// Packet numbers count from 0 and are never used twice.
		EXPECT_EQ(YelkNet::ReadU64(Packet.GetData() + 5), uint64(Index));
		FBytes Payload;
		ASSERT_TRUE(Server.Open(Packet, Payload)) << "libsodium must open the packet";
		const TArray<FFrame> Frames = ParseFrames(Payload);
		ASSERT_EQ(Frames.Num(), 1);
		EXPECT_EQ(Frames[0].Type, YelkNet::FrameUnreliable);
		EXPECT_EQ(Frames[0].Data, Record);
	}
	// From byte 13 on lie 44 encrypted bytes and the tag, 60 in all. The plaintext is the same in
	// both packets, so a difference here shows that the packet number enters the nonce.
	EXPECT_NE(FBytes(Outbox[0].GetData() + 13, 60), FBytes(Outbox[1].GetData() + 13, 60));
}

TEST_F(SecureUdpSessionTest, OpensWhatLibsodiumSealed)
{
	ASSERT_TRUE(Deliver(UnreliableFrame(Text("state")), 5));
	IncomingMessage Message;
	ASSERT_TRUE(Session.PopIncoming(Message));
	// An unreliable frame has no flags to say text or binary, so its message comes out as binary.
	EXPECT_TRUE(Message.bBinary);
	EXPECT_EQ(AsString(Message.Bytes), "state");
	EXPECT_EQ(Session.LastReceiveMs, 5);
}

TEST_F(SecureUdpSessionTest, CutsReliableMessagesIntoFragmentsOf1138Bytes)
{
	struct FCase
	{
		int32 Length;
		TArray<int32> Sizes;
	};
	// 2276 is exactly two full fragments and must not leave an empty third; 2277 spills one byte
	// into a third. An empty message still takes one empty fragment, since without it there would
	// be nothing to carry the last flag.
	const FCase Cases[] = { { 2276, { 1138, 1138 } }, { 2277, { 1138, 1138, 1 } }, { 0, { 0 } }, { 5, { 5 } } };
	for (const FCase& Case : Cases)
	{
		// Sequences run on across the messages of a session, so each case needs a new one to start
		// at 0. It is not ticked: the fragments are examined while still queued.
		SecureUdpSession Fresh;
		Server.Prime(Fresh, 0);
		Fresh.SendReliable(Filled(Case.Length), true);
		ASSERT_EQ(static_cast<int32>(Fresh.SendQueue.size()), Case.Sizes.Num()) << Case.Length;
		for (int32 Index = 0; Index < Case.Sizes.Num(); ++Index)
		{
			const OutgoingFragment& Fragment = Fresh.SendQueue[Index];
			EXPECT_EQ(Fragment.Sequence, uint32(Index));
			EXPECT_EQ(Fragment.Data.Num(), Case.Sizes[Index]);
			const bool bLast = Index == Case.Sizes.Num() - 1;
			EXPECT_EQ(Fragment.Flags, (bLast ? YelkNet::FragmentLast : 0) | YelkNet::FragmentBinary) << Case.Length;
		}
	}
}

TEST_F(SecureUdpSessionTest, SendsOnlyTheNewestUnreliableMessageOfATick)
{
	EXPECT_TRUE(Session.SendUnreliable(Filled(41, 1)));
	EXPECT_TRUE(Session.SendUnreliable(Filled(41, 2)));
	// One byte over the largest fragment. The refusal must leave the message queued before it in
	// place, as the tick below shows.
	EXPECT_FALSE(Session.SendUnreliable(Filled(1139, 3)));
	const TArray<TArray<FFrame>> Sent = TickFrames(10);
	ASSERT_EQ(Sent.Num(), 1);
	ASSERT_EQ(Sent[0].Num(), 1);
	EXPECT_EQ(Sent[0][0].Data, Filled(41, 2));
}

TEST_F(SecureUdpSessionTest, DropsPacketsOfWrongSizeTypeOrConnection)
{
	const FBytes Good = Server.Seal(FBytes(), 0);
	ASSERT_EQ(Good.Num(), 29);
	FBytes Short = Good;
	Short.SetNum(28);
	FBytes WrongType = Good;
	WrongType[0] = 0x11;
	FBytes WrongConnection = Good;
	WrongConnection[1] ^= 1;
	// Sealed correctly and under an unused number, so its size is the reason for the refusal: 1236
	// + 29 = 1265 bytes.
	FBytes TooLong = Server.Seal(Filled(1236), 1);
	EXPECT_EQ(TooLong.Num(), 1265);
	for (const FBytes* Bad : { &Short, &WrongType, &WrongConnection, &TooLong })
	{
		EXPECT_FALSE(Session.ReceivePacket(Bad->GetData(), Bad->Num(), 50));
	}
	EXPECT_EQ(Session.LastReceiveMs, 0);
	EXPECT_FALSE(Session.bAnyReceived);

	// An empty payload is a packet all the same: it only refreshes the idle clock.
	EXPECT_TRUE(Session.ReceivePacket(Good.GetData(), Good.Num(), 70));
	EXPECT_EQ(Session.LastReceiveMs, 70);
	EXPECT_TRUE(Session.Incoming.empty());
	EXPECT_FALSE(Session.bAckPending);
}

TEST_F(SecureUdpSessionTest, ReplayWindowDropsRepeatsAndPacketsTooFarBehind)
{
	const FBytes P100 = Server.Seal(FBytes(), 100);
	ASSERT_TRUE(Session.ReceivePacket(P100.GetData(), P100.Num(), 1));
	struct FCase
	{
		uint64 Number;
		bool bAccepted;
	};
	// In order: a repeat of the highest, 64 below, 63 below (new), a repeat of
	// that, one ahead, then the old highest again.
	const FCase Cases[] = { { 100, false }, { 36, false }, { 37, true }, { 37, false }, { 105, true }, { 100, false }, { 103, true },
		{ 103, false }, { 41, false } };
	// The window spans 64 numbers ending at the highest. With 100 on top it reaches down to 37, so
	// 36 is too old. Once 105 is accepted it reaches down to 42: 103 is inside and unseen, while
	// 41 has dropped out.
	for (const FCase& Case : Cases)
	{
		const FBytes Packet = Server.Seal(UnreliableFrame(Text("x")), Case.Number);
		EXPECT_EQ(Session.ReceivePacket(Packet.GetData(), Packet.Num(), 2), Case.bAccepted) << Case.Number;
	}
	// The messages of 37, 105 and 103. The first packet, 100, was accepted too but had an empty
	// payload.
	EXPECT_EQ(static_cast<int32>(Session.Incoming.size()), 3);
	EXPECT_EQ(Session.HighestReceived, 105u);
}

TEST_F(SecureUdpSessionTest, ForgedPacketsLeaveTheSessionAsItWas)
{
	ASSERT_TRUE(Deliver(FBytes(), 10));
	// A packet number far ahead with a tag that does not match: if it moved the
	// window, every genuine packet after it would look like a replay.
	FBytes Forged = Server.Seal(UnreliableFrame(Text("x")), 5000);
	Forged.Last() ^= 1;
	FBytes Flipped = Server.Seal(UnreliableFrame(Text("x")), 6000);
	// Byte 14 lies just behind the 13-byte header, in the encrypted payload, so this covers
	// changed data where the packet above has a changed tag.
	Flipped[14] ^= 0x20;
	for (const FBytes* Bad : { &Forged, &Flipped })
	{
		EXPECT_FALSE(Session.ReceivePacket(Bad->GetData(), Bad->Num(), 20));
	}
	EXPECT_EQ(Session.HighestReceived, 0u);
	EXPECT_EQ(Session.LastReceiveMs, 10);
	EXPECT_TRUE(Session.Incoming.empty());
	// This goes out as number 1. Had the window moved to 5000 or 6000, it would be far too old.
	EXPECT_TRUE(Deliver(UnreliableFrame(Text("y")), 30));
	EXPECT_EQ(Session.Incoming.size(), 1u);
}

TEST_F(SecureUdpSessionTest, FragmentsOutOfOrderAreAcknowledgedByMaskAndDeliveredInOrder)
{
	ASSERT_TRUE(Deliver(FragmentFrame(1, YelkNet::FragmentLast, Text("world")), 10));
	EXPECT_TRUE(Session.Incoming.empty());
	const TArray<TArray<FFrame>> Sent = TickFrames(11);
	ASSERT_EQ(Sent.Num(), 1);
	ASSERT_EQ(Sent[0][0].Type, YelkNet::FrameAck);
	// A is the next sequence expected, still 0 because the first fragment is missing. Bit i of the
	// mask B stands for sequence A + 1 + i, so bit 0 names the held fragment 1. Once 0 arrives
	// both are consumed, and the ack becomes A = 2 with an empty mask.
	EXPECT_EQ(Sent[0][0].A, 0u);
	EXPECT_EQ(Sent[0][0].B, 1u);

	ASSERT_TRUE(Deliver(FragmentFrame(0, 0, Text("hello ")), 12));
	IncomingMessage Message;
	ASSERT_TRUE(Session.PopIncoming(Message));
	EXPECT_FALSE(Message.bBinary);
	EXPECT_EQ(AsString(Message.Bytes), "hello world");
	const TArray<TArray<FFrame>> Again = TickFrames(13);
	ASSERT_EQ(Again.Num(), 1);
	EXPECT_EQ(Again[0][0].A, 2u);
	EXPECT_EQ(Again[0][0].B, 0u);

	// A repeat below the window is acknowledged again and delivered no more.
	ASSERT_TRUE(Deliver(FragmentFrame(0, 0, Text("hello ")), 14));
	EXPECT_TRUE(Session.Incoming.empty());
	EXPECT_TRUE(Session.bAckPending);
	// One 512 or more ahead is not held.
	ASSERT_TRUE(Deliver(FragmentFrame(2 + 512, YelkNet::FragmentLast, Text("far")), 15));
	EXPECT_TRUE(Session.HeldFragments.empty());
}

TEST_F(SecureUdpSessionTest, ReassemblesUpTo16384BytesAndClosesBeyond)
{
	for (const int32 Total : { 16384, 16385 })
	{
		SecureUdpSession Fresh;
		FServerEnd End;
		End.Prime(Fresh, 0);
		int32 Sent = 0;
		for (uint32 Sequence = 0; Sent < Total; ++Sequence)
		{
			// 14 full fragments make 15932 bytes; the last one brings 452 for the total of 16384,
			// or 453 for the one that is a byte too long.
			const int32 Count = FMath::Min(1138, Total - Sent);
			Sent += Count;
			const FBytes Packet = End.SealNext(FragmentFrame(Sequence, Sent == Total ? YelkNet::FragmentLast : 0, Filled(Count)));
			// True even for the packet that breaks the limit: the result speaks for the packet,
			// while the failure shows in bClosed.
			ASSERT_TRUE(Fresh.ReceivePacket(Packet.GetData(), Packet.Num(), 1));
		}
		if (Total == 16384)
		{
			ASSERT_EQ(Fresh.Incoming.size(), 1u);
			EXPECT_EQ(Fresh.Incoming.front().Bytes.Num(), 16384);
			EXPECT_FALSE(Fresh.bClosed);
		}
		else
		{
			EXPECT_TRUE(Fresh.Incoming.empty());
			EXPECT_TRUE(Fresh.bClosed);
			EXPECT_EQ(Fresh.CloseCode, 1009);
			EXPECT_EQ(AsString(Fresh.CloseReason), "message too big");
			EXPECT_TRUE(Fresh.Reassembly.IsEmpty()) << "the part received is dropped, not kept";
			// A local give-up tells the server nothing.
			FOutbox Outbox;
			Fresh.Tick(2, Outbox);
			EXPECT_TRUE(Outbox.IsEmpty());
		}
	}
}

TEST_F(SecureUdpSessionTest, StopsWalkingFramesAtAnUnknownOrTruncatedFrame)
{
	Session.SendReliable(Text("m"), false);
	// The message has to be sent and still unacknowledged, so that the ack hidden behind the
	// unknown frame would have something to remove.
	TickFrames(0);
	FBytes Unknown;
	// The length of an unknown frame type cannot be known, so there is no way to find where the
	// next frame starts and the rest of the payload is left unread.
	Unknown.Add(9);
	Unknown.Append(AckFrame(1, 0));
	ASSERT_TRUE(Deliver(Unknown, 1));
	EXPECT_EQ(Session.SendQueue.size(), 1u) << "the ack behind an unknown frame is ignored";

	FBytes Truncated = FragmentFrame(0, YelkNet::FragmentLast, Text("0123456789"));
	// The length field still says 10 while 9 bytes follow. The frame must have no effect at all,
	// not even a pending ack, or the server would take the fragment as received.
	Truncated.SetNum(Truncated.Num() - 1);
	ASSERT_TRUE(Deliver(Truncated, 2));
	EXPECT_TRUE(Session.HeldFragments.empty());
	EXPECT_TRUE(Session.Incoming.empty());
	EXPECT_FALSE(Session.bAckPending);
}

TEST_F(SecureUdpSessionTest, IdleTimeoutAfter15000MsWithoutAPacket)
{
	FOutbox Outbox;
	Session.Tick(15000, Outbox);
	EXPECT_FALSE(Session.bClosed);
	// The tick at 15000 may have queued a keepalive. Clearing it lets the last check speak for the
	// closing tick alone.
	Outbox.Reset();
	Session.Tick(15001, Outbox);
	EXPECT_TRUE(Session.bClosed);
	EXPECT_EQ(Session.CloseCode, 1006);
	EXPECT_EQ(AsString(Session.CloseReason), "timeout");
	EXPECT_TRUE(Outbox.IsEmpty());
}

TEST_F(SecureUdpSessionTest, KeepaliveAckAfter1000MsWithoutSending)
{
	EXPECT_TRUE(TickFrames(999).IsEmpty());
	const TArray<TArray<FFrame>> Sent = TickFrames(1000);
	ASSERT_EQ(Sent.Num(), 1);
	ASSERT_EQ(Sent[0].Num(), 1);
	EXPECT_EQ(Sent[0][0].Type, YelkNet::FrameAck);
	// The clock restarts with the keepalive sent at 1000, so 1999 is 999 ms later and still too
	// early.
	EXPECT_TRUE(TickFrames(1999).IsEmpty());
	EXPECT_EQ(TickFrames(2000).Num(), 1);
}

TEST_F(SecureUdpSessionTest, RetransmitsWithDoublingTimeoutUntilGivingUp)
{
	// Sent first at time 0: the schedule must not take 0 for "never sent".
	Session.SendReliable(Text("hello"), false);
	TArray<int64> SendTimes;
	for (int64 Now = 0; Now <= 15200 && !Session.bClosed; Now += 10)
	{
		if (Now % 1000 == 500)
		{
			// Without these the idle timeout would strike at about the same time, and the test
			// could not tell the two close reasons apart.
			Deliver(FBytes(), Now); // packets keep coming, none acknowledges
		}
		for (const TArray<FFrame>& Frames : TickFrames(Now))
		{
			for (const FFrame& Frame : Frames)
			{
				if (Frame.Type == YelkNet::FrameFragment)
				{
					SendTimes.Add(Now);
				}
			}
		}
		if (Session.bClosed)
		{
			// The limit is 15000 ms from the first sending and must be exceeded: at 15000 the
			// session is still open, and the next step of this loop is 15010.
			EXPECT_EQ(Now, 15010);
		}
	}
	// The gaps are 300, 600, 1200, 2400 and 4800, and then 4800 again: the doubling stops there.
	EXPECT_EQ(SendTimes, TArray<int64>({ 0, 300, 900, 2100, 4500, 9300, 14100 }));
	EXPECT_TRUE(Session.bClosed);
	EXPECT_EQ(Session.CloseCode, 1006);
	EXPECT_EQ(AsString(Session.CloseReason), "no acknowledgement");
}

TEST_F(SecureUdpSessionTest, RoundTripSamplesSetTheRetransmissionTimeout)
{
	struct FCase
	{
		int64 SampleMs;
		int64 RtoMs;
	};
	for (const FCase Case : { FCase{ 20, 100 }, FCase{ 2000, 3000 }, FCase{ 200, 450 } })
	{
		SecureUdpSession Fresh;
		FServerEnd End;
		End.Prime(Fresh, 0);
		Fresh.SendReliable(Text("a"), false);
		FOutbox Outbox;
		Fresh.Tick(10, Outbox);
		const FBytes Ack = End.SealNext(AckFrame(1, 0));
		// The sample runs from the sending at 10, not from 0: for 200 ms the ack arrives at 210.
		// No tick falls in between, so even at 2000 ms the fragment has been sent just once and
		// the sample is unambiguous.
		ASSERT_TRUE(Fresh.ReceivePacket(Ack.GetData(), Ack.Num(), 10 + Case.SampleMs));
		EXPECT_TRUE(Fresh.SendQueue.empty());
		EXPECT_DOUBLE_EQ(Fresh.SrttMs, double(Case.SampleMs));
		EXPECT_EQ(Fresh.RtoMs, Case.RtoMs) << Case.SampleMs;
	}
}

TEST_F(SecureUdpSessionTest, SelectiveAcksRemoveOnlyTheFragmentsTheyName)
{
	for (const char* Message : { "zero", "one", "two", "three" })
	{
		Session.SendReliable(Text(Message), false);
	}
	TickFrames(0);
	// Cumulative 1 acknowledges 0; mask bit 1 names 1 + 1 + 1 = 3.
	ASSERT_TRUE(Deliver(AckFrame(1, 0b10), 50));
	ASSERT_EQ(Session.SendQueue.size(), 2u);
	EXPECT_EQ(Session.SendQueue[0].Sequence, 1u);
	EXPECT_EQ(Session.SendQueue[1].Sequence, 2u);
	// Only the two left are sent again once due (rto 150 after 50 ms samples).
	TArray<uint32> Resent;
	// Both fragments went out at 0, when the timeout was still the initial 300. That they are due
	// at 150 shows that a new timeout also applies to fragments already in flight.
	for (const TArray<FFrame>& Frames : TickFrames(150))
	{
		for (const FFrame& Frame : Frames)
		{
			if (Frame.Type == YelkNet::FrameFragment)
			{
				Resent.Add(Frame.A);
			}
		}
	}
	EXPECT_EQ(Resent, TArray<uint32>({ 1, 2 }));
}

TEST_F(SecureUdpSessionTest, PacksAcksInFrontAndSplitsPayloadsAt1171Bytes)
{
	ASSERT_TRUE(Deliver(FragmentFrame(0, YelkNet::FragmentLast, Text("in")), 1));
	Session.SendReliable(Filled(3 * 1138), false);
	FOutbox Outbox;
	Session.Tick(2, Outbox);
	// Two full fragments hold 2276 bytes of data and cannot share a payload of at most 1171, so
	// each gets its own datagram. The ack owed for the received fragment still fits in front of
	// the first. With the 29 bytes of overhead, 1171 gives the limit of 1200.
	ASSERT_EQ(Outbox.Num(), 3);
	for (const FBytes& Packet : Outbox)
	{
		EXPECT_LE(Packet.Num(), 1200);
	}
	const TArray<FFrame> First = Server.Frames(Outbox[0]);
	ASSERT_EQ(First.Num(), 2);
	EXPECT_EQ(First[0].Type, YelkNet::FrameAck);
	EXPECT_EQ(First[1].Type, YelkNet::FrameFragment);
}

TEST_F(SecureUdpSessionTest, CloseSendsThreeFramesAndRefusesFurtherTraffic)
{
	std::string LongReason(200, 'r');
	Session.Close(1000, Text(LongReason));
	// Refused without a result to tell the caller; the empty queue below is the evidence.
	Session.SendReliable(Text("late"), false);
	EXPECT_FALSE(Session.SendUnreliable(Text("late")));
	EXPECT_TRUE(Session.SendQueue.empty());
	TArray<int64> CloseTimes;
	// Close frames go out 100 ms apart: 99 is too early for the second, and 300 shows that no
	// fourth follows.
	for (const int64 Now : { 0, 50, 99, 100, 150, 200, 300 })
	{
		for (const TArray<FFrame>& Frames : TickFrames(Now))
		{
			ASSERT_EQ(Frames.Num(), 1);
			EXPECT_EQ(Frames[0].Type, YelkNet::FrameClose);
			EXPECT_EQ(Frames[0].A, 1000u);
			// The reason of 200 bytes is cut to 120.
			EXPECT_EQ(Frames[0].Data.Num(), 120);
			CloseTimes.Add(Now);
		}
	}
	EXPECT_EQ(CloseTimes, TArray<int64>({ 0, 100, 200 }));
	EXPECT_TRUE(Session.bClosed);
}

TEST_F(SecureUdpSessionTest, CloseLetsPendingReliableDataDrainForASecond)
{
	Session.SendReliable(Text("last words"), false);
	// With a fragment still unacknowledged the close frame is held back, since the server would
	// end the session on receiving it and could lose the message.
	Session.Close(1000, Text("bye"));
	TArray<TArray<FFrame>> Sent = TickFrames(0);
	ASSERT_EQ(Sent.Num(), 1);
	EXPECT_EQ(Sent[0][0].Type, YelkNet::FrameFragment);
	// At 1000 ms the fragment is still being delivered (here: sent again).
	Sent = TickFrames(1000);
	ASSERT_EQ(Sent.Num(), 1);
	// The last frame is examined, not the first, because 1000 ms without sending may also put a
	// keepalive ack in front.
	EXPECT_EQ(Sent[0].Last().Type, YelkNet::FrameFragment);
	// The wait is bounded: past 1000 ms the close frame goes out although the fragment was never
	// acknowledged.
	Sent = TickFrames(1001);
	ASSERT_EQ(Sent.Num(), 1);
	EXPECT_EQ(Sent[0][0].Type, YelkNet::FrameClose);
}

TEST_F(SecureUdpSessionTest, ACloseFrameFromTheServerEndsTheSession)
{
	ASSERT_TRUE(Deliver(CloseFrame(4001, "maintenance"), 5));
	EXPECT_TRUE(Session.bClosed);
	EXPECT_EQ(Session.CloseCode, 4001);
	EXPECT_EQ(AsString(Session.CloseReason), "maintenance");
	// Well sealed and under a fresh number, so the closed state is what refuses it.
	const FBytes After = Server.SealNext(UnreliableFrame(Text("x")));
	EXPECT_FALSE(Session.ReceivePacket(After.GetData(), After.Num(), 6));
}
