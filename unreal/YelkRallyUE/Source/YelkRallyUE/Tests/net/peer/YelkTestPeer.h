// FYelkTestPeer: a race server of our own for loopback tests, written from
// the wire formats the client speaks: the server side of the handshake
// (stateless cookies, signed server hello), data packets with a replay
// window, acknowledgements and retransmission, the lobby messages (login
// with challenge and auth, lobbies, chat, race countdown and results) and the
// relay of car states between the members of a lobby.
//
// It runs in-process on a UDP socket of 127.0.0.1 and does its work in Tick,
// with the time passed in (the tests' injected clock). Its cryptography is
// libsodium's, independent of the client's.
//
// Fault switches make it misbehave the ways a hostile or broken server can.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "IPAddress.h"
#include "Net/YelkNetBytes.h"

#include <deque>
#include <map>
#include <memory>

class FSocket;

namespace EYelkPeerFault
{
	enum Type : uint32
	{
		None = 0,
		// Handshake
		NeverAnswer = 1 << 0,             // silent from the start
		BadHelloSignature = 1 << 1,       // server hello signed over another transcript
		ZeroEphemeralKey = 1 << 2,        // validly signed server hello with an all-zero key
		Reject = 1 << 3,                  // answers hellos with a reject of RejectText
		// Login
		ChallengeKeyDiffers = 1 << 4,     // "spub" is another key (whose signature is right)
		BadChallengeSignature = 1 << 5,
		OddNonce = 1 << 6,                // "nonce" of 63 hexadecimal digits
		WelcomeWithoutChallenge = 1 << 7, // answers the hello with a welcome at once
		// Transport, once logged in
		NoAcks = 1 << 8,                  // never acknowledges the client's fragments
		ReplayPackets = 1 << 9,           // sends each data packet again later, unchanged
		ForgePackets = 1 << 10,           // sends forged, truncated and oversized copies beside each packet
		Stall = 1 << 11,                  // sends nothing and takes nothing
		Flood = 1 << 12,                  // FloodPerTick datagrams of junk every tick
		OversizeMessage = 1 << 13,        // one reliable message of 16385 bytes
		CloseWithReason = 1 << 14,        // a close frame with CloseText
		BadBatches = 1 << 15,             // beside each batch, one with a wrong count and one too long
		// Lobby, hostile content
		LobbyBeforeLogin = 1 << 16,       // lobby, race, chat messages and car states before the challenge
		HostileNames = 1 << 17,           // tracks and cars reported as paths leaving the data folders
		HostileTexts = 1 << 18,           // names and chat with control sequences, chat of 5000 characters
	};
}

struct FYelkTestPeerOptions
{
	FString ServerName = TEXT("Yelk test server");
	FString Motd;
	FString Password;        // server password; empty: none asked
	bool bLobbyCreate = true;
	bool bChat = true;
	uint8 IdentitySeed[32];  // the server's Ed25519 identity; random by default
	uint32 Faults = EYelkPeerFault::None;
	FString RejectText = TEXT("server full");
	FString CloseText = TEXT("server shutting down");
	int32 FloodPerTick = 2000;
	int32 MaxClients = 16;
	int32 CountdownMs = 1000;
	// A race ends with results once every driver finished or this long after
	// its start; drivers without a finish are listed as not finished.
	int32 RaceLimitMs = 180000;
	// Fake cars in every lobby with members: their states go out at 20 Hz in
	// the relayed batches, on slots from BotSlotBase.
	int32 Bots = 0;
	int32 BotSlotBase = 200;
	// Race starts and results go to standard output (the program's log).
	bool bPrintRaces = false;

	FYelkTestPeerOptions();
};

// What the peer saw, for the tests.
struct FYelkTestPeerStats
{
	int64 DatagramsReceived = 0;
	int64 HellosAnswered = 0;      // retries sent
	int64 BadCookies = 0;
	int64 PacketsAccepted = 0;
	int64 PacketsDropped = 0;      // unknown sender, bad size, replayed or forged
	int64 StatesRelayed = 0;
	TArray<FString> MessageTypes;  // "t" of every message received, in order
	TArray<FString> MessageTexts;  // every message received, as text
	int32 AuthsVerified = 0;
	int32 AuthsRefused = 0;
	int32 PasswordProofsVerified = 0;
};

class FYelkTestPeer
{
public:
	// Binds 127.0.0.1:Port (0: any free port).
	explicit FYelkTestPeer(const FYelkTestPeerOptions& InOptions, int32 Port = 0);
	~FYelkTestPeer();

	bool IsBound() const { return Socket != nullptr; }
	int32 GetPort() const { return Port; }
	FString GetAddress() const;
	const uint8* GetIdentityKey() const { return IdentityKey; }
	void SetFaults(uint32 Faults) { Options.Faults = Faults; }
	uint32 GetFaults() const { return Options.Faults; }

	// Receives what waits, answers, retransmits and relays.
	void Tick(int64 NowMs);

	int32 NumConnections() const { return static_cast<int32>(Clients.size()); }
	int32 NumLoggedIn() const;
	const FYelkTestPeerStats& GetStats() const { return Stats; }

	// Test hooks: a message or a binary record to every logged-in client.
	void SendMessageToAll(const TSharedRef<FJsonObject>& Message);
	void SendBinaryToAll(const TArray<uint8>& Bytes, bool bReliable);

private:
	struct FOutFragment
	{
		uint32 Sequence = 0;
		uint8 Flags = 0;
		TArray<uint8> Data;
		int64 LastSendMs = 0;
		bool bSent = false;
	};

	struct FClient
	{
		FInternetAddr Addr;
		uint8 Token[8] = {};
		uint32 ConnectionId = 0;
		TArray<uint8> ServerHello;      // the answer to repeats of the hello with cookie
		uint8 SendKey[32] = {};         // server to client
		uint8 ReceiveKey[32] = {};      // client to server
		uint64 NextPacketNumber = 0;
		uint64 Highest = 0;
		uint64 Mask = 0;
		bool bAnyReceived = false;
		int64 LastReceiveMs = 0;
		int64 LastSendMs = 0;
		// Reliable channel
		uint32 NextExpected = 0;
		std::map<uint32, std::pair<uint8, TArray<uint8>>> Held;
		TArray<uint8> Reassembly;
		bool bAckPending = false;
		uint32 NextSendSequence = 0;
		std::deque<FOutFragment> SendQueue;
		TArray<TArray<uint8>> PendingUnreliable;
		TArray<TArray<uint8>> SentPackets; // for the replay fault
		// Lobby
		bool bHello = false;
		bool bLoggedIn = false;
		bool bFaultsSent = false;
		int32 Id = 0;
		FString Name;
		uint8 ClientKey[32] = {};
		uint8 ClientNonce[32] = {};
		uint8 ServerNonce[32] = {};
		int32 LobbyId = 0;
		int32 Slot = 0;
		bool bReady = false;
		bool bSpectator = false;
		bool bFinished = false;
		FString Car;
		int32 Paint = 0;
		TArray<uint8> LatestState;
		bool bStateFresh = false;
		double FinishMs = 0.0;
	};

	struct FLobby
	{
		int32 Id = 0;
		FString Name;
		FString Track;
		FString State = TEXT("waiting");
		FString PwSalt;
		TArray<uint8> PwKey;
		int32 AdminId = 0;
		int32 RaceNo = 0;
		int64 GoAtMs = 0;
		bool bGoSent = false;
		TArray<int32> Members; // client ids
		TArray<int32> Grid;    // client ids of the race's drivers
	};

	FYelkTestPeerOptions Options;
	FSocket* Socket = nullptr;
	int32 Port = 0;
	uint8 IdentityKey[32] = {};
	uint8 CookieSecret[32] = {};
	std::map<FString, std::unique_ptr<FClient>> Clients; // by "ip:port"
	std::map<int32, FLobby> Lobbies;
	int32 NextClientId = 1;
	int32 NextLobbyId = 1;
	int64 NowMs = 0;
	FYelkTestPeerStats Stats;

	// Handshake (YelkTestPeerHandshake.cpp)
	void ReceiveDatagram(const FInternetAddr& From, const uint8* Data, int32 Length);
	void TakeHandshake(const FInternetAddr& From, const uint8* Data, int32 Length);
	void MakeCookie(const FInternetAddr& From, const uint8* Token, uint8 OutCookie[16]) const;
	TArray<uint8> MakeServerHello(FClient& Client, const uint8* ClientEphemeral);

	// Data packets and frames (YelkTestPeerSession.cpp)
	void TakeDataPacket(FClient& Client, const uint8* Data, int32 Length);
	void TakeFrames(FClient& Client, const TArray<uint8>& Payload);
	void TickClient(FClient& Client);
	void SealAndSend(FClient& Client, const TArray<uint8>& Payload);
	void SendRaw(const FInternetAddr& To, const TArray<uint8>& Datagram);
	void QueueReliable(FClient& Client, const TArray<uint8>& Bytes, bool bBinary);
	void SendFaults(FClient& Client);

	// Lobby (YelkTestPeerLobby.cpp)
	void TakeMessage(FClient& Client, const FString& Text);
	void TakeHello(FClient& Client, const FJsonObject& Message);
	void TakeAuth(FClient& Client, const FJsonObject& Message);
	void TakeLobbyMessage(FClient& Client, const FString& Type, const FJsonObject& Message);
	void TakeCarState(FClient& Client, const TArray<uint8>& Bytes);
	void Send(FClient& Client, const TSharedRef<FJsonObject>& Message);
	void SendToLobby(const FLobby& Lobby, const TSharedRef<FJsonObject>& Message);
	void SendLobbyState(const FLobby& Lobby);
	TSharedRef<FJsonObject> LobbyListMessage() const;
	void JoinLobby(FClient& Client, FLobby& Lobby, bool bSpectate);
	void LeaveLobby(FClient& Client, const FString& Reason);
	void StartCountdown(FLobby& Lobby);
	void TickLobbies();
	void RelayStates(FLobby& Lobby);
	void EndRace(FLobby& Lobby, const TCHAR* Why);
	void AppendBotStates(YelkNet::FBytes& Entries, int32& Count);
	int64 NextBotMs = 0;
	uint32 BotStep = 0;
	bool bBotsDue = false;
	FClient* FindClient(int32 Id);
	// What the peer reports of names, texts, tracks and cars, spoilt as the
	// hostile-content faults ask.
	FString ReportedName(const FString& Name) const;
	FString ReportedText(const FString& Text) const;
	FString ReportedTrack(const FString& Track) const;
	FString ReportedCar(const FString& Car) const;
	void SendBeforeLogin(FClient& Client);
};
