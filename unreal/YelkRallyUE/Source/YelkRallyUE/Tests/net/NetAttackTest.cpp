// A hostile or broken server: every attack the test peer can make is refused
// as it should be, the client stays responsive, and it can connect to an
// honest server right after.
#include "NetSubsystemFixture.h"

#include "Common/UdpSocketBuilder.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <chrono>

using namespace YelkNetTest;

namespace
{
	// One row of the table below: which fault the peer plays, when it is switched on, and how and
	// how soon the client has to give up.
	struct FAttack
	{
		const char* Name;
		uint32 Fault;
		bool bAfterLogin;   // switched on once the client is logged in
		const char* Status; // the status line it must end with
		// Handed to RunUntil as its limit. Rows where the peer sends something to refuse get 3000;
		// the four that end in a timeout or a missing answer get 11000 to 17000, because there the
		// client has to run into its own time limit first.
		double WithinMs;
	};

	// The status is compared as a whole string, so a change of wording in the client has to be
	// made here too. Rows with false spoil the handshake or the login, rows with true an
	// established session.
	const FAttack Attacks[] = {
		{ "silent server", EYelkPeerFault::NeverAnswer, false,
			"Disconnected: no answer from server (UDP) \u2013 check the address and that UDP port is open", 11000 },
		{ "hello signed over another transcript", EYelkPeerFault::BadHelloSignature, false,
			"Disconnected: server signature check failed", 3000 },
		{ "all-zero ephemeral key", EYelkPeerFault::ZeroEphemeralKey, false, "Disconnected: bad server key", 3000 },
		{ "reject", EYelkPeerFault::Reject, false, "Disconnected: server full", 3000 },
		{ "challenge by another key", EYelkPeerFault::ChallengeKeyDiffers, false, "Disconnected: server key differs from handshake", 3000 },
		{ "challenge with a bad signature", EYelkPeerFault::BadChallengeSignature, false,
			"Disconnected: server signature check failed", 3000 },
		{ "odd-length nonce", EYelkPeerFault::OddNonce, false, "Disconnected: bad challenge", 3000 },
		{ "welcome without challenge", EYelkPeerFault::WelcomeWithoutChallenge, false, "Disconnected: login timeout", 16000 },
		{ "message of 16385 bytes", EYelkPeerFault::OversizeMessage, true, "Disconnected: message too big", 3000 },
		{ "close frame", EYelkPeerFault::CloseWithReason, true, "Disconnected: server shutting down", 3000 },
		{ "no acknowledgements", EYelkPeerFault::NoAcks, true, "Disconnected: no acknowledgement", 17000 },
		{ "stalled server", EYelkPeerFault::Stall, true, "Disconnected: timeout", 16000 },
	};
}

// One peer serves all rows while each row makes its own client, so the fault has to be cleared
// before a row ends and the server's counters run on from row to row.
TEST_F(FNetSubsystemTest, RefusesEveryAttackAndStaysUsable)
{
	FYelkTestPeer& Server = StartPeer();
	for (const FAttack& Attack : Attacks)
	{
		SCOPED_TRACE(Attack.Name);
		UYelkNetSubsystem* Net = MakeClient();
		// AuthsVerified is a running total, and each row ends with an honest login that raises it.
		// The check below therefore compares against this snapshot and not against zero.
		const int32 AuthsBefore = Server.GetStats().AuthsVerified;
		bool bEverLoggedIn = false;
		// The order differs on purpose: a session fault may come only after LogIn has succeeded
		// against an honest peer, while a handshake fault must be active before Connect sends
		// anything.
		if (Attack.bAfterLogin)
		{
			ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
			Server.SetFaults(Attack.Fault);
		}
		else
		{
			Server.SetFaults(Attack.Fault);
			Net->Connect(Server.GetAddress(), TEXT("Ana"), FString());
		}
		double SlowestStepMs = 0.0;
		// The condition ticks the client itself, with a zero delta, so that this one tick can be
		// measured in real time; the largest value is kept, since a sum would hide a single long
		// stall.
		const bool bEnded = RunUntil([&]
		{
			// Sticky, because a login that was reached and then lost would no longer show in the
			// final state.
			bEverLoggedIn = bEverLoggedIn || Net->ConnectionState == ConnectionState::LoggedIn;
			const auto Start = std::chrono::steady_clock::now();
			Net->Tick(0.0f);
			SlowestStepMs = FMath::Max(SlowestStepMs,
				std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
			return Net->ConnectionState == ConnectionState::ConnectFailed;
		}, Attack.WithinMs);
		// A failed ASSERT leaves the whole test, so the remaining rows are not run after a client
		// that did not give up in time.
		ASSERT_TRUE(bEnded);
		EXPECT_EQ(Net->StatusText.ToUtf8(), Attack.Status);
		// The status line alone would not show a socket left open after the failure.
		EXPECT_EQ(Net->Client->Socket, nullptr);
		EXPECT_LT(SlowestStepMs, 250.0);
		// Rows that start with a login have to skip this: LogIn already made the client LoggedIn
		// and raised AuthsVerified by one.
		if (!Attack.bAfterLogin)
		{
			EXPECT_FALSE(bEverLoggedIn);
			EXPECT_EQ(Server.GetStats().AuthsVerified, AuthsBefore) << "no auth for a server that failed its proof";
		}

		// The same client logs in to the honest server right after.
		Server.SetFaults(EYelkPeerFault::None);
		EXPECT_TRUE(LogIn(*Net, TEXT("Ana")));
		Net->Disconnect(FString());
	}
}

// Ana sends and Bob receives in one lobby, so what is counted on Bob's side has passed through the
// server while it repeats, forges and garbles packets.
TEST_F(FNetSubsystemTest, ReplayedForgedAndMalformedPacketsHaveNoEffect)
{
	FYelkTestPeer& Server = StartPeer();
	UYelkNetSubsystem* Ana = MakeClient();
	UYelkNetSubsystem* Bob = MakeClient();
	ASSERT_TRUE(LogIn(*Ana, TEXT("Ana")));
	ASSERT_TRUE(LogIn(*Bob, TEXT("Bob")));
	Ana->CreateLobby(TEXT("L"), FString(), TEXT("OKRUH"));
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby; }, 3000.0));
	Bob->JoinLobby(Ana->Lobby.Id, FString(), false);
	ASSERT_TRUE(RunUntil([Ana, Bob] { return Bob->bInLobby && Ana->Lobby.Members.Num() == 2; }, 3000.0));

	// Switched on together, and only now, so that both logins and the join run undisturbed.
	Server.SetFaults(EYelkPeerFault::ReplayPackets | EYelkPeerFault::ForgePackets | EYelkPeerFault::BadBatches);
	Ana->SendChat(TEXT("only once"), TEXT("lobby"));
	// Steps 1 to 40, one per 50 ms, make 2 s of driving. Each step number is used once, so a
	// repeated state can be told from a new one.
	for (uint32 Step = 1; Step <= 40; ++Step)
	{
		NetCarSample Sample;
		Sample.Flags = NetCarFlags::AlwaysSet;
		Sample.Step = Step;
		Sample.Position = FVector(Step, 0, 0);
		Ana->SendCarState(Sample);
		// A condition that is always false turns RunUntil into a plain wait for the given time.
		RunUntil([] { return false; }, 50.0);
	}
	// Gives late copies and forgeries time to arrive before anything is counted.
	RunUntil([] { return false; }, 2000.0);

	// Counts over the whole chat, since a replayed message would show up as a second line with the
	// same text.
	int32 Seen = 0;
	for (const NetChatLine& Line : Bob->ChatLines)
	{
		Seen += Line.Text == TEXT("only once") ? 1 : 0;
	}
	EXPECT_EQ(Seen, 1);
	const NetCarHistory* History = Bob->CarHistories.Find(Ana->OwnSlot);
	ASSERT_NE(History, nullptr);
	ASSERT_EQ(History->States.Num(), 40) << "each relayed state once: no replay, no malformed batch got in";
	// The number alone would also fit one state lost and another doubled. Index 0 has to hold step
	// 1 and index 39 step 40.
	for (int32 Index = 0; Index < 40; ++Index)
	{
		EXPECT_EQ(History->States[Index].Step, uint32(Index + 1));
	}
	EXPECT_EQ(Bob->ConnectionState, ConnectionState::LoggedIn);
	EXPECT_FALSE(Bob->Client->Connection->Session->bClosed);
	// Packets numbered far ahead were forged: the window never moved there.
	EXPECT_LT(Bob->Client->Connection->Session->HighestReceived, 1000u);
	EXPECT_FALSE(Ana->CarHistories.Contains(Ana->OwnSlot)) << "the own car is not a remote car";
}

// The frames are driven by hand here: 100 frames of 20 ms are 2 s on the test clock, and the
// server's tick stays outside the measured span so that only the client's work counts.
TEST_F(FNetSubsystemTest, AFloodNeitherStallsTheFrameNorEndsTheConnection)
{
	FYelkTestPeer& Server = StartPeer();
	UYelkNetSubsystem* Net = MakeClient();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Server.SetFaults(EYelkPeerFault::Flood);
	double SlowestStepMs = 0.0;
	for (int32 Frame = 0; Frame < 100; ++Frame)
	{
		Clock.AdvanceMs(20.0);
		Server.Tick(Clock.NowWholeMs());
		const auto Start = std::chrono::steady_clock::now();
		Net->Tick(0.02f);
		SlowestStepMs = FMath::Max(SlowestStepMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
	}
	EXPECT_LT(SlowestStepMs, 250.0);
	EXPECT_EQ(Net->ConnectionState, ConnectionState::LoggedIn);
	Server.SetFaults(EYelkPeerFault::None);
	// The line has to come back into the sender's own chat, which shows that the connection still
	// carries messages both ways.
	Net->SendChat(TEXT("still here"), TEXT("lobby"));
	EXPECT_TRUE(RunUntil([Net] { return !Net->ChatLines.IsEmpty() && Net->ChatLines.Last().Text == TEXT("still here"); }, 5000.0));
}

// Gathers the secrets of two complete logins and a locked lobby first, then searches the logs for
// each of them.
TEST_F(FNetSubsystemTest, NeitherLogNorAutomationLogHoldsASecret)
{
	FYelkTestPeerOptions Options;
	Options.Password = TEXT("top-secret-pw");
	FYelkTestPeer& Server = StartPeer(Options);
	UYelkNetSubsystem* Ana = MakeClient();
	UYelkNetSubsystem* Bob = MakeClient();
	ASSERT_TRUE(LogIn(*Ana, TEXT("Ana"), TEXT("top-secret-pw")));
	ASSERT_TRUE(LogIn(*Bob, TEXT("Bob"), TEXT("top-secret-pw")));
	Ana->CreateLobby(TEXT("Locked"), TEXT("lobby-secret"), TEXT("OKRUH"));
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby; }, 3000.0));
	Bob->RequestLobbyList();
	ASSERT_TRUE(RunUntil([Bob] { return !Bob->Lobbies.IsEmpty(); }, 3000.0));
	Bob->JoinLobby(Bob->Lobbies[0].Id, TEXT("lobby-secret"), false);
	ASSERT_TRUE(RunUntil([Bob] { return Bob->bInLobby; }, 3000.0));

	// Everything secret this session held or sent.
	TArray<std::string> Secrets = { "top-secret-pw", "lobby-secret" };
	// Read before the Disconnect calls below, while the sessions are still up. The logs are text,
	// so the 32 raw bytes are turned into 64 hexadecimal digits to be searched for.
	for (UYelkNetSubsystem* Net : { Ana, Bob })
	{
		Secrets.Add(YelkCrypto::HexEncode(Net->Client->IdentitySeed, 32).ToUtf8());
		Secrets.Add(YelkCrypto::HexEncode(Net->Client->Connection->Session->SendKey, 32).ToUtf8());
		Secrets.Add(YelkCrypto::HexEncode(Net->Client->Connection->Session->ReceiveKey, 32).ToUtf8());
	}
	for (const FString& Sent : Server.GetStats().MessageTexts)
	{
		// Proofs are picked out of the messages the server recorded: the 64 characters after the
		// member's opening quote. For a longer value this beginning is enough to find a logged
		// copy.
		for (const TCHAR* Member : { TEXT("\"pwProof\":\""), TEXT("\"pwKey\":\""), TEXT("\"proof\":\""), TEXT("\"sig\":\"") })
		{
			const int32 At = Sent.Find(Member);
			if (At != INDEX_NONE)
			{
				Secrets.Add(Sent.Mid(At + FCString::Strlen(Member), 64).ToUtf8());
			}
		}
	}
	// Two passwords and three values from each of the two clients make 8, so 10 demands that at
	// least two proofs were found in the messages. Without this, a renamed member would quietly
	// drop out of the search.
	ASSERT_GE(Secrets.Num(), 10);
	// Leaving comes before the logs are read, so that what is logged on the way out is searched
	// too.
	Ana->Disconnect(TEXT("left"));
	Bob->Disconnect(TEXT("left"));
	const std::string Logs = AllLogText();
	// An empty log would pass the search below without showing anything.
	ASSERT_NE(Logs.find("net: "), std::string::npos);
	for (const std::string& Secret : Secrets)
	{
		EXPECT_EQ(Logs.find(Secret), std::string::npos) << Secret;
	}
}

TEST_F(FNetSubsystemTest, UnansweredHellosLeaveNoStateBehindOnTheServer)
{
	// The server side of the handshake: a hello costs it one small retry and
	// no memory; only a hello echoing a cookie for its own address makes a
	// connection.
	FYelkTestPeer& Server = StartPeer();
	// The replies of a round are read only after its 200 packets are out, hence the 8 MiB receive
	// buffer. Non-blocking, so that the reading loop ends once nothing is waiting.
	FSocket* Flooder = FUdpSocketBuilder(TEXT("Flooder")).AsNonBlocking().BoundToAddress(FIPv4Address(127, 0, 0, 1))
		.WithReceiveBufferSize(8 << 20).Build();
	ASSERT_NE(Flooder, nullptr);
	TSharedRef<FInternetAddr> To = ISocketSubsystem::Get()->CreateInternetAddr();
	To->SetLoopbackAddress();
	To->SetPort(Server.GetPort());
	FBytes Hello;
	YelkNet::AppendBytes(Hello, YelkNet::HandshakeMagic, 4);
	YelkNet::AppendU8(Hello, YelkNet::KindClientHello);
	Hello.SetNum(YelkNet::ClientHelloSize);
	FBytes Forged = Hello;
	// Byte 4 is the kind, right after the four bytes of magic. This variant claims to echo a
	// cookie although the server gave none.
	Forged[4] = YelkNet::KindClientHelloWithCookie;
	Forged.SetNum(YelkNet::ClientHelloWithCookieSize);
	int64 Replies = 0;
	int64 ReplyBytes = 0;
	for (int32 Round = 0; Round < 50; ++Round)
	{
		for (int32 Index = 0; Index < 100; ++Index)
		{
			// The first byte after the kind changes with each pass, so the hellos of one round
			// differ from each other.
			Hello[5] = static_cast<uint8>(Index);
			Forged[5] = static_cast<uint8>(Index);
			int32 Sent = 0;
			Flooder->SendTo(Hello.GetData(), Hello.Num(), Sent, *To);
			Flooder->SendTo(Forged.GetData(), Forged.Num(), Sent, *To);
		}
		Step();
		uint8 Buffer[2048];
		int32 Length = 0;
		FInternetAddr From;
		while (Flooder->RecvFrom(Buffer, sizeof(Buffer), Length, From))
		{
			++Replies;
			ReplyBytes += Length;
		}
	}
	EXPECT_EQ(Server.NumConnections(), 0);
	// 50 rounds of 100 forged hellos, each of them refused and counted.
	EXPECT_EQ(Server.GetStats().BadCookies, 5000);
	// Needed for the next check, which would also hold with no replies at all, 0 being 0 times the
	// retry size.
	EXPECT_GT(Replies, 0);
	EXPECT_EQ(ReplyBytes, Replies * YelkNet::RetrySize) << "never more than a retry per hello";
	ISocketSubsystem::Get()->DestroySocket(Flooder);
}
