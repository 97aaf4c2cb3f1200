// Helpers of the online tests: a hand-driven clock behind FPlatformTime, the
// server half of the handshake and of data packets built on libsodium (so
// that the client's own crypto is checked against an independent one), and
// frame builders.
#pragma once

#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"
#include "YelkPeerCrypto.h"
#include "Net/YelkSecureUdpConnection.h"
#include "Net/YelkSecureUdpSession.h"

#include "HAL/PlatformTime.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace YelkNetTest
{
	using YelkNet::FBytes;
	using YelkNet::FOutbox;

	// The injected clock: FPlatformTime::Seconds reads this value while a
	// clock object lives.
	class FManualClock
	{
	public:
		// The value is set before the source is installed, so no reader sees an older time. The
		// time is static, so two clocks alive together would share it, and destroying either would
		// remove the source for both. Keep one at a time.
		explicit FManualClock(double StartSeconds = 5000.0)
		{
			Seconds() = StartSeconds;
			FPlatformTime::SetSecondsSource([] { return Seconds(); });
		}
		~FManualClock() { FPlatformTime::SetSecondsSource(nullptr); }
		void AdvanceMs(double Ms) { Seconds() += Ms / 1000.0; }
		double NowMs() const { return Seconds() * 1000.0; }
		// Cuts off fractions: 5000.0105 s gives 5000010 ms.
		int64 NowWholeMs() const { return static_cast<int64>(Seconds() * 1000.0); }

	private:
		// A static inside a function needs no definition outside the header, and the lambda above
		// can read it without capturing a clock that may be gone.
		static double& Seconds()
		{
			static double Value = 0.0;
			return Value;
		}
	};

	inline FBytes Text(const std::string& Value)
	{
		// Copies by length, so zero bytes inside the text survive.
		return FBytes(reinterpret_cast<const uint8*>(Value.data()), static_cast<int32>(Value.size()));
	}

	inline std::string AsString(const TArray<uint8>& Bytes)
	{
		return std::string(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
	}

	// Frames

	inline FBytes AckFrame(uint32 Cumulative, uint32 Mask)
	{
		// Nine bytes: the type and two 32-bit values. ParseFrames steps on by the same nine.
		FBytes Out;
		YelkNet::AppendU8(Out, YelkNet::FrameAck);
		YelkNet::AppendU32(Out, Cumulative);
		YelkNet::AppendU32(Out, Mask);
		return Out;
	}

	// Eight bytes of header (1 + 4 + 1 + 2) come before the data. The length field has 16 bits, so
	// Data must not exceed 65535 bytes.
	inline FBytes FragmentFrame(uint32 Sequence, uint8 Flags, const FBytes& Data)
	{
		FBytes Out;
		YelkNet::AppendU8(Out, YelkNet::FrameFragment);
		YelkNet::AppendU32(Out, Sequence);
		YelkNet::AppendU8(Out, Flags);
		YelkNet::AppendU16(Out, static_cast<uint16>(Data.Num()));
		Out.Append(Data);
		return Out;
	}

	inline FBytes UnreliableFrame(const FBytes& Data)
	{
		FBytes Out;
		YelkNet::AppendU8(Out, YelkNet::FrameUnreliable);
		YelkNet::AppendU16(Out, static_cast<uint16>(Data.Num()));
		Out.Append(Data);
		return Out;
	}

	// Carries no length, so the reason runs to the end of the payload and a close frame has to
	// come last.
	inline FBytes CloseFrame(uint16 Code, const std::string& Reason)
	{
		FBytes Out;
		YelkNet::AppendU8(Out, YelkNet::FrameClose);
		YelkNet::AppendU16(Out, Code);
		Out.Append(Text(Reason));
		return Out;
	}

	// Four zero bytes and the 64-bit packet number make the 12. Seal and Open both build it from
	// the number in the header, so it is never sent separately; under one key, different numbers
	// give different nonces.
	inline void MakeNonce(uint64 PacketNumber, uint8 Nonce[12])
	{
		std::memset(Nonce, 0, 4);
		YelkNet::WriteU64(Nonce + 4, PacketNumber);
	}

	// One frame of a decrypted payload.
	struct FFrame
	{
		uint8 Type = 0;
		uint32 A = 0; // ack: cumulative; fragment: sequence; close: code
		uint32 B = 0; // ack: mask; fragment: flags
		FBytes Data;
	};

	inline TArray<FFrame> ParseFrames(const FBytes& Payload)
	{
		TArray<FFrame> Frames;
		int32 Pos = 0;
		while (Pos < Payload.Num())
		{
			const uint8* P = Payload.GetData() + Pos;
			FFrame Frame;
			Frame.Type = P[0];
			if (Frame.Type == YelkNet::FrameAck)
			{
				Frame.A = YelkNet::ReadU32(P + 1);
				Frame.B = YelkNet::ReadU32(P + 5);
				Pos += 9;
			}
			else if (Frame.Type == YelkNet::FrameFragment)
			{
				Frame.A = YelkNet::ReadU32(P + 1);
				Frame.B = P[5];
				const int32 Length = YelkNet::ReadU16(P + 6);
				Frame.Data = FBytes(P + 8, Length);
				Pos += 8 + Length;
			}
			else if (Frame.Type == YelkNet::FrameUnreliable)
			{
				const int32 Length = YelkNet::ReadU16(P + 1);
				Frame.Data = FBytes(P + 3, Length);
				Pos += 3 + Length;
			}
			else if (Frame.Type == YelkNet::FrameClose)
			{
				Frame.A = YelkNet::ReadU16(P + 1);
				Frame.Data = FBytes(P + 3, Payload.Num() - Pos - 3);
				Pos = Payload.Num();
			}
			else
			{
				ADD_FAILURE() << "unknown frame type " << int(Frame.Type);
				// The length of an unknown frame is unknown too, so nothing after it can be found;
				// the frames read so far are still returned.
				break;
			}
			Frames.Add(Frame);
		}
		return Frames;
	}

	// The server end of one session, with libsodium: seals what the server
	// sends and opens what the client sent.
	struct FServerEnd
	{
		uint32 ConnectionId = 0x01020304;
		uint8 ClientToServer[32];
		uint8 ServerToClient[32];
		uint64 NextPacketNumber = 0;

		FServerEnd()
		{
			// Fixed keys that differ by direction, 1 to 32 and 200 down to 169, so a session that
			// mixed them up could not open a packet.
			for (int32 Index = 0; Index < 32; ++Index)
			{
				ClientToServer[Index] = static_cast<uint8>(Index + 1);
				ServerToClient[Index] = static_cast<uint8>(200 - Index);
			}
		}

		void Prime(SecureUdpSession& Session, int64 NowMs) const
		{
			// Gives the session the same id and keys directly, so session tests need no handshake.
			Session.Prime(ConnectionId, ClientToServer, ServerToClient, NowMs);
		}

		// The caller picks the number, which lets a test repeat, skip or reorder packets.
		FBytes Seal(const FBytes& Payload, uint64 PacketNumber) const
		{
			FBytes Packet;
			YelkNet::AppendU8(Packet, YelkNet::DataPacketType);
			YelkNet::AppendU32(Packet, ConnectionId);
			YelkNet::AppendU64(Packet, PacketNumber);
			uint8 Nonce[12];
			MakeNonce(PacketNumber, Nonce);
			// The 13 header bytes (1 + 4 + 8) stay readable but are authenticated with the
			// payload, so changing the id or number makes opening fail.
			Packet.Append(YelkPeerCrypto::Seal(ServerToClient, Nonce, Packet.GetData(), 13, Payload.GetData(), Payload.Num()));
			return Packet;
		}

		// Counts up after use, so the first packet has number 0.
		FBytes SealNext(const FBytes& Payload) { return Seal(Payload, NextPacketNumber++); }

		// The frames of a client packet; fails the test unless it opens.
		bool Open(const FBytes& Packet, FBytes& OutPayload) const
		{
			// 13 bytes of header and a 16-byte tag are the least a packet can have, even with an
			// empty payload.
			if (Packet.Num() < 29 || Packet[0] != YelkNet::DataPacketType || YelkNet::ReadU32(Packet.GetData() + 1) != ConnectionId)
			{
				return false;
			}
			uint8 Nonce[12];
			MakeNonce(YelkNet::ReadU64(Packet.GetData() + 5), Nonce);
			return YelkPeerCrypto::Open(ClientToServer, Nonce, Packet.GetData(), 13, Packet.GetData() + 13, Packet.Num() - 13, OutPayload);
		}

		TArray<FFrame> Frames(const FBytes& Packet) const
		{
			FBytes Payload;
			EXPECT_TRUE(Open(Packet, Payload));
			return ParseFrames(Payload);
		}
	};
}
