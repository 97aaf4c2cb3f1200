// Logging in to the test peer on loopback: the order of identity proof and
// login data, pinning across server restarts, the server password, and what
// the client sends for the lobby operations.
#include "NetSubsystemFixture.h"

using namespace YelkNetTest;

namespace
{
	// Tells whether at least one text contains the needle, compared as UTF-8 bytes with case
	// respected. The tests run it over everything the peer received, mostly to show that a
	// password or proof was never sent.
	bool Contains(const TArray<FString>& Texts, const char* Needle)
	{
		for (const FString& Text : Texts)
		{
			if (Text.ToUtf8().find(Needle) != std::string::npos)
			{
				return true;
			}
		}
		return false;
	}
}

TEST_F(FNetSubsystemTest, LogsInAfterTheServerProvedItsKey)
{
	FYelkTestPeerOptions Options;
	Options.Motd = TEXT("Welcome, racers");
	FYelkTestPeer& Server = StartPeer(Options);
	UYelkNetSubsystem* Net = MakeClient();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Connected to Yelk test server");
	EXPECT_EQ(Net->ServerKeyFingerprint, YelkCrypto::KeyFingerprint(Server.GetIdentityKey()));
	EXPECT_EQ(Net->OwnId, 1);
	EXPECT_EQ(Server.GetStats().AuthsVerified, 1);
	// Makes sure that both entries exist before they are read. The order matters: hello comes
	// first, and auth follows only once the server has proved its key.
	ASSERT_GE(Server.GetStats().MessageTypes.Num(), 2);
	EXPECT_EQ(Server.GetStats().MessageTypes[0].ToUtf8(), "hello");
	EXPECT_EQ(Server.GetStats().MessageTypes[1].ToUtf8(), "auth");
	EXPECT_FALSE(Contains(Server.GetStats().MessageTexts, "pwProof")) << "no proof when the server asks no password";
	ASSERT_GE(Net->ChatLines.Num(), 2);
	EXPECT_EQ(Net->ChatLines[0].Scope.ToUtf8(), "info");
	EXPECT_EQ(Net->ChatLines[0].Text.ToUtf8(), "Connected to Yelk test server (" + Server.GetAddress().ToUtf8() + ") as Ana ["
		+ Net->OwnFingerprint.ToUtf8() + "]. The server sees your IP address, name and key fingerprint.");
	EXPECT_EQ(Net->ChatLines[1].Text.ToUtf8(), "Welcome, racers");

	// The first use pinned the key; pings keep going every 2 s.
	EXPECT_NE(ReadFile(UYelkNetSubsystem::GetKnownServersPath()).find(Server.GetAddress().ToUtf8() + " "
		+ YelkCrypto::HexEncode(Server.GetIdentityKey(), 32).ToUtf8()), std::string::npos);
	// Counted from here on, so the messages of the login itself are left out.
	const int32 Before = Server.GetStats().MessageTypes.Num();
	// The condition is never true, so this simply lets 4100 ms pass: enough for the pings at 2000
	// and 4000 ms with 100 ms to spare.
	RunUntil([] { return false; }, 4100.0);
	int32 Pings = 0;
	for (int32 Index = Before; Index < Server.GetStats().MessageTypes.Num(); ++Index)
	{
		Pings += Server.GetStats().MessageTypes[Index] == TEXT("ping") ? 1 : 0;
	}
	EXPECT_EQ(Pings, 3) << "one right after the welcome, then at 2 and 4 s";
	EXPECT_GE(Net->PingMs, 0.0);

	// Leaving sends close frames, so the server forgets the client at once.
	Net->Disconnect(TEXT("left"));
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Disconnected: left");
	EXPECT_EQ(Net->ConnectionState, ConnectionState::Offline);
	// One more step lets the server read the close frames; without it the connection would still
	// be counted.
	Step();
	EXPECT_EQ(Server.NumConnections(), 0);
}

TEST_F(FNetSubsystemTest, RefusesAChangedServerKeyBeforeSendingAnyLoginData)
{
	// The options carry the server's identity, so starting a second peer from the same object
	// gives the same key, while a fresh object gives another.
	const FYelkTestPeerOptions Original;
	StartPeer(Original);
	// The port is kept for the later peers because a pin belongs to an address; on another port
	// the client would see an unknown server and pin it as new.
	const int32 Port = Peer->GetPort();
	UYelkNetSubsystem* Net = MakeClient();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Net->Disconnect(FString());
	// A copy of the pin file, to show at the end that the refused key changed nothing in it.
	const std::string Pins = ReadFile(UYelkNetSubsystem::GetKnownServersPath());

	// The same server (same identity) restarted is fine.
	StartPeer(Original, Port);
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Net->Disconnect(FString());

	// Another identity on the same address: the handshake succeeds, the pin refuses it.
	FYelkTestPeer& Impostor = StartPeer(FYelkTestPeerOptions(), Port);
	// A password is given here on purpose, so that there is a secret the client could give away if
	// it went on after the key check.
	Net->Connect(Impostor.GetAddress(), TEXT("Ana"), TEXT("secret"));
	ASSERT_TRUE(RunUntil([Net] { return Net->ConnectionState == ConnectionState::ConnectFailed; }, 5000.0));
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Disconnected: server key changed (" + YelkCrypto::KeyFingerprint(Impostor.GetIdentityKey()).ToUtf8()
		+ ") \u2013 if the server was reinstalled, remove its line from "
		+ FPaths::ConvertRelativePathToFull(UYelkNetSubsystem::GetKnownServersPath()).ToUtf8());
	EXPECT_TRUE(Impostor.GetStats().MessageTypes.IsEmpty()) << "not even the hello reached the impostor";
	EXPECT_EQ(ReadFile(UYelkNetSubsystem::GetKnownServersPath()), Pins) << "never re-pinned";
}

TEST_F(FNetSubsystemTest, ProvesTheServerPasswordWithoutSendingIt)
{
	FYelkTestPeerOptions Options;
	Options.Password = TEXT("s3cret-pass");
	FYelkTestPeer& Server = StartPeer(Options);
	UYelkNetSubsystem* Net = MakeClient();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana"), TEXT("s3cret-pass")));
	EXPECT_EQ(Server.GetStats().PasswordProofsVerified, 1);
	EXPECT_FALSE(Contains(Server.GetStats().MessageTexts, "s3cret-pass"));

	// A separate client with its own state, so the failed attempt does not touch Ana's login.
	UYelkNetSubsystem* Wrong = MakeClient();
	Wrong->Connect(Server.GetAddress(), TEXT("Bob"), TEXT("guess"));
	ASSERT_TRUE(RunUntil([Wrong] { return Wrong->ConnectionState == ConnectionState::ConnectFailed; }, 5000.0));
	EXPECT_EQ(Wrong->StatusText.ToUtf8(), "Disconnected: wrong server password");
	// The chat line adds the error's code in brackets, while the status text shows just the
	// message.
	EXPECT_EQ(Wrong->ChatLines.Last().Text.ToUtf8(), "wrong server password (password)");
}

TEST_F(FNetSubsystemTest, SendsLobbyRequestsAsTheProtocolDescribes)
{
	FYelkTestPeer& Server = StartPeer();
	UYelkNetSubsystem* Ana = MakeClient();
	UYelkNetSubsystem* Bob = MakeClient();
	ASSERT_TRUE(LogIn(*Ana, TEXT("Ana")));
	ASSERT_TRUE(LogIn(*Bob, TEXT("Bob")));

	// A lobby with a password: only its salted key reaches the server.
	Ana->CreateLobby(TEXT("Fast laps"), TEXT("lobby-pw"), TEXT("OKRUH"));
	// Waits for the member list as well as the flag, because the checks below read the own slot
	// and the lobby settings.
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby && Ana->Lobby.Members.Num() == 1; }, 3000.0));
	EXPECT_EQ(Ana->Lobby.Track.ToUtf8(), "OKRUH");
	EXPECT_TRUE(Ana->Lobby.bPw);
	EXPECT_EQ(Ana->OwnSlot, 1);
	// Two sides of the same rule: the typed password appears in no message, but the key derived
	// from it does.
	EXPECT_FALSE(Contains(Server.GetStats().MessageTexts, "lobby-pw"));
	EXPECT_TRUE(Contains(Server.GetStats().MessageTexts, "\"pwKey\":\""));

	Bob->RequestLobbyList();
	ASSERT_TRUE(RunUntil([Bob] { return Bob->Lobbies.Num() == 1; }, 3000.0));
	Bob->JoinLobby(Bob->Lobbies[0].Id, TEXT("wrong"), false);
	// The pending id is set as soon as the request is made, before an answer, and goes back to 0
	// once the join succeeds.
	EXPECT_EQ(Bob->PendingJoinLobbyId, Bob->Lobbies[0].Id);
	ASSERT_TRUE(RunUntil([Bob] { return !Bob->ChatLines.IsEmpty() && Bob->ChatLines.Last().Scope == TEXT("err"); }, 3000.0));
	EXPECT_FALSE(Bob->bInLobby);
	Bob->JoinLobby(Bob->Lobbies[0].Id, TEXT("lobby-pw"), false);
	// Waits for both clients, since each learns of the new member from its own message.
	ASSERT_TRUE(RunUntil([Ana, Bob] { return Bob->bInLobby && Ana->Lobby.Members.Num() == 2 && Bob->Lobby.Members.Num() == 2; }, 3000.0));
	EXPECT_EQ(Bob->PendingJoinLobbyId, 0);
	EXPECT_EQ(Bob->OwnSlot, 2);
	EXPECT_TRUE(RunUntil([&Server] { return Server.GetStats().MessageTypes.Last() == TEXT("me"); }, 1000.0))
		<< "the car choice follows the join";

	// Chat: trimmed, cut to 300 characters, nothing for blanks; "/" is only a command for admins.
	const int32 Texts = Server.GetStats().MessageTexts.Num();
	// 301 characters remain after trimming, one more than allowed, so exactly 300 must arrive.
	Ana->SendChat(TEXT("   ") + FString::ChrN(301, TEXT('x')) + TEXT("  "), TEXT("lobby"));
	// Sends nothing, so four calls make three messages and the first "/kick Bob" is expected at
	// Texts + 1.
	Ana->SendChat(TEXT("     "), TEXT("lobby"));
	Ana->SendChat(TEXT("/kick Bob"), TEXT("lobby"));
	// Only the client's own flag is changed. It decides whether the same text goes out as chat,
	// slash included, or as an admin command without the slash.
	Ana->bIsOp = true;
	Ana->SendChat(TEXT("/kick Bob"), TEXT("lobby"));
	ASSERT_TRUE(RunUntil([&] { return Server.GetStats().MessageTexts.Num() >= Texts + 3; }, 3000.0));
	const TArray<FString>& Sent = Server.GetStats().MessageTexts;
	EXPECT_EQ(Sent[Texts].ToUtf8(), "{\"t\":\"chat\",\"scope\":\"lobby\",\"text\":\"" + std::string(300, 'x') + "\"}");
	EXPECT_EQ(Sent[Texts + 1].ToUtf8(), "{\"t\":\"chat\",\"scope\":\"lobby\",\"text\":\"/kick Bob\"}");
	EXPECT_EQ(Sent[Texts + 2].ToUtf8(), "{\"t\":\"admin\",\"cmd\":\"kick Bob\"}");
	ASSERT_TRUE(RunUntil([Bob] { return !Bob->ChatLines.IsEmpty() && Bob->ChatLines.Last().Text == TEXT("/kick Bob"); }, 3000.0));
	EXPECT_EQ(Bob->ChatLines.Last().Name.ToUtf8(), "Ana");

	// A race: the finish goes out once.
	Ana->StartRace(true);
	ASSERT_TRUE(RunUntil([Ana, Bob] { return Ana->Race.bGo && Bob->Race.bGo; }, 5000.0));
	EXPECT_TRUE(Bob->Race.bOwnDrives);
	// The time is rounded to whole milliseconds, 65249.5 to 65250. The second call must send
	// nothing, or 70000 could replace the time already recorded.
	Bob->SendRaceFinish(65249.5);
	Bob->SendRaceFinish(70000.0);
	ASSERT_TRUE(RunUntil([Ana] { return Ana->Race.FinishTimes.Num() == 1; }, 3000.0));
	EXPECT_EQ(Ana->Race.FinishTimes.FindRef(Bob->OwnId), 65250.0);
	EXPECT_TRUE(Contains(Server.GetStats().MessageTexts, "{\"t\":\"race.finish\",\"timeMs\":65250,\"raceNo\":1}"));
}

TEST_F(FNetSubsystemTest, JoinsAnOpenLobbyWithoutAProofEvenWhenAPasswordWasTyped)
{
	FYelkTestPeer& Server = StartPeer();
	UYelkNetSubsystem* Ana = MakeClient();
	UYelkNetSubsystem* Bob = MakeClient();
	ASSERT_TRUE(LogIn(*Ana, TEXT("Ana")));
	ASSERT_TRUE(LogIn(*Bob, TEXT("Bob")));
	Ana->CreateLobby(TEXT("Open"), FString(), TEXT("OKRUH"));
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby; }, 3000.0));
	Bob->RequestLobbyList();
	ASSERT_TRUE(RunUntil([Bob] { return Bob->Lobbies.Num() == 1; }, 3000.0));
	// The list has told Bob that this lobby has no password, so the typed one must be ignored and
	// the join still succeed.
	Bob->JoinLobby(Bob->Lobbies[0].Id, TEXT("typed anyway"), false);
	ASSERT_TRUE(RunUntil([Bob] { return Bob->bInLobby; }, 3000.0));
	// The quotes are part of the search, so it matches a member named exactly proof and not a
	// longer name such as pwProof.
	EXPECT_FALSE(Contains(Server.GetStats().MessageTexts, "\"proof\"")) << "a proof lets its receiver guess the password offline";
}
