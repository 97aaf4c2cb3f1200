// The texts of the online race overlay, from the race actor's and the
// subsystem's state: the banner around the start, the standings, the
// results panel and the chat lines; and the shadows under the banner, the
// chat and the key hint, which keep them readable over a bright scene.
#include "NetSubsystemFixture.h"
#include "Net/YelkNetHud.h"
#include "Net/YelkNetRace.h"

#include "HAL/PlatformTime.h"
#include "Loc/YelkLoc.h"
#include "Standin/StandinSlateHarness.h"
#include "UObject/UObjectGlobals.h"

#include <filesystem>

using namespace YelkNetTest;

namespace
{
	// Fixture that puts a client straight into the middle of a race by writing its fields, with no
	// server or login behind it. Net holds what the subsystem would have learned from messages and
	// Race what the race actor would have worked out; the text functions read both, so each test
	// changes only the fields its text depends on.
	class FNetHudTextTest : public FNetSubsystemTest
	{
	protected:
		void SetUp() override
		{
			FNetSubsystemTest::SetUp();
			Net = MakeClient();
			Net->ConnectionState = ConnectionState::LoggedIn;
			Net->OwnId = 2;
			Net->Race.bActive = true;
			// Both race numbers are 4, so the overlay and the subsystem speak of the same race;
			// the results test depends on that when it compares 3 with 4.
			Net->Race.RaceNo = 4;
			Race = NewObject<AYelkNetRace>();
			Race->RaceNo = 4;
		}

		void TearDown() override
		{
			// LoggedIn was written by hand in SetUp, so it is taken back before the base fixture
			// cleans up.
			Net->ConnectionState = ConnectionState::Offline;
			FNetSubsystemTest::TearDown();
		}

		// The start lies Ms milliseconds from now on the net clock.
		void StartIn(double Ms) { Net->Race.GoAtMs = Net->GetServerNowMs() + Ms; }

		// Appends, so the order of the calls is the lobby order that the standings use for drivers
		// without a time.
		void AddMember(int32 Id, const TCHAR* Name)
		{
			NetLobbyMember& Member = Net->Lobby.Members.AddDefaulted_GetRef();
			Member.Id = Id;
			Member.Name = Name;
		}

		UYelkNetSubsystem* Net = nullptr;
		AYelkNetRace* Race = nullptr;
	};
}

TEST(NetHudTimeTest, WritesMinutesAndHundredths)
{
	// 83456 ms is 1 min 23.456 s and must round to 23.46, not be cut to 23.45. Seconds keep two
	// digits while minutes are not padded, and a negative time is held at zero.
	const std::pair<double, const char*> Cases[] = { { 83456.0, "1:23.46" }, { 61000.0, "1:01.00" }, { 0.0, "0:00.00" },
		{ -500.0, "0:00.00" }, { 3599990.0, "59:59.99" } };
	for (const auto& [Ms, Text] : Cases)
	{
		EXPECT_EQ(NetRaceTimeText(Ms).ToUtf8(), Text) << Ms;
	}
}

TEST_F(FNetHudTextTest, TheBannerCountsDownShowsGoAndTheRaceMessages)
{
	struct FCase
	{
		const char* Name;
		// Positive means that the start still lies ahead, negative that it has passed by that
		// much.
		double StartInMs;
		bool bReleased;
		double LateStartMs;
		int32 Status;
		bool bFinished;
		const char* Text;
	};
	// The countdown rounds up: 4200 ms left reads 5 and 300 ms reads 1, and at zero a car still
	// held shows nothing instead of "0". GO! is there 400 ms after the start and gone at 1600 ms.
	// A car released 2000 ms late is only 100 ms past its own release at 2100 ms, yet gets no GO!
	// either.
	const FCase Cases[] = {
		{ "4.2 s before", 4200.0, false, 0.0, 0, false, "5" },
		{ "0.3 s before", 300.0, false, 0.0, 0, false, "1" },
		{ "at the start, held", 0.0, false, 0.0, 0, false, "" },
		{ "released on time", -400.0, true, 0.0, 0, false, "GO!" },
		{ "1.6 s after a timely release", -1600.0, true, 0.0, 0, false, "" },
		{ "released 2 s late", -2100.0, true, 2000.0, 0, false, "" },
		{ "crashed", -5000.0, true, 0.0, 2, false, "Crashed – R = back 5 s" },
		{ "finished", -70000.0, true, 0.0, 3, true, "Finish  1:01.00" },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		StartIn(Case.StartInMs);
		Race->bReleased = Case.bReleased;
		Race->LateStartMs = Case.LateStartMs;
		Race->LastStatus = Case.Status;
		Race->bFinishSent = Case.bFinished;
		// Set for every row although only the finished one may show it, so a finish time leaking
		// into another banner would fail the test.
		Race->OwnFinishMs = 61000.0;
		EXPECT_EQ(YelkNetHudText::Center(*Net, *Race).ToUtf8(), Case.Text);
	}
	// The last row left the race finished, so this also shows that a lost connection takes
	// precedence over the finish text.
	Net->ConnectionState = ConnectionState::ConnectFailed;
	EXPECT_EQ(YelkNetHudText::Center(*Net, *Race).ToUtf8(), "Connection lost");
}

TEST_F(FNetHudTextTest, StandingsListFinishersByTimeThenTheOthersInLobbyOrder)
{
	AddMember(1, TEXT("Ana"));
	AddMember(2, TEXT("Bob"));
	// Names are cut to 16 characters in the standings, which leaves "Cyril_has_a_long".
	AddMember(3, TEXT("Cyril_has_a_long_name")); // 21 characters
	// The later finisher is added first, so the expected order can only come from sorting: 61000
	// ms goes before 65200 ms, and Ana, who has no time, follows as racing although she is first
	// in the lobby.
	Net->Race.FinishTimes.Add(2, 65200.0);
	Net->Race.FinishTimes.Add(3, 61000.0);
	Net->PingMs = 12.4;
	StartIn(-70000.0);
	Race->bReleased = true;
	Race->bFinishSent = true;
	Race->OwnFinishMs = 65200.0;
	// The arrow marks the row of OwnId 2, the other rows get spaces of the same width, and the
	// ping of 12.4 ms is written as a whole number.
	EXPECT_EQ(YelkNetHudText::Standings(*Net, *Race).ToUtf8(),
		"Race time  1:05.20\n"
		"   1. Cyril_has_a_long  1:01.00\n"
		"\u203a 2. Bob  1:05.20\n"
		"   3. Ana  racing\n"
		"ping 12 ms");
}

TEST_F(FNetHudTextTest, ResultsShowOnlyForThisRaceWithTheWayBack)
{
	Net->Race.bHasResults = true;
	Net->Race.ResultsRaceNo = 3;
	Net->Race.ResultsWhy = TEXT("all finished");
	EXPECT_FALSE(YelkNetHudText::ResultsShown(*Net, *Race)) << "results of another race stay hidden";
	Net->Race.ResultsRaceNo = 4;
	EXPECT_TRUE(YelkNetHudText::ResultsShown(*Net, *Race));
	NetRaceResult& First = Net->Race.Results.AddDefaulted_GetRef();
	First.Place = 1;
	First.Name = TEXT("Cyril_has_a_long_name");
	First.Car = TEXT("ZUBR");
	First.bDnf = false;
	First.TimeMs = 61000.0;
	// The second result leaves bDnf and TimeMs alone: an entry counts as not finished until it is
	// told otherwise, hence the DNF below.
	NetRaceResult& Second = Net->Race.Results.AddDefaulted_GetRef();
	Second.Place = 2;
	Second.Name = TEXT("Ana");
	Second.Car = TEXT("ZUBR");
	Race->BackText = TEXT("Back to the lobby in 10 s");
	// The cut name fills 16 characters and the short one is padded to that width, so the car names
	// line up in a column.
	EXPECT_EQ(YelkNetHudText::Results(*Net, *Race).ToUtf8(),
		"Results  (all finished)\n\n"
		"1.  Cyril_has_a_long  ZUBR  1:01.00\n"
		"2.  Ana               ZUBR  DNF\n"
		"\nBack to the lobby in 10 s");
}

TEST_F(FNetHudTextTest, ChatShowsRecentLinesWhileClosedAndTheSixNewestWhenOpen)
{
	const double Now = 1000.0;
	for (int32 Index = 0; Index < 8; ++Index)
	{
		NetChatLine& Line = Net->ChatLines.AddDefaulted_GetRef();
		// One line of each kind: an error gets "! " and no name, a server line its scope in
		// brackets, and a lobby line just the name.
		Line.Scope = Index == 7 ? TEXT("err") : (Index == 6 ? TEXT("server") : TEXT("lobby"));
		Line.Name = Index == 7 ? FString() : FString::Printf(TEXT("P%d"), Index);
		Line.Text = FString::Printf(TEXT("line %d"), Index);
		// The last two arrived 2 s ago, the one before 12.5 s ago.
		Line.TimeSeconds = Index >= 6 ? Now - 2.0 : Now - 12.5;
	}
	EXPECT_EQ(YelkNetHudText::Chat(*Net, false, Now).ToUtf8(), "[server] P6: line 6\n! line 7");
	EXPECT_EQ(YelkNetHudText::Chat(*Net, true, Now).ToUtf8(),
		"P2: line 2\nP3: line 3\nP4: line 4\nP5: line 5\n[server] P6: line 6\n! line 7");
}

TEST_F(FNetHudTextTest, TheBannerChatAndHintCastTheirShadowsTheStandingsNone)
{
	StartIn(4200.0);
	AddMember(2, TEXT("Bob"));
	NetChatLine& Line = Net->ChatLines.AddDefaulted_GetRef();
	Line.Scope = TEXT("lobby");
	Line.Name = TEXT("Ana");
	Line.Text = TEXT("ahoj");
	// Stamped with the current time because a line that is too old is hidden while the chat is
	// closed.
	Line.TimeSeconds = FPlatformTime::Seconds();
	// The widget is built after the state is in place, and one frame is run so that there are draw
	// elements to search.
	const TSharedRef<SYelkNetHud> Hud = SNew(SYelkNetHud, Race);
	FYelkSlateHarness Harness(Hud, 1280, 720);
	Harness.Frame();

	struct FCase
	{
		const char* What;
		FString Text;
		FVector2D Offset;
		float Alpha;
	};
	const FCase Cases[] = {
		{ "banner", TEXT("5"), FVector2D(2.0, 2.0), 0.8f },
		{ "chat", TEXT("Ana: ahoj"), FVector2D(1.0, 1.0), 0.9f },
		{ "hint", FYelkLoc::TextAsFText(TEXT("net.race.hint"),
			TEXT("Online race \u00b7 cars are ghosts (no collisions) \u00b7 T chat \u00b7 R back 5 s \u00b7 Esc menu")).ToString(), FVector2D(1.0, 1.0), 0.9f },
	};
	for (const FCase& Case : Cases)
	{
		const TArray<const FSlateDrawElement*> Found = Harness.FindTexts(Case.Text);
		// Stops the test unless there is exactly one match, since Found[0] is read next.
		ASSERT_EQ(Found.Num(), 1) << Case.What;
		EXPECT_EQ(Found[0]->ShadowOffset, Case.Offset) << Case.What;
		EXPECT_EQ(Found[0]->ShadowColor, FLinearColor(0.0f, 0.0f, 0.0f, Case.Alpha)) << Case.What;
	}
	// The standings sit on their own dark box and cast none.
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		if (Element.Kind == EYelkDrawElementKind::Text && Element.Text.StartsWith(TEXT("ping")))
		{
			EXPECT_EQ(Element.ShadowColor.A, 0.0f);
		}
	}
	// Over a white scene the banner's shadow shows as dark pixels beside it.
	const FYelkStandinImage Picture = Harness.Render(FColor(255, 255, 255, 255));
	const FSlateDrawElement* Banner = Harness.FindTexts(TEXT("5"))[0];
	int32 Dark = 0;
	// The scan goes 3 pixels past the right and bottom edges of the text, because the shadow is
	// moved by 2 pixels in both directions and would be partly missed inside the box.
	for (int32 Y = static_cast<int32>(Banner->Position.Y); Y < static_cast<int32>(Banner->Position.Y + Banner->Size.Y) + 3; ++Y)
	{
		for (int32 X = static_cast<int32>(Banner->Position.X); X < static_cast<int32>(Banner->Position.X + Banner->Size.X) + 3; ++X)
		{
			// Black at 0.8 over white leaves about 255 * 0.2 = 51 when the values are blended
			// directly, which is under the limit of 80, while the bare background stays at 255.
			Dark += Picture.At(X, Y).R < 80 ? 1 : 0;
		}
	}
	EXPECT_GT(Dark, 20);
	// The folder has to exist before the picture is written; creating it again on a later run does
	// nothing.
	std::filesystem::create_directories(std::filesystem::path(YELK_BINARY_DIR) / "render_out");
	EXPECT_TRUE(YelkWriteStandinPng(FString((std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "net_hud_shadows.png").string().c_str()), Picture));
}
