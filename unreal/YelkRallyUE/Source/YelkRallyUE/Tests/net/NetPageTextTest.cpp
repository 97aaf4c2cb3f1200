// The online page's text rules against cases: the player name made safe,
// the choice steps, the chat lines by kind and the 14 newest of them, the
// lobby, member and result lines, the header's state words.
#include "NetSubsystemFixture.h"

#include "Net/YelkNetPage.h"
#include "YelkCarIds.h"

#include <utility>

// Calls the YelkNetPageText functions directly and compares the returned strings, with no page
// built and no test server started. The fixture adds nothing to its base; it gives these tests a
// suite of their own. Where a function takes a subsystem, the test gets one from MakeClient and
// sets its fields by hand, so no login comes first; the other functions get plain structs or
// strings. The host test instead writes a settings file below Root and reads the host back after
// each write.
class FNetPageTextTest : public FNetSubsystemTest
{
};

TEST_F(FNetPageTextTest, PlayerNamesAreTrimmedSpacesBecomeUnderscoresAndTheyAreCut)
{
	// Trimming has to come before the replacement, or the outer spaces of the first case would
	// turn into underscores too. Inner spaces are not merged: two give two underscores. The fourth
	// case is 27 characters long and is cut to 24, so it ends in the underscore after l; the cut
	// result is not trimmed again.
	const std::pair<const TCHAR*, const TCHAR*> Cases[] = {
		{ TEXT(" Ana  Bet "), TEXT("Ana__Bet") },
		{ TEXT("\tAna\t"), TEXT("Ana") },
		{ TEXT("abcdefghijklmnopqrstuvwxyz0123"), TEXT("abcdefghijklmnopqrstuvwx") },
		// Cut after the spaces became underscores: 24 characters of the result.
		{ TEXT("a b c d e f g h i j k l m n"), TEXT("a_b_c_d_e_f_g_h_i_j_k_l_") },
		{ TEXT("   "), TEXT("") },
	};
	for (const auto& [Typed, Expected] : Cases)
	{
		EXPECT_EQ(YelkNetPageText::SanitizePlayerName(Typed), Expected) << FString(Typed).ToUtf8();
	}
}

TEST_F(FNetPageTextTest, ChoicesStepRoundTheListFromTheCurrentOrTheFirstEntry)
{
	const TArray<FString> List = { TEXT("AAAA"), TEXT("BBBB"), TEXT("CCCC") };
	struct FCase
	{
		const TCHAR* Current;
		int32 Delta;
		const TCHAR* Expected;
	};
	// A missing entry counts as index 0, so +1 gives index 1 (BBBB) and -1 wraps to index 2
	// (CCCC). The backward wrap needs care in C++, where (0 - 1) % 3 is -1 and not 2.
	const FCase Cases[] = {
		{ TEXT("AAAA"), 1, TEXT("BBBB") },
		{ TEXT("CCCC"), 1, TEXT("AAAA") },
		{ TEXT("AAAA"), -1, TEXT("CCCC") },
		{ TEXT("bbbb"), 1, TEXT("CCCC") }, // found without regard to case
		{ TEXT("NOPE"), 1, TEXT("BBBB") }, // not there: from the first entry
		{ TEXT("NOPE"), -1, TEXT("CCCC") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(YelkNetPageText::StepChoice(List, Case.Current, Case.Delta), Case.Expected) << FString(Case.Current).ToUtf8() << " " << Case.Delta;
	}
	EXPECT_EQ(YelkNetPageText::StepChoice({}, TEXT("OKRUH"), 1), TEXT("OKRUH")) << "an empty list sends the current track unchanged";
	// Holds only while the shared catalog has no drivable car; this test adds none.
	EXPECT_EQ(YelkNetPageText::DrivableCars(), TArray<FString>{ YelkDefaultCarId() }) << "no drivable car: the default one alone";
}

TEST_F(FNetPageTextTest, ChatLinesShowTheirKindAndOnlyTheNewest14AreShown)
{
	struct FCase
	{
		const TCHAR* Scope;
		const TCHAR* Name;
		bool bOp;
		const TCHAR* Expected;
	};
	// The scope tag comes before the operator's @. Scope "server" covers two kinds, told apart by
	// the name alone: with a sender it is chat, with an empty name a notice.
	const FCase Cases[] = {
		{ TEXT("lobby"), TEXT("Ana"), false, TEXT("Ana: hi") },
		{ TEXT("server"), TEXT("Ana"), false, TEXT("[server] Ana: hi") },
		{ TEXT("lobby"), TEXT("Ana"), true, TEXT("@Ana: hi") },
		{ TEXT("server"), TEXT("Ana"), true, TEXT("[server] @Ana: hi") },
		{ TEXT("err"), TEXT(""), false, TEXT("! hi") },
		{ TEXT("info"), TEXT(""), false, TEXT("* hi") },
		{ TEXT("server"), TEXT(""), false, TEXT("* hi") }, // a server notice without a sender
	};
	for (const FCase& Case : Cases)
	{
		NetChatLine Line;
		Line.Scope = Case.Scope;
		Line.Name = Case.Name;
		Line.Text = TEXT("hi");
		Line.bOp = Case.bOp;
		EXPECT_EQ(YelkNetPageText::ChatLine(Line), Case.Expected);
	}

	UYelkNetSubsystem* Net = MakeClient();
	EXPECT_EQ(YelkNetPageText::ChatText(nullptr), TEXT(""));
	for (int32 Index = 1; Index <= 20; ++Index)
	{
		Net->AddChatLine(TEXT("lobby"), TEXT("Ana"), FString::Printf(TEXT("line %d"), Index), false);
	}
	const FString Text = YelkNetPageText::ChatText(Net);
	EXPECT_TRUE(Text.StartsWith(TEXT("Ana: line 7\n"), ESearchCase::CaseSensitive)) << Text.ToUtf8();
	EXPECT_TRUE(Text.EndsWith(TEXT("Ana: line 20\n"), ESearchCase::CaseSensitive)) << "the last line ends with a break too";
	TArray<FString> Lines;
	// The true drops empty pieces; otherwise the break at the end would add a fifteenth entry.
	Text.ParseIntoArray(Lines, TEXT("\n"), true);
	EXPECT_EQ(Lines.Num(), 14);
}

TEST_F(FNetPageTextTest, LobbyMemberAndResultLinesFollowTheirFormats)
{
	NetLobbyInfo Lobby;
	Lobby.Name = TEXT("Fun");
	Lobby.Players = 2;
	Lobby.Max = 8;
	Lobby.State = TEXT("countdown");
	Lobby.Track = TEXT("okruh");
	EXPECT_EQ(YelkNetPageText::LobbyRow(Lobby), TEXT("Fun   \u00B7   2/8   \u00B7   countdown   \u00B7   okruh")) << "the raw state word and track id";
	Lobby.bPw = true;
	EXPECT_EQ(YelkNetPageText::LobbyRow(Lobby), TEXT("Fun [pw]   \u00B7   2/8   \u00B7   countdown   \u00B7   okruh"));

	UYelkNetSubsystem* Net = MakeClient();
	// Own id and admin id are both 7, so member 7 carries both marks and member 3 neither.
	Net->OwnId = 7;
	Net->Lobby.AdminId = 7;
	NetLobbyMember Member;
	Member.Id = 7;
	Member.Name = TEXT("Ana");
	EXPECT_EQ(YelkNetPageText::MemberName(*Net, Member), TEXT("Ana  (admin)  (you)"));
	Member.Id = 3;
	EXPECT_EQ(YelkNetPageText::MemberName(*Net, Member), TEXT("Ana"));
	Member.bReady = true;
	EXPECT_EQ(YelkNetPageText::MemberStatus(Member), TEXT("ready"));
	Member.bSpectator = true;
	EXPECT_EQ(YelkNetPageText::MemberStatus(Member), TEXT("spectator")) << "a spectator is no driver, ready or not";

	NetRaceResult Result;
	Result.Place = 1;
	Result.Name = TEXT("Ana");
	Result.Car = TEXT("YKR1");
	Result.bDnf = false;
	// 83456 ms is 1 min 23.456 s, rounded to hundredths as 23.46; cutting the digits off would
	// give 23.45.
	Result.TimeMs = 83456.0;
	EXPECT_EQ(YelkNetPageText::ResultLine(Result), TEXT("1.  Ana  \u00B7  YKR1  \u00B7  1:23.46"));
	// The time stays set, so this shows that the DNF flag wins over it.
	Result.bDnf = true;
	EXPECT_EQ(YelkNetPageText::ResultLine(Result), TEXT("1.  Ana  \u00B7  YKR1  \u00B7  DNF"));

	// The header's state words; every other state reads as results.
	const std::pair<const TCHAR*, const TCHAR*> States[] = {
		{ TEXT("waiting"), TEXT("waiting") },
		{ TEXT("COUNTDOWN"), TEXT("starting") },
		{ TEXT("racing"), TEXT("racing") },
		{ TEXT("results"), TEXT("results") },
		{ TEXT("odd"), TEXT("results") },
	};
	Net->Lobby.Name = TEXT("Fun");
	// Unlike the lobby row, which prints the raw state, the header translates it, without regard
	// to case: COUNTDOWN reads as starting.
	for (const auto& [State, Word] : States)
	{
		Net->Lobby.State = State;
		EXPECT_EQ(YelkNetPageText::LobbyHeader(Net), FString(TEXT("Fun  \u00B7  ")) + Word) << FString(State).ToUtf8();
	}
	EXPECT_TRUE(YelkNetPageText::AllowsChoices(TEXT("Results")));
	EXPECT_FALSE(YelkNetPageText::AllowsChoices(TEXT("racing")));
	EXPECT_EQ(YelkNetPageText::LobbyHeader(nullptr), TEXT(""));
	EXPECT_EQ(YelkNetPageText::IdentityLine(nullptr), TEXT(""));
}

TEST_F(FNetPageTextTest, ThePublicListHostComesFromTheGameSettingsCleanedOrIsTheDefault)
{
	// Has to run before the first WriteFile below, while the default still comes from the missing
	// file.
	EXPECT_EQ(YelkNetPageText::PublicListHost(), TEXT("list.yelkrally.net")) << "no game settings file";
	struct FCase
	{
		const char* Ini;
		const TCHAR* Host;
	};
	// In the second case the outer spaces and the two control characters go, while the printable
	// rest of the sequence, [2J, stays. An empty value counts as not set, and the key is ignored
	// under another section.
	const FCase Cases[] = {
		{ "[Yelk.Net]\nPublicListHost=servers.example.org\n", TEXT("servers.example.org") },
		{ "[Yelk.Net]\nPublicListHost= a\x01\x1b[2Jb \n", TEXT("a[2Jb") },
		{ "[Yelk.Net]\nPublicListHost=\n", TEXT("list.yelkrally.net") },
		{ "[Other]\nPublicListHost=elsewhere.example.org\n", TEXT("list.yelkrally.net") },
	};
	for (const FCase& Case : Cases)
	{
		// Each case overwrites the same file and expects its own host at once, so a value kept
		// from an earlier call would fail here.
		WriteFile(Root / TEXT("proj/Config/DefaultGame.ini"), Case.Ini);
		EXPECT_EQ(YelkNetPageText::PublicListHost(), Case.Host) << Case.Ini;
	}
	WriteFile(Root / TEXT("proj/Config/DefaultGame.ini"), "[Yelk.Net]\nPublicListHost=" + std::string(300, 'h') + "\n");
	EXPECT_EQ(YelkNetPageText::PublicListHost().Len(), 253) << "cut to a host name's length";
}
