// Fuzz target of the online wire: random and mutated datagrams, frames,
// lobby messages and car-state batches fed to the transport and to the
// protocol's readers. The first byte picks what is fuzzed:
//
//   0  handshake: datagrams (optionally carrying the attempt's magic and
//      token, so every kind and size is reached) and ticks of a connection
//   1  data path: raw datagrams, and payloads sealed with the session's own
//      receive key under chosen packet numbers (so the frame walker sees
//      every frame mix), with ticks, sends and closes in between
//   2  lobby messages: a text parsed as a message and read into every record
//   3  car states: batches taken into remote-car histories and sampled
//
// The rest is a sequence of operations: an op byte, a 16-bit length, data.
// Besides crashes and undefined behaviour it checks the limits: no client
// datagram above 1200 bytes, at most 512 held fragments, no message above
// 16384 bytes, at most 60 states per history with steps never falling.
#include "Net/YelkCarHistory.h"
#include "Net/YelkCarStateRecord.h"
#include "Crypto/YelkCrypto.h"
#include "Net/YelkLobbyJson.h"
#include "Net/YelkLobbyRecords.h"
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"
#include "Net/YelkSecureUdpConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace
{
	struct FReader
	{
		const uint8* Data;
		size_t Size;
		size_t Pos = 0;

		bool Next(uint8& Op, const uint8*& Chunk, int32& Length)
		{
			if (Pos + 3 > Size)
			{
				return false;
			}
			Op = Data[Pos];
			Length = static_cast<int32>(Data[Pos + 1] | (Data[Pos + 2] << 8));
			Pos += 3;
			Length = static_cast<int32>(FMath::Min<size_t>(static_cast<size_t>(Length), Size - Pos));
			Chunk = Data + Pos;
			Pos += static_cast<size_t>(Length);
			return true;
		}
	};

	void Require(bool bCondition)
	{
		if (!bCondition)
		{
			std::abort();
		}
	}

	void CheckOutbox(const YelkNet::FOutbox& Outbox)
	{
		for (const TArray<uint8>& Datagram : Outbox)
		{
			Require(Datagram.Num() <= YelkNet::ClientHelloSize);
		}
	}

	void CheckSession(SecureUdpSession& Session)
	{
		Require(Session.HeldFragments.size() <= static_cast<size_t>(YelkNet::SequenceWindow));
		Require(Session.Reassembly.Num() <= YelkNet::MaxMessageSize);
		IncomingMessage Message;
		while (Session.PopIncoming(Message))
		{
			Require(Message.Bytes.Num() <= YelkNet::MaxMessageSize);
		}
	}

	int64 Advance(int64& NowMs, const uint8* Chunk, int32 Length)
	{
		NowMs += Length >= 2 ? (Chunk[0] | (Chunk[1] << 8)) : 16;
		return NowMs;
	}

	// Fixed secrets, so that a run depends on its input only.
	void MakeDeterministic(SecureUdpConnection& Connection)
	{
		for (int32 Index = 0; Index < YelkNet::TokenSize; ++Index)
		{
			Connection.Token[Index] = static_cast<uint8>(0xA0 + Index);
		}
		for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
		{
			Connection.EphemeralSecret[Index] = static_cast<uint8>(Index * 3 + 1);
		}
		YelkCrypto::X25519(Connection.EphemeralSecret, YelkCrypto::X25519BasePoint, Connection.EphemeralPublic);
	}

	void FuzzHandshake(FReader& In)
	{
		SecureUdpConnection Connection;
		int64 NowMs = 0;
		Connection.Begin(NowMs);
		MakeDeterministic(Connection);
		uint8 Op = 0;
		const uint8* Chunk = nullptr;
		int32 Length = 0;
		while (In.Next(Op, Chunk, Length))
		{
			if (Op & 1)
			{
				YelkNet::FOutbox Outbox;
				Connection.Tick(Advance(NowMs, Chunk, Length), Outbox);
				CheckOutbox(Outbox);
				continue;
			}
			TArray<uint8> Datagram(Chunk, FMath::Min(Length, YelkNet::MaxDatagramSize));
			if ((Op & 2) && Datagram.Num() >= YelkNet::HandshakeHeaderSize)
			{
				for (int32 Index = 0; Index < 4; ++Index)
				{
					Datagram[Index] = YelkNet::HandshakeMagic[Index];
				}
				for (int32 Index = 0; Index < YelkNet::TokenSize; ++Index)
				{
					Datagram[YelkNet::TokenOffset + Index] = Connection.Token[Index];
				}
			}
			Connection.Receive(Datagram.GetData(), Datagram.Num(), NowMs);
			CheckSession(*Connection.Session);
		}
	}

	void FuzzDataPath(FReader& In)
	{
		SecureUdpSession Session;
		uint8 SendKey[YelkCrypto::KeySize];
		uint8 ReceiveKey[YelkCrypto::KeySize];
		for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
		{
			SendKey[Index] = static_cast<uint8>(Index);
			ReceiveKey[Index] = static_cast<uint8>(255 - Index);
		}
		const uint32 ConnectionId = 0x11223344;
		int64 NowMs = 0;
		Session.Prime(ConnectionId, SendKey, ReceiveKey, NowMs);
		uint8 Op = 0;
		const uint8* Chunk = nullptr;
		int32 Length = 0;
		while (In.Next(Op, Chunk, Length))
		{
			switch (Op % 6)
			{
			case 0:
				Session.ReceivePacket(Chunk, FMath::Min(Length, YelkNet::MaxDatagramSize), NowMs);
				break;
			case 1:
			{
				// A packet sealed as the server would, under a chosen number.
				uint64 PacketNumber = 0;
				for (int32 Index = 0; Index < FMath::Min(Length, 8); ++Index)
				{
					PacketNumber |= uint64(Chunk[Index]) << (8 * Index);
				}
				const int32 PayloadLength = FMath::Min(FMath::Max(Length - 8, 0), YelkNet::MaxPacketPayload);
				TArray<uint8> Packet;
				YelkNet::AppendU8(Packet, YelkNet::DataPacketType);
				YelkNet::AppendU32(Packet, ConnectionId);
				YelkNet::AppendU64(Packet, PacketNumber);
				Packet.SetNum(YelkNet::DataOverhead + PayloadLength);
				uint8 Nonce[YelkCrypto::NonceSize] = {};
				YelkNet::WriteU64(Nonce + 4, PacketNumber);
				YelkCrypto::ChaCha20Xor(ReceiveKey, 1, Nonce, Chunk + 8, Packet.GetData() + YelkNet::DataHeaderSize, static_cast<uint64>(PayloadLength));
				YelkCrypto::AeadTag(ReceiveKey, Nonce, Packet.GetData(), YelkNet::DataHeaderSize, Packet.GetData() + YelkNet::DataHeaderSize,
					static_cast<uint64>(PayloadLength), Packet.GetData() + YelkNet::DataHeaderSize + PayloadLength);
				Session.ReceivePacket(Packet.GetData(), Packet.Num(), NowMs);
				break;
			}
			case 2:
			{
				YelkNet::FOutbox Outbox;
				Session.Tick(Advance(NowMs, Chunk, Length), Outbox);
				CheckOutbox(Outbox);
				break;
			}
			case 3:
				Session.SendReliable(Chunk, FMath::Min(Length, 4 * YelkNet::MaxMessageSize), (Op & 8) != 0);
				break;
			case 4:
				Session.SendUnreliable(Chunk, Length);
				break;
			default:
				Session.Close(Length >= 2 ? (Chunk[0] | (Chunk[1] << 8)) : 1000, TArray<uint8>(Chunk, Length));
				break;
			}
			CheckSession(Session);
		}
	}

	void ReadEveryRecord(const FJsonObject& Message)
	{
		(void)ReadNetLobbyState(Message);
		(void)ReadNetLobbyInfo(Message);
		(void)ReadNetLobbyList(Message, TEXT("lobbies"));
		for (const FJsonObject* Entry : YelkLobbyJson::GetObjectEntries(Message, TEXT("grid")))
		{
			(void)ReadNetGridEntry(*Entry);
		}
		for (const FJsonObject* Entry : YelkLobbyJson::GetObjectEntries(Message, TEXT("results")))
		{
			(void)ReadNetRaceResult(*Entry);
		}
		if (const FJsonObject* Server = YelkLobbyJson::GetObject(Message, TEXT("server")))
		{
			(void)YelkLobbyJson::GetBool(*Server, TEXT("chat"), true);
		}
		(void)YelkLobbyJson::GetInt64(Message, TEXT("seed"));
		(void)YelkLobbyJson::GetNumber(Message, TEXT("n"));
		TArray<uint8> Bytes;
		(void)YelkCrypto::HexDecode(YelkLobbyJson::GetString(Message, TEXT("spub")), Bytes);
	}

	void FuzzLobbyMessage(const uint8* Data, size_t Size)
	{
		const FString Text = FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));
		const TSharedPtr<FJsonObject> Message = YelkLobbyJson::Parse(Text);
		if (!Message)
		{
			return;
		}
		ReadEveryRecord(*Message);
		// What the writer makes of a message must read back as a message.
		const FString Again = YelkLobbyJson::Serialize(Message.ToSharedRef());
		Require(YelkLobbyJson::Parse(Again) != nullptr);
	}

	void FuzzCarStates(FReader& In)
	{
		std::map<int32, NetCarHistory> Histories;
		double NowMs = 1000.0;
		uint8 Op = 0;
		const uint8* Chunk = nullptr;
		int32 Length = 0;
		while (In.Next(Op, Chunk, Length))
		{
			NowMs += Op;
			TArray<NetCarSample> Samples;
			uint32 ServerValue = 0;
			if (!DecodeNetCarStateBatch(Chunk, Length, Samples, ServerValue))
			{
				continue;
			}
			for (const NetCarSample& Sample : Samples)
			{
				(void)EncodeNetCarState(Sample);
				if (Sample.CarId == 1)
				{
					continue; // the own slot
				}
				NetCarHistory& History = Histories[Sample.CarId];
				AddNetCarState(History, Sample, NowMs);
				Require(History.States.Num() <= YelkNet::MaxCarHistoryStates && History.States.Num() == History.ArrivalMs.Num());
				for (int32 Index = 1; Index < History.States.Num(); ++Index)
				{
					Require(History.States[Index].Step >= History.States[Index - 1].Step);
				}
				NetCarSample Shown;
				double Age = 0.0;
				Require(SampleNetCarHistory(History, NowMs + Op * 7.0, 100.0, Shown, Age));
				FVector Right, Up, Forward;
				QuatToAxes(Shown.Rotation, Right, Up, Forward);
				(void)QuatFromForwardUp(Right, Up, Forward);
			}
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1)
	{
		return 0;
	}
	FReader In{ Data + 1, Size - 1 };
	switch (Data[0] % 4)
	{
	case 0:
		FuzzHandshake(In);
		break;
	case 1:
		FuzzDataPath(In);
		break;
	case 2:
		FuzzLobbyMessage(Data + 1, Size - 1);
		break;
	default:
		FuzzCarStates(In);
		break;
	}
	return 0;
}
