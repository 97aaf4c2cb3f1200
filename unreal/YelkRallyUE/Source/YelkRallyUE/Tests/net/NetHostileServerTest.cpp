// What a hostile server sends is acted on only after it proved itself, and
// reaches the screen and the file system only made safe: no lobby or race
// message before the login, no raw control characters or endless texts in
// the user interface, no server-chosen path parts, and the automation's
// server password kept off the command line and out of every log.
#include "NetSubsystemFixture.h"
#include "Net/YelkNetPassword.h"
#include "Net/YelkServerText.h"

#include "HAL/PlatformMisc.h"
#include "HAL/YelkPrivateFile.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace YelkNetTest;

namespace
{
	// A text that can be put on the screen as it stands.
	bool IsShowable(const FString& Text, int32 MaxChars)
	{
		// The limit is inclusive: a text of exactly MaxChars passes.
		if (Text.Len() > MaxChars)
		{
			return false;
		}
		for (const TCHAR C : Text.View())
		{
			const uint32 Code = static_cast<uint32>(C);
			// Refused are the control characters below 0x20, delete, the second control block 0x80
			// to 0x9F, and U+202E, which reverses the reading direction of what follows it.
			if (Code < 0x20 || Code == 0x7F || (Code >= 0x80 && Code <= 0x9F) || Code == 0x202E)
			{
				return false;
			}
		}
		return true;
	}

	// Every server-supplied text the online views show.
	void ExpectShowable(const UYelkNetSubsystem& Net)
	{
		// EXPECT rather than ASSERT throughout, so that one bad text does not hide the others.
		EXPECT_TRUE(IsShowable(Net.StatusText, 300)) << Net.StatusText.ToUtf8();
		EXPECT_TRUE(IsShowable(Net.ServerName, YelkServerText::NameMax)) << Net.ServerName.ToUtf8();
		EXPECT_TRUE(IsShowable(Net.ServerMotd, YelkServerText::LineMax));
		EXPECT_TRUE(IsShowable(Net.PlayerName, YelkServerText::NameMax)) << Net.PlayerName.ToUtf8();
		for (const NetChatLine& Line : Net.ChatLines)
		{
			EXPECT_TRUE(IsShowable(Line.Name, YelkServerText::NameMax)) << Line.Name.ToUtf8();
			EXPECT_TRUE(IsShowable(Line.Text, YelkServerText::LineMax)) << Line.Text.ToUtf8();
		}
		for (const NetLobbyInfo& Info : Net.Lobbies)
		{
			EXPECT_TRUE(IsShowable(Info.Name, YelkServerText::NameMax)) << Info.Name.ToUtf8();
		}
		EXPECT_TRUE(IsShowable(Net.Lobby.Name, YelkServerText::NameMax));
		for (const NetLobbyMember& Member : Net.Lobby.Members)
		{
			EXPECT_TRUE(IsShowable(Member.Name, YelkServerText::NameMax)) << Member.Name.ToUtf8();
		}
	}

	// With a one-character part the result is Times characters long, which is how the tests go
	// past a length cap. Zero times gives an empty text.
	FString Repeated(const TCHAR* Part, int32 Times)
	{
		FString Out;
		for (int32 Index = 0; Index < Times; ++Index)
		{
			Out += Part;
		}
		return Out;
	}
}

// The peer sends lobby and race messages ahead of the login. The test watches the client's state,
// its chat, the messages it sends and its log for a trace of them.
TEST_F(FNetSubsystemTest, LobbyAndRaceMessagesBeforeTheLoginAreNotActedOn)
{
	FYelkTestPeerOptions Options;
	// Set in the options and not by SetFaults, so that the peer has the fault from its start.
	Options.Faults = EYelkPeerFault::LobbyBeforeLogin;
	FYelkTestPeer& Server = StartPeer(Options);
	UYelkNetSubsystem* Net = MakeClient();
	bool bEverArmed = false;
	Net->Connect(Server.GetAddress(), TEXT("Ana"), FString());
	ASSERT_TRUE(RunUntil([&]
	{
		// Looked at on each pass and kept: something armed early and cleared again by the login
		// would be missed by a check at the end.
		bEverArmed = bEverArmed || Net->PendingRaceStart > 0.0 || Net->Race.bActive || Net->bInLobby;
		return Net->ConnectionState == ConnectionState::LoggedIn;
	}, 5000.0));
	// Half a second more, for a reaction that comes only after the login.
	RunUntil([] { return false; }, 500.0);

	EXPECT_FALSE(bEverArmed) << "no lobby and no race start from an unproven server";
	EXPECT_FALSE(Net->bInLobby);
	EXPECT_FALSE(Net->Race.bHasResults);
	EXPECT_TRUE(Net->CarHistories.IsEmpty());
	for (const NetChatLine& Line : Net->ChatLines)
	{
		EXPECT_NE(Line.Text.ToUtf8(), "before the login");
	}
	// The client answered the fake lobby with nothing: after the hello came
	// the auth and then only its own requests.
	const TArray<FString>& Types = Server.GetStats().MessageTypes;
	EXPECT_FALSE(Types.Contains(TEXT("me"))) << "no car choice sent to a lobby the server made up";
	// Guards the two indexed reads that follow.
	ASSERT_GE(Types.Num(), 2);
	EXPECT_EQ(Types[0].ToUtf8(), "hello");
	EXPECT_EQ(Types[1].ToUtf8(), "auth");
	// Shows that the early message did arrive and was turned away. Without it, the checks above
	// would also pass if the peer had sent nothing.
	EXPECT_NE(AllLogText().find("zpráva před přihlášením ignorována: lobby.joined"), std::string::npos);
}

// Two parts: first the texts shown during a normal session, then those that end a connection and
// land on the status line.
TEST_F(FNetSubsystemTest, ServerTextsReachTheViewsCleanedAndCapped)
{
	// Texts of the login and of the lobby.
	FYelkTestPeerOptions Options;
	// Escape sequence, line end and bell come first, where they survive the cut; the 500 letters
	// after them push the name past its cap.
	Options.ServerName = TEXT("Evil\x1b[2J\r\nserver\x07") + Repeated(TEXT("n"), 500);
	// The text after the line break is shaped like an entry of the client's own log, followed by a
	// terminal title sequence and a direction override.
	Options.Motd = TEXT("motd\r\nnet: přihlášen: admin\x1b]0;x\x07\u202e") + Repeated(TEXT("m"), 9000);
	Options.Faults = EYelkPeerFault::HostileTexts;
	StartPeer(Options);
	UYelkNetSubsystem* Ana = MakeClient();
	UYelkNetSubsystem* Bob = MakeClient();
	ASSERT_TRUE(LogIn(*Ana, TEXT("Ana")));
	ASSERT_TRUE(LogIn(*Bob, TEXT("Bob")));
	// 4 characters of "Evil", 3 of "[2J", 2 spaces for the carriage return and line feed and 4 of
	// "serv" make the 13 compared.
	EXPECT_EQ(Ana->ServerName.Left(13).ToUtf8(), "Evil[2J  serv") << "line ends become spaces, escapes lose their control byte";
	// Ana logged in as plain "Ana", so the rest was added by the server: PlayerName holds the name
	// it confirmed and needs the same cleaning as other server texts.
	EXPECT_EQ(Ana->PlayerName.Left(8).ToUtf8(), "[31mAna ");
	Ana->CreateLobby(TEXT("Lobby\x1b[5m"), FString(), TEXT("OKRUH"));
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby; }, 3000.0));
	Bob->JoinLobby(Ana->Lobby.Id, FString(), false);
	ASSERT_TRUE(RunUntil([Ana] { return Ana->Lobby.Members.Num() == 2; }, 3000.0));
	Ana->SendChat(TEXT("hello"), TEXT("lobby"));
	// Contains, because the server puts its own characters around the text that was sent.
	ASSERT_TRUE(RunUntil([Bob] { return !Bob->ChatLines.IsEmpty() && Bob->ChatLines.Last().Text.Contains(TEXT("hello")); }, 3000.0));
	EXPECT_EQ(Bob->ChatLines.Last().Text.Len(), YelkServerText::LineMax) << "a chat line of 5000 characters is cut";
	// The lobby list is filled on request, and ExpectShowable would have no list entries to look
	// at for Bob without it.
	Bob->RequestLobbyList();
	ASSERT_TRUE(RunUntil([Bob] { return !Bob->Lobbies.IsEmpty(); }, 3000.0));
	for (UYelkNetSubsystem* Net : { Ana, Bob })
	{
		ExpectShowable(*Net);
	}
	Ana->Disconnect(FString());
	Bob->Disconnect(FString());

	// Reasons that end the connection land on the status line.
	struct FCase
	{
		const char* Name;
		uint32 Fault;
		bool bAfterLogin;
	};
	const FCase Cases[] = {
		{ "reject", EYelkPeerFault::Reject, false },
		{ "close frame", EYelkPeerFault::CloseWithReason, true },
	};
	// The same options serve the second peer. It starts honest, and the two texts come into play
	// when a row switches on its fault.
	Options.Faults = EYelkPeerFault::None;
	Options.RejectText = TEXT("full\r\n\x1b[31mred\x07") + Repeated(TEXT("r"), 190);
	Options.CloseText = TEXT("bye\x1b[2J\r\nnet: odpojen") + Repeated(TEXT("c"), 900);
	FYelkTestPeer& Hostile = StartPeer(Options);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UYelkNetSubsystem* Net = MakeClient();
		if (Case.bAfterLogin)
		{
			ASSERT_TRUE(LogIn(*Net, TEXT("Cy")));
		}
		// Between the two branches, because a close frame needs a session that is already logged
		// in, while the reject has to be waiting when Connect is called.
		Hostile.SetFaults(Case.Fault);
		if (!Case.bAfterLogin)
		{
			Net->Connect(Hostile.GetAddress(), TEXT("Cy"), FString());
		}
		ASSERT_TRUE(RunUntil([Net] { return Net->ConnectionState == ConnectionState::ConnectFailed; }, 3000.0));
		// The 14 characters of "Disconnected: " come from the client and are allowed on top of
		// StatusMax, which caps the server's part.
		EXPECT_TRUE(IsShowable(Net->StatusText, FCString::Strlen(TEXT("Disconnected: ")) + YelkServerText::StatusMax))
			<< Net->StatusText.ToUtf8();
		EXPECT_TRUE(Net->StatusText.StartsWith(TEXT("Disconnected: "))) << Net->StatusText.ToUtf8();
		// The next row logs in first and needs an honest peer for that.
		Hostile.SetFaults(EYelkPeerFault::None);
	}
}

// Ana sends proper names for track and car, so the bad ones Bob receives are the server's. A
// refused name arrives as an empty string, and Bob still gets the lobby, the list and the race.
TEST_F(FNetSubsystemTest, ServerTracksAndCarsThatAreNoDataNamesNeverReachAPath)
{
	FYelkTestPeerOptions Options;
	Options.Faults = EYelkPeerFault::HostileNames;
	StartPeer(Options);
	UYelkNetSubsystem* Ana = MakeClient();
	UYelkNetSubsystem* Bob = MakeClient();
	ASSERT_TRUE(LogIn(*Ana, TEXT("Ana")));
	ASSERT_TRUE(LogIn(*Bob, TEXT("Bob")));
	Ana->CreateLobby(TEXT("L"), FString(), TEXT("OKRUH"));
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby; }, 3000.0));
	Bob->JoinLobby(Ana->Lobby.Id, FString(), false);
	ASSERT_TRUE(RunUntil([Ana, Bob] { return Bob->bInLobby && Ana->Lobby.Members.Num() == 2; }, 3000.0));
	Ana->SendCarChoice(TEXT("YKR1"), 2);
	Ana->StartRace(true);
	ASSERT_TRUE(RunUntil([Bob] { return Bob->Race.bActive; }, 3000.0));
	// A track name reaches the client by three ways, the lobby list, the joined lobby and the race
	// start. The list has to be asked for, or the first check below would have no entry to read.
	Bob->RequestLobbyList();
	ASSERT_TRUE(RunUntil([Bob] { return !Bob->Lobbies.IsEmpty(); }, 3000.0));

	EXPECT_TRUE(Bob->Lobbies[0].Track.IsEmpty());
	EXPECT_TRUE(Bob->Lobby.Track.IsEmpty());
	EXPECT_TRUE(Bob->Race.Track.IsEmpty()) << "the race starts on no server-chosen path";
	for (const NetLobbyMember& Member : Bob->Lobby.Members)
	{
		EXPECT_TRUE(Member.Car.IsEmpty()) << Member.Car.ToUtf8();
	}
	// The grid of the race start carries its own copy of the car names, apart from the member list
	// checked above.
	for (const NetGridEntry& Entry : Bob->Race.Grid)
	{
		EXPECT_TRUE(Entry.Car.IsEmpty()) << Entry.Car.ToUtf8();
	}
}

TEST(NetServerTextTest, CleansCapsAndNamesByTheirRules)
{
	struct FCleanCase
	{
		const TCHAR* In;
		int32 Max;
		const TCHAR* Out;
	};
	// Carriage return, line feed and tab become one space each, so "a\r\nb" keeps two. Other
	// control and direction characters vanish without a replacement, and so do U+2028 and U+2029.
	const FCleanCase Cleans[] = {
		{ TEXT("plain"), 32, TEXT("plain") },
		{ TEXT("a\r\nb\tc"), 32, TEXT("a  b c") },
		{ TEXT("\x1b[31mred\x07\x7f"), 32, TEXT("[31mred") },
		{ TEXT("c1\u0085\u009b."), 32, TEXT("c1.") },
		{ TEXT("rtl\u202eevil\u2066x\ufeff"), 32, TEXT("rtlevilx") },
		{ TEXT("abcdef"), 4, TEXT("abcd") },
		{ TEXT("ab\U0001F600"), 3, TEXT("ab") }, // no half of a surrogate pair
		{ TEXT("čeština"), 32, TEXT("čeština") },
		{ TEXT("line\u2028para\u2029mark\u200e\u200f\u061c."), 32, TEXT("lineparamark.") },
	};
	for (const FCleanCase& Case : Cleans)
	{
		EXPECT_EQ(YelkCleanServerText(Case.In, Case.Max), FString(Case.Out)) << FString(Case.In).ToUtf8();
	}

	// In the log every line and direction control is an escape, so that one
	// entry stays one line and reads in its own order.
	const FCleanCase Escapes[] = {
		{ TEXT("a\r\nb\tc\x7f"), 32, TEXT("a\\r\\nb\\x09c\\x7F") },
		{ TEXT("nel\u0085ls\u2028ps\u2029"), 32, TEXT("nel\\u0085ls\\u2028ps\\u2029") },
		{ TEXT("\u202a\u202e\u2066\u2069\u200f\ufeff"), 32, TEXT("\\u202A\\u202E\\u2066\\u2069\\u200F\\uFEFF") },
		{ TEXT("čeština"), 32, TEXT("čeština") },
		{ TEXT("abcdef"), 4, TEXT("abcd\u2026") },
	};
	// The limit counts characters read, not written: the six direction characters become 36
	// characters of escapes under a limit of 32 and are not cut. A text that is cut gets an
	// ellipsis on top, so "abcdef" with limit 4 comes out 5 long.
	for (const FCleanCase& Case : Escapes)
	{
		EXPECT_EQ(YelkEscapeForLog(Case.In, Case.Max), FString(Case.Out)) << FString(Case.In).ToUtf8();
	}

	const TCHAR* Safe[] = { TEXT("OKRUH"), TEXT("YKR1"), TEXT("track_2-b") };
	for (const TCHAR* Name : Safe)
	{
		EXPECT_EQ(YelkServerDataName(Name), FString(Name));
	}
	// A bad name is refused whole, not repaired. The last one has only permitted characters, but
	// at 33 it is too long.
	const TCHAR* Unsafe[] = { TEXT(""), TEXT(".."), TEXT("../x"), TEXT("a/b"), TEXT("a\\b"), TEXT("C:x"), TEXT("a b"),
		TEXT("x\ny"), TEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456") };
	for (const TCHAR* Name : Unsafe)
	{
		EXPECT_TRUE(YelkServerDataName(Name).IsEmpty()) << FString(Name).ToUtf8();
	}

	EXPECT_EQ(YelkFileNamePart(TEXT("Ana"), 24), FString(TEXT("Ana")));
	// Unlike a data name, a part of a file name is repaired: each unfit character becomes one
	// underscore, so "../../" gives six. The empty name below becomes a single underscore, so that
	// the part is not left blank.
	EXPECT_EQ(YelkFileNamePart(TEXT("../../etc/x"), 24), FString(TEXT("______etc_x")));
	EXPECT_EQ(YelkFileNamePart(TEXT(""), 24), FString(TEXT("_")));
	EXPECT_EQ(YelkFileNamePart(TEXT("abcdefgh"), 3), FString(TEXT("abc")));
}

TEST_F(FNetSubsystemTest, ScreenshotNamesKeepOnlyPlainCharactersOfTheConfirmedName)
{
	UYelkNetSubsystem* Net = MakeClient();
	Net->PlayerName = TEXT("../..\\evil name");
	// The six characters before "evil" and the blank become underscores, and 12.6 seconds is
	// rounded to 13.
	EXPECT_EQ(Net->ShotFileName(12.6f).ToUtf8(), "yelk_net_______evil_name_13.png");
	Net->PlayerName = TEXT("Ana");
	EXPECT_EQ(Net->ShotFileName(5.0f).ToUtf8(), "yelk_net_Ana_5.png");
}

TEST(NetPasswordTest, MasksEveryPasswordValueOfACommandLine)
{
	struct FCase
	{
		const TCHAR* In;
		const TCHAR* Out;
	};
	// The key is found in either case and keeps its spelling, a quoted value is masked up to its
	// closing quote, and repeated keys are masked one by one. An empty value gets the same three
	// stars, so the masked line does not tell that it was empty.
	const FCase Cases[] = {
		{ TEXT("YelkConnect=127.0.0.1:1 YelkNetPassword=hunter2 YelkNetStart"),
			TEXT("YelkConnect=127.0.0.1:1 YelkNetPassword=*** YelkNetStart") },
		{ TEXT("-yelknetpassword=\"with blanks inside\" -x"), TEXT("-yelknetpassword=*** -x") },
		{ TEXT("YelkNetPassword=a YelkNetPassword=b"), TEXT("YelkNetPassword=*** YelkNetPassword=***") },
		{ TEXT("YelkNetPassword="), TEXT("YelkNetPassword=***") },
		{ TEXT("no password here"), TEXT("no password here") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(YelkMaskNetPassword(Case.In), FString(Case.Out)) << FString(Case.In).ToUtf8();
	}
}

TEST_F(FNetSubsystemTest, ThePasswordComesFromAnOwnerOnlyFileOrTheEnvironment)
{
	const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("pw.txt"));
	FString Error;
	// 15 is 6 for the password, 2 for the line end and 7 for "ignored", leaving out the literal's
	// closing zero. Only the first line counts, without its carriage return.
	ASSERT_TRUE(FYelkPrivateFile::SaveAtomically(TArray<uint8>(reinterpret_cast<const uint8*>("s3cret\r\nignored"), 15), Path, Error));
	const FString FromFile = TEXT("YelkNetPasswordFile=") + Path;
	FString Password;
	EXPECT_TRUE(YelkReadNetPassword(*FromFile, Password, Error));
	EXPECT_EQ(Password.ToUtf8(), "s3cret");

	// Readable by others: refused, no password used.
	chmod(Path.ToUtf8().c_str(), 0644);
	EXPECT_FALSE(YelkReadNetPassword(*FromFile, Password, Error));
	// Password still held "s3cret" from the successful read, so this also shows that a refused
	// read empties it.
	EXPECT_TRUE(Password.IsEmpty());
	EXPECT_NE(Error.Find(TEXT("chmod 600")), INDEX_NONE);
	// The message names the remedy but must not quote the file's content.
	EXPECT_EQ(Error.Find(TEXT("s3cret")), INDEX_NONE);
	const FString Missing = TEXT("YelkNetPasswordFile=") + Path + TEXT(".none");
	EXPECT_FALSE(YelkReadNetPassword(*Missing, Password, Error));

	// The command line, then the environment.
	setenv("YELK_NET_PASSWORD", "from-env", 1);
	// The variable is set at this point as well, so the command line is seen to win over it.
	EXPECT_TRUE(YelkReadNetPassword(TEXT("YelkNetPassword=typed"), Password, Error));
	EXPECT_EQ(Password.ToUtf8(), "typed");
	EXPECT_TRUE(YelkReadNetPassword(TEXT("YelkConnect=x"), Password, Error));
	EXPECT_EQ(Password.ToUtf8(), "from-env");
	// The environment belongs to the whole process and would carry over into later tests. With no
	// source left, the read succeeds with an empty password, unlike the missing file above, which
	// is an error.
	unsetenv("YELK_NET_PASSWORD");
	EXPECT_TRUE(YelkReadNetPassword(TEXT("YelkConnect=x"), Password, Error));
	EXPECT_TRUE(Password.IsEmpty());
}

TEST_F(FNetSubsystemTest, AnAutomatedLoginWithAPasswordFileShowsThePasswordNowhere)
{
	FYelkTestPeerOptions Options;
	Options.Password = TEXT("file-secret-77");
	FYelkTestPeer& Server = StartPeer(Options);
	const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("server.pw"));
	FString Error;
	// The line end must not become part of the password, or the proof would not match the
	// server's.
	const std::string Secret = "file-secret-77\n";
	ASSERT_TRUE(FYelkPrivateFile::SaveAtomically(
		TArray<uint8>(reinterpret_cast<const uint8*>(Secret.data()), static_cast<int32>(Secret.size())), Path, Error));
	// Set just before the client is made and emptied right after, so that a later client does not
	// start automated. No Connect is called here: the client logs in on its own from these
	// switches.
	FCommandLine::Set(*(TEXT("YelkConnect=") + Server.GetAddress() + TEXT(" YelkNetName=Auto YelkNetPasswordFile=") + Path));
	UYelkNetSubsystem* Net = MakeClient();
	FCommandLine::Set(TEXT(""));
	ASSERT_TRUE(RunUntil([Net] { return Net->ConnectionState == ConnectionState::LoggedIn; }, 5000.0));
	EXPECT_TRUE(Net->bAutomation);
	// Shows that the server did check a proof. Otherwise the search below would look for a
	// password that had not been used.
	EXPECT_EQ(Server.GetStats().PasswordProofsVerified, 1);
	Net->Disconnect(TEXT("done"));
	EXPECT_EQ(AllLogText().find("file-secret-77"), std::string::npos);
	// The logs are one place the password could show up, the messages the server recorded are the
	// other.
	for (const FString& Sent : Server.GetStats().MessageTexts)
	{
		EXPECT_EQ(Sent.Find(TEXT("file-secret-77")), INDEX_NONE) << "the password is proven, never sent";
	}
}
