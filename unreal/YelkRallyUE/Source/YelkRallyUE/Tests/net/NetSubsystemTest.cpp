// UYelkNetSubsystem without a server: addresses, connect refusals, the
// identity file, server-key pinning, disconnect, and the receive loop's
// sender filter and bound.
#include "NetSubsystemFixture.h"

#include "Common/UdpSocketBuilder.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "Standin/StandinReset.h"
#include "HAL/YelkPrivateFile.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace YelkNetTest;

namespace
{
	// Built on every call, because the saved folder belongs to the throw-away project of the
	// running test. It names the default key file; the YelkNetIdentity option can select another
	// name in the same folder.
	FString IdentityPath()
	{
		return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet/identity.key"));
	}

	FString KnownServersPath()
	{
		return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet/known_servers.txt"));
	}

	// Spells a key whose 32 bytes are all Byte, as the pin file stores it. For 0xAA both halves
	// are 10, so each round adds "aa" and the result has 64 lowercase digits. It matches keys that
	// the tests fill with memset.
	std::string Hex64(uint8 Byte)
	{
		std::string Out;
		for (int32 Index = 0; Index < 32; ++Index)
		{
			static const char* Digits = "0123456789abcdef";
			Out += Digits[Byte >> 4];
			Out += Digits[Byte & 15];
		}
		return Out;
	}
}

TEST(NetAddress, ParsesHostAndPortAsTyped)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Host; // null: invalid
		int32 Port;
	};
	// 253 characters is the longest host accepted and 254 the first refused. Both strings must
	// outlive Cases, which keeps only raw pointers into them.
	const FString Host253 = FString::ChrN(253, TEXT('a'));
	const FString Host254 = FString::ChrN(254, TEXT('a'));
	const FCase Cases[] = {
		{ TEXT("udp://Race-Server.example:1234/"), TEXT("Race-Server.example"), 1234 },
		{ TEXT("  myserver  "), TEXT("myserver"), 26262 },
		{ TEXT("HTTP://10.0.0.5:80"), TEXT("10.0.0.5"), 80 },
		{ TEXT("udp://http://ws://h:5/"), TEXT("h"), 5 },
		{ TEXT("ws://host"), TEXT("host"), 26262 },
		{ TEXT("h:65535"), TEXT("h"), 65535 },
		{ TEXT("h:0"), nullptr, 0 },
		{ TEXT("h:65536"), nullptr, 0 },
		{ TEXT("h:99999999999999"), nullptr, 0 },
		{ TEXT("h:12ab"), nullptr, 0 },
		{ TEXT("h:"), nullptr, 0 },
		{ TEXT("::1"), nullptr, 0 },
		{ TEXT("[::1]:26262"), nullptr, 0 },
		{ TEXT("my_host"), nullptr, 0 },
		{ TEXT("h\u00e9st"), nullptr, 0 },
		{ TEXT(""), nullptr, 0 },
		{ TEXT(":26262"), nullptr, 0 },
		{ *Host253, *Host253, 26262 },
		{ *Host254, nullptr, 0 },
	};
	for (const FCase& Case : Cases)
	{
		FString Host;
		int32 Port = 0;
		const bool bValid = UYelkNetSubsystem::ParseServerAddress(Case.Text, Host, Port);
		EXPECT_EQ(bValid, Case.Host != nullptr) << FString(Case.Text).ToUtf8();
		// Host and port are compared only for rows expected to be valid and parsed as such; a
		// refused row has a null Host, from which no text could be made.
		if (bValid && Case.Host)
		{
			EXPECT_EQ(Host.ToUtf8(), FString(Case.Host).ToUtf8());
			EXPECT_EQ(Port, Case.Port);
		}
	}
}

TEST_F(FNetSubsystemTest, ConnectRefusesBadAddressesAndUnknownHosts)
{
	for (const TCHAR* Address : { TEXT("h:0"), TEXT("my_host"), TEXT(""), TEXT("[::1]") })
	{
		// A new client for each address, so that no state or status text from the previous refusal
		// can satisfy the checks.
		UYelkNetSubsystem* Net = MakeClient();
		const int32 Changes = Net->ChangeCounter;
		// The name is cleaned even though the address is refused: outer spaces go and the inner
		// one becomes an underscore, giving "Ana_Maria".
		Net->Connect(Address, TEXT("  Ana Maria  "), FString());
		EXPECT_EQ(Net->ConnectionState, ConnectionState::ConnectFailed);
		EXPECT_EQ(Net->StatusText.ToUtf8(), "Invalid address: " + FString(Address).ToUtf8());
		// Exactly one step, so whoever watches the counter sees a refusal as a single change.
		EXPECT_EQ(Net->ChangeCounter, Changes + 1);
		EXPECT_EQ(Net->PlayerName.ToUtf8(), "Ana_Maria");
		EXPECT_EQ(Net->Client->Socket, nullptr);
	}
	UYelkNetSubsystem* Net = MakeClient();
	// The top-level domain "invalid" is reserved and never resolves, so the address parses well
	// and the failure comes from the lookup.
	Net->Connect(TEXT("no-such-host.invalid"), TEXT("Ana"), FString());
	EXPECT_EQ(Net->ConnectionState, ConnectionState::ConnectFailed);
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Cannot resolve no-such-host.invalid");
	EXPECT_EQ(Net->Client->Socket, nullptr);
}

TEST_F(FNetSubsystemTest, ConnectStartsTheHandshakeOnALoopbackSocket)
{
	UYelkNetSubsystem* Net = MakeClient();
	Net->Connect(TEXT("localhost:40123"), TEXT("Ana"), FString());
	EXPECT_EQ(Net->ConnectionState, ConnectionState::Connecting);
	EXPECT_EQ(Net->ServerAddress.ToUtf8(), "localhost:40123");
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Connecting to localhost:40123 \u2026");
	ASSERT_NE(Net->Client->Socket, nullptr);
	FInternetAddr Local;
	Net->Client->Socket->GetAddress(Local);
	// For a loopback server the client's own socket is bound to loopback too, not to every
	// interface.
	EXPECT_EQ(Local.ToString(false).ToUtf8(), "127.0.0.1");
	EXPECT_EQ(Net->Client->Connection->State, HandshakeState::HelloSent);
	EXPECT_NE(FBytes(Net->Client->ClientNonce, 32), FBytes(TArray<uint8>(Net->Client->ServerNonce, 32))) << "a fresh nonce";
	// Nobody answers: the handshake gives up after 10 s with the special text.
	ASSERT_TRUE(RunUntil([Net] { return Net->ConnectionState == ConnectionState::ConnectFailed; }, 11000.0, 100.0));
	// The connection's own reason is just "timeout"; the player gets this longer text instead. The
	// 11000 ms limit above leaves a second of slack over the 10 s in steps of 100 ms.
	EXPECT_EQ(Net->StatusText.ToUtf8(),
		"Disconnected: no answer from server (UDP) \u2013 check the address and that UDP port is open");
	EXPECT_EQ(Net->Client->Socket, nullptr);
}

TEST_F(FNetSubsystemTest, CreatesAnOwnerOnlyIdentityOnceAndReadsItBack)
{
	UYelkNetSubsystem* Net = MakeClient();
	// Asking for the fingerprint is enough to create the key file; no Connect is needed.
	const FString Fingerprint = Net->GetIdentityFingerprint();
	EXPECT_EQ(Fingerprint.Len(), YelkCrypto::FingerprintLength);
	const std::string Text = ReadFile(IdentityPath());
	// Seven characters of prefix, 64 hex digits for the 32-byte seed and one newline: 72 bytes.
	ASSERT_EQ(Text.size(), 7u + 64u + 1u);
	EXPECT_EQ(Text.substr(0, 7), "YKKEY1:");
	EXPECT_EQ(Text.back(), '\n');
	EXPECT_EQ(Text.substr(7, 64).find_first_not_of("0123456789abcdef"), std::string::npos);
	struct stat Info;
	// The mode is read with stat itself, so this check does not depend on FYelkPrivateFile. The
	// mask 0777 drops the file-type bits, and 0600 leaves read and write to the owner alone.
	ASSERT_EQ(stat(IdentityPath().ToUtf8().c_str(), &Info), 0);
	EXPECT_EQ(Info.st_mode & 0777, 0600u);

	// Another instance (another run) reads the same key.
	UYelkNetSubsystem* Later = MakeClient();
	EXPECT_EQ(Later->GetIdentityFingerprint(), Fingerprint);
	EXPECT_EQ(ReadFile(IdentityPath()), Text);
}

TEST_F(FNetSubsystemTest, ReadsIdentityFilesInEitherCaseAndRestrictsTheirMode)
{
	const std::string Seed = "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";
	// Leading spaces, a lowercase prefix, digits in mixed case and blank CRLF lines must all be
	// tolerated.
	WriteFile(IdentityPath(), "  ykkey1:" + Seed + "\r\n\r\n");
	// Readable by everyone at first, so the owner-only check below can pass only if loading the
	// key tightened the mode.
	chmod(IdentityPath().ToUtf8().c_str(), 0644);
	UYelkNetSubsystem* Net = MakeClient();
	ASSERT_TRUE(Net->EnsureIdentity());
	EXPECT_EQ(YelkCrypto::HexEncode(Net->Client->IdentitySeed, 32).ToUtf8(),
		"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
	EXPECT_TRUE(FYelkPrivateFile::IsOwnerOnly(IdentityPath()));
	// Nine characters are the two leading spaces and the seven of the prefix; a rewritten file
	// would start with "YKKEY1:" at once.
	EXPECT_EQ(ReadFile(IdentityPath()).substr(0, 9), "  ykkey1:") << "a good file is not rewritten";
}

TEST_F(FNetSubsystemTest, KeepsAMalformedIdentityFileAsideAndMakesANewOne)
{
	// The prefix is right but 62 digits make only 31 bytes, so the length alone spoils the file.
	const std::string Broken = "YKKEY1:" + std::string(62, 'a') + "\n";
	WriteFile(IdentityPath(), Broken);
	UYelkNetSubsystem* Net = MakeClient();
	ASSERT_TRUE(Net->EnsureIdentity());
	// The old content survives byte for byte under the new name, so a key damaged by hand can
	// still be recovered.
	EXPECT_EQ(ReadFile(IdentityPath() + TEXT(".bad")), Broken);
	EXPECT_EQ(ReadFile(IdentityPath()).size(), 72u);
	EXPECT_NE(ReadFile(IdentityPath()), Broken);
	EXPECT_NE(AllLogText().find("identity file"), std::string::npos);
	// A second broken file does not overwrite the first one kept.
	WriteFile(IdentityPath(), "junk");
	// A new client starts without a loaded key and so has to read the broken file.
	UYelkNetSubsystem* Again = MakeClient();
	ASSERT_TRUE(Again->EnsureIdentity());
	EXPECT_EQ(ReadFile(IdentityPath() + TEXT(".bad")), Broken);
	// With ".bad" taken, the next free name gets a number: "junk" goes to ".bad.1".
	EXPECT_EQ(ReadFile(IdentityPath() + TEXT(".bad.1")), "junk");
}

TEST_F(FNetSubsystemTest, TheIdentityOptionNamesOnlyAFileInTheNetFolder)
{
	// Only the last path part counts. Folders go whether written with slashes or backslashes, and
	// so does the trailing slash, which leaves "second.key" inside YelkNet.
	FCommandLine::Set(TEXT("-game YelkNetIdentity=../../elsewhere\\deep/second.key/ -other"));
	UYelkNetSubsystem* Net = MakeClient();
	EXPECT_EQ(Net->GetIdentityKeyPath(), FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet"), TEXT("second.key")));
	EXPECT_FALSE(Net->GetIdentityFingerprint().IsEmpty());
	EXPECT_TRUE(Exists(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet/second.key"))));
	// ".." is no file name, so the default comes back. The same client is asked again, which shows
	// that the path follows the current command line and is not fixed at its start.
	FCommandLine::Set(TEXT("YelkNetIdentity=.."));
	EXPECT_EQ(FPaths::GetCleanFilename(Net->GetIdentityKeyPath()).ToUtf8(), "identity.key");
}

TEST_F(FNetSubsystemTest, AnUnwritableIdentityMakesConnectFail)
{
	// The folder's name is taken by a file.
	WriteFile(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet")), "not a folder");
	UYelkNetSubsystem* Net = MakeClient();
	// An empty fingerprint is how a caller learns that there is no usable key.
	EXPECT_TRUE(Net->GetIdentityFingerprint().IsEmpty());
	// The address is valid here, so the refusal can come only from the missing identity.
	Net->Connect(TEXT("127.0.0.1"), TEXT("Ana"), FString());
	EXPECT_EQ(Net->ConnectionState, ConnectionState::ConnectFailed);
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Cannot create identity key");
}

TEST_F(FNetSubsystemTest, PinsAServerKeyOnFirstUseAndRefusesAChangedOne)
{
	UYelkNetSubsystem* Net = MakeClient();
	uint8 KeyA[32];
	uint8 KeyB[32];
	std::memset(KeyA, 0xAA, 32);
	std::memset(KeyB, 0xBB, 32);
	Net->ServerAddress = TEXT("Race.Example:26262");
	// CheckKnownServer is called directly, with no handshake to fill this field. It is set by hand
	// because the refusal text quotes it, and KeyB is the key that gets refused.
	Net->ServerKeyFingerprint = YelkCrypto::KeyFingerprint(KeyB);
	FString Error;
	ASSERT_TRUE(Net->CheckKnownServer(KeyA, Error));
	// One pin is the address as typed, a space, 64 hex digits and CRLF.
	const std::string Pinned = "Race.Example:26262 " + Hex64(0xAA) + "\r\n";
	EXPECT_EQ(ReadFile(KnownServersPath()), Pinned);
	EXPECT_TRUE(FYelkPrivateFile::IsOwnerOnly(KnownServersPath()));
	// A key already pinned is accepted without adding a second line.
	ASSERT_TRUE(Net->CheckKnownServer(KeyA, Error));
	EXPECT_EQ(ReadFile(KnownServersPath()), Pinned);

	// The host's letter case does not matter; the key does, and the file stays.
	Net->ServerAddress = TEXT("race.example:26262");
	EXPECT_FALSE(Net->CheckKnownServer(KeyB, Error));
	EXPECT_EQ(Error.ToUtf8(), "server key changed (" + Net->ServerKeyFingerprint.ToUtf8()
		+ ") \u2013 if the server was reinstalled, remove its line from "
		+ FPaths::ConvertRelativePathToFull(KnownServersPath()).ToUtf8());
	EXPECT_EQ(ReadFile(KnownServersPath()), Pinned);

	// Another port is another server.
	Net->ServerAddress = TEXT("race.example:1234");
	// KeyB was refused for port 26262 but is new for port 1234, so it is pinned there. The line is
	// appended and the earlier pin stays in front.
	ASSERT_TRUE(Net->CheckKnownServer(KeyB, Error));
	EXPECT_EQ(ReadFile(KnownServersPath()), Pinned + "race.example:1234 " + Hex64(0xBB) + "\r\n");
}

TEST_F(FNetSubsystemTest, APinFileThatCannotBeReadRefusesTheServerAndStaysAsItIs)
{
	// Too large: replacing it with one new pin would lose every other.
	const std::string Large = "other:1 " + Hex64(0x11) + "\r\n" + std::string(1 << 20, '#');
	// The pin line takes 74 bytes and the filler 1048576, so the file is 74 bytes over 1 MiB.
	WriteFile(KnownServersPath(), Large);
	UYelkNetSubsystem* Net = MakeClient();
	uint8 Key[32];
	std::memset(Key, 0xAA, 32);
	Net->ServerAddress = TEXT("race.example:26262");
	FString Error;
	EXPECT_FALSE(Net->CheckKnownServer(Key, Error));
	EXPECT_EQ(Error, FPaths::ConvertRelativePathToFull(KnownServersPath()) + TEXT(": larger than 1 MiB; the server key cannot be checked"));
	EXPECT_EQ(ReadFile(KnownServersPath()), Large);

	// A named pipe in its place: refused at once, not waited on.
	std::filesystem::remove(KnownServersPath().ToUtf8());
	// Opening a pipe for reading normally blocks until somebody writes to it, so a plain open
	// would hang the test here, and the game in real use.
	ASSERT_EQ(mkfifo(KnownServersPath().ToUtf8().c_str(), 0600), 0);
	EXPECT_FALSE(Net->CheckKnownServer(Key, Error));
	EXPECT_EQ(Error, FPaths::ConvertRelativePathToFull(KnownServersPath()) + TEXT(": not a regular file; the server key cannot be checked"));
	std::filesystem::remove(KnownServersPath().ToUtf8());
}

TEST_F(FNetSubsystemTest, ReadsPinLinesWithAnyLineEndAndSpacesBeforeTheKey)
{
	std::string Upper = Hex64(0xAA);
	for (char& C : Upper)
	{
		C = static_cast<char>(std::toupper(C));
	}
	// The lone CR after the first key must end its line, or host:7 would be swallowed by other:1.
	// The line without a space and the empty one are skipped, and the spaces around the uppercase
	// key are ignored.
	WriteFile(KnownServersPath(), "nospace\n\nother:1 " + Hex64(0x11) + "\rhost:7   " + Upper + "  \r\nhost:7 " + Hex64(0xCC) + "\n");
	UYelkNetSubsystem* Net = MakeClient();
	Net->ServerAddress = TEXT("HOST:7");
	uint8 KeyA[32];
	std::memset(KeyA, 0xAA, 32);
	uint8 KeyC[32];
	std::memset(KeyC, 0xCC, 32);
	FString Error;
	EXPECT_TRUE(Net->CheckKnownServer(KeyA, Error));
	// The file does hold the 0xCC key for host:7, but on a later line than 0xAA, so it has no
	// effect.
	EXPECT_FALSE(Net->CheckKnownServer(KeyC, Error)) << "the first line of an address decides";
}

TEST_F(FNetSubsystemTest, DisconnectOnlyReportsWhenThereWasAConnection)
{
	UYelkNetSubsystem* Net = MakeClient();
	Net->StatusText = TEXT("unchanged");
	const int32 Changes = Net->ChangeCounter;
	// A client that never connected has nothing to end, so neither the text nor the counter moves.
	Net->Disconnect(TEXT("left"));
	EXPECT_EQ(Net->StatusText.ToUtf8(), "unchanged");
	EXPECT_EQ(Net->ChangeCounter, Changes);

	Net->Connect(TEXT("h:0"), TEXT("Ana"), FString());
	ASSERT_EQ(Net->ConnectionState, ConnectionState::ConnectFailed);
	// A failed attempt counts as something to leave, although no socket was ever opened: the state
	// returns to Offline and the reason is shown.
	Net->Disconnect(TEXT("left"));
	EXPECT_EQ(Net->ConnectionState, ConnectionState::Offline);
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Disconnected: left");
	Net->Connect(TEXT("h:0"), TEXT("Ana"), FString());
	// Without a reason the colon goes as well, leaving the bare word.
	Net->Disconnect(FString());
	EXPECT_EQ(Net->StatusText.ToUtf8(), "Disconnected");
}

TEST_F(FNetSubsystemTest, TakesDatagramsOnlyFromTheServerAndAtMost512PerFrame)
{
	FSocket* Server = FUdpSocketBuilder(TEXT("FakeServer")).AsNonBlocking().BoundToAddress(FIPv4Address(127, 0, 0, 1)).Build();
	FSocket* Stranger = FUdpSocketBuilder(TEXT("Stranger")).AsNonBlocking().BoundToAddress(FIPv4Address(127, 0, 0, 1)).Build();
	ASSERT_TRUE(Server && Stranger);
	UYelkNetSubsystem* Net = MakeClient();
	Net->Connect(FString::Printf(TEXT("127.0.0.1:%d"), Server->GetPortNo()), TEXT("Ana"), FString());
	Step();
	FInternetAddr ClientAddr;
	Net->Client->Socket->GetAddress(ClientAddr);

	// A retry with the right token from another address is not the server's.
	FBytes Retry;
	YelkNet::AppendBytes(Retry, YelkNet::HandshakeMagic, 4);
	YelkNet::AppendU8(Retry, YelkNet::KindRetry);
	YelkNet::AppendBytes(Retry, Net->Client->Connection->Token, 8);
	// Magic, kind and token make 13 bytes; growing to 29 adds the 16 of the cookie, the exact size
	// a retry must have.
	Retry.SetNum(29);
	int32 Sent = 0;
	Stranger->SendTo(Retry.GetData(), Retry.Num(), Sent, ClientAddr);
	Step();
	EXPECT_EQ(Net->Client->Connection->State, HandshakeState::HelloSent);
	// The same bytes now come from the server's socket, which proves that the sender was the only
	// reason for ignoring them before.
	Server->SendTo(Retry.GetData(), Retry.Num(), Sent, ClientAddr);
	Step();
	EXPECT_EQ(Net->Client->Connection->State, HandshakeState::CookieReceived);

	// 600 datagrams waiting: 512 are read this frame, the rest the next one.
	const uint8 Junk[40] = {};
	for (int32 Index = 0; Index < 600; ++Index)
	{
		Server->SendTo(Junk, sizeof(Junk), Sent, ClientAddr);
	}
	uint32 Pending = 0;
	// The first step reads 512 of the 600 and leaves 88, which the second step drains. The bound
	// keeps a flood from holding up a frame.
	Step();
	EXPECT_TRUE(Net->Client->Socket->HasPendingData(Pending));
	Step();
	EXPECT_FALSE(Net->Client->Socket->HasPendingData(Pending));
	// The builder hands over raw sockets, so the test has to destroy both itself.
	ISocketSubsystem::Get()->DestroySocket(Server);
	ISocketSubsystem::Get()->DestroySocket(Stranger);
}

TEST_F(FNetSubsystemTest, TheGameInstanceMakesTheSubsystemAndWorldsFindIt)
{
	YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("NetLevel"), AGameModeBase::StaticClass(), {} });
	{
		// The inner scope destroys the loop before the last check that no subsystem is left.
		FYelkStandinLoop Loop;
		ASSERT_TRUE(Loop.Boot(TEXT("NetLevel")));
		UYelkNetSubsystem* Net = Loop.GetGameInstance()->GetSubsystem<UYelkNetSubsystem>();
		ASSERT_NE(Net, nullptr);
		EXPECT_EQ(UYelkNetSubsystem::Get(), Net);
		EXPECT_EQ(UYelkNetSubsystem::GetForWorld(Loop.GetWorld()->GetFirstPlayerController()), Net);
		// Without a context object the lookup falls back to the live subsystem.
		EXPECT_EQ(UYelkNetSubsystem::GetForWorld(nullptr), Net);
		EXPECT_TRUE(Net->TickerHandle.IsValid());
		// Counted just before the shutdown, so the difference of one is the subsystem's own
		// ticker.
		const int32 Tickers = FTSTicker::GetCoreTicker().NumTickers();
		Loop.Shutdown();
		EXPECT_EQ(FTSTicker::GetCoreTicker().NumTickers(), Tickers - 1) << "the tick ends with the game instance";
	}
	EXPECT_EQ(UYelkNetSubsystem::Get(), nullptr);
	YelkResetStandin();
}
