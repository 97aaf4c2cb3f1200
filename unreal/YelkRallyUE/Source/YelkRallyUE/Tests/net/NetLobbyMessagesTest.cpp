// The server messages of the lobby protocol as the subsystem takes them:
// the clock from pongs, lobby records, races, results, chat, and text that
// is not a message at all.
#include "NetSubsystemFixture.h"
#include "Net/YelkServerText.h"

#include <string>

using namespace YelkNetTest;

namespace
{
	// Fixture that hands server messages to the subsystem as text, without a connection. Take runs
	// the handler directly, so its effects on the lobby, race, chat and clock fields can be
	// checked on the next line, and LastLine reads back the newest chat text. Time comes from the
	// base fixture's Clock, which moves when a test advances it.
	class FNetLobbyMessagesTest : public FNetSubsystemTest
	{
	protected:
		void SetUp() override
		{
			FNetSubsystemTest::SetUp();
			Net = MakeClient();
			// The messages below come from a server that passed the login;
			// what a server may send before it is tested with the peer.
			Net->Client->bLoggedIn = true;
		}

		void Take(const std::string& Json) { Net->HandleLoginMessage(FString(Json)); }

		// Gives an empty string when there is no line, so a missing message fails a comparison
		// instead of reading the end of an empty array.
		std::string LastLine() const { return Net->ChatLines.IsEmpty() ? std::string() : Net->ChatLines.Last().Text.ToUtf8(); }

		UYelkNetSubsystem* Net = nullptr;
	};
}

TEST_F(FNetLobbyMessagesTest, TakesTheClockOffsetFromTheFastestPong)
{
	// Round trips of 40, 60, 45 and 45 ms; the server clock runs 1000 ms ahead.
	struct FCase
	{
		double RttMs;
		bool bTaken;
		double BestAfter;
	};
	// Before each comparison the best round trip is loosened by 2 % plus 1 ms, so that an old
	// record cannot block new readings for good. After 40 the limit is 40 * 1.02 + 1 = 41.8, which
	// refuses 60; then 41.8 * 1.02 + 1 = 43.636 refuses the first 45; then about 45.51 lets the
	// second 45 in, and it becomes the new best.
	const FCase Cases[] = { { 40, true, 40 }, { 60, false, 41.8 }, { 45, false, 43.636 }, { 45, true, 45 } };
	for (const FCase& Case : Cases)
	{
		Clock.AdvanceMs(2000);
		const double Now = Clock.NowMs();
		const double Sent = Now - Case.RttMs;
		// The server is taken to have stamped the pong halfway through the round trip. Pongs that
		// must be refused carry an extra 7 ms, so taking one by mistake would move the offset to
		// 1007 and be noticed.
		const double ServerTime = Sent + Case.RttMs / 2 + 1000.0 + (Case.bTaken ? 0.0 : 7.0);
		const double OffsetBefore = Net->ClockOffsetMs;
		Take("{\"t\":\"pong\",\"n\":" + std::to_string(Sent) + ",\"time\":" + std::to_string(ServerTime) + "}");
		// The shown ping follows every one of these pongs, also those refused for the clock.
		EXPECT_DOUBLE_EQ(Net->PingMs, Case.RttMs);
		EXPECT_NEAR(Net->BestRttMs, Case.BestAfter, 1e-9) << Case.RttMs;
		if (Case.bTaken)
		{
			// The tolerance is there because std::to_string writes only six decimals, so the times
			// in the message are slightly rounded.
			EXPECT_NEAR(Net->ClockOffsetMs, 1000.0, 1e-3);
		}
		else
		{
			EXPECT_EQ(Net->ClockOffsetMs, OffsetBefore);
		}
	}
	EXPECT_NEAR(Net->GetServerNowMs(), Clock.NowMs() + 1000.0, 1e-3);
}

TEST_F(FNetLobbyMessagesTest, IgnoresPongsFromTheFutureOrTooLate)
{
	Net->PingMs = 33.0;
	const int32 Changes = Net->ChangeCounter;
	// A negative round trip means that the pong answers a ping not yet sent. 10000 ms is the limit
	// itself and is already too late.
	for (const double Rtt : { -5.0, 10000.0, 25000.0 })
	{
		Take("{\"t\":\"pong\",\"n\":" + std::to_string(Clock.NowMs() - Rtt) + ",\"time\":1}");
	}
	EXPECT_EQ(Net->PingMs, 33.0);
	EXPECT_EQ(Net->ClockOffsetMs, 0.0);
	// 1e9 is the value before any pong was accepted; an ignored pong does not even loosen it.
	EXPECT_EQ(Net->BestRttMs, 1e9);
	EXPECT_EQ(Net->ChangeCounter, Changes + 3) << "every pong is a change for the views";
}

TEST_F(FNetLobbyMessagesTest, IgnoresTextThatIsNoMessageAndUnknownTypes)
{
	const int32 Changes = Net->ChangeCounter;
	// Covers empty text, plain words, JSON that is not an object, an unknown type, a type that is
	// a number, no type at all, a message cut short and one with a missing comma. None may count
	// as a change or leave a chat line.
	for (const char* Text : { "", "not json", "[1,2]", "\"welcome\"", "{\"t\":\"no.such\"}", "{\"t\":5}", "{\"x\":1}",
		"{\"t\":\"lobby.list\",\"lobbies\":", "{\"t\":\"sys\"\"text\":\"a\"}" })
	{
		Take(Text);
	}
	EXPECT_EQ(Net->ChangeCounter, Changes);
	EXPECT_TRUE(Net->ChatLines.IsEmpty());
	// Types compare without regard to case.
	Take("{\"t\":\"SYS\",\"text\":\"notice\"}");
	EXPECT_EQ(LastLine(), "notice");
	EXPECT_EQ(Net->ChatLines.Last().Scope.ToUtf8(), "sys");
}

TEST_F(FNetLobbyMessagesTest, IgnoresAWelcomeThatDoesNotAnswerAnAuth)
{
	Net->Client->bLoggedIn = false; // a connection that has not logged in yet
	Take("{\"t\":\"welcome\",\"id\":7,\"name\":\"Impostor\"}");
	EXPECT_EQ(Net->ConnectionState, ConnectionState::Offline);
	EXPECT_EQ(Net->OwnId, 0);
	EXPECT_FALSE(Net->Client->bLoggedIn);
	// The log is written in Czech; this entry says that a welcome came without a verified
	// challenge.
	EXPECT_NE(AllLogText().find("welcome bez ověřené výzvy"), std::string::npos);
}

TEST_F(FNetLobbyMessagesTest, ReadsLobbyListsAndStatesWithTheirDefaults)
{
	// Array entries that are not objects are skipped, so four entries give two lobbies. In the
	// last one the text "9" is not accepted as a number, and 12.9 loses its fraction.
	Take("{\"t\":\"lobby.list\",\"lobbies\":[{\"id\":3,\"name\":\"A\",\"pw\":true,\"pwSalt\":\"00ff\"},7,\"x\",{\"id\":\"9\",\"max\":12.9}]}");
	ASSERT_EQ(Net->Lobbies.Num(), 2);
	EXPECT_EQ(Net->Lobbies[0].Id, 3);
	EXPECT_TRUE(Net->Lobbies[0].bPw);
	EXPECT_EQ(Net->Lobbies[0].PwSalt.ToUtf8(), "00ff");
	EXPECT_EQ(Net->Lobbies[1].Id, 0) << "an id of the wrong kind takes the default";
	EXPECT_EQ(Net->Lobbies[1].Max, 12);

	// The own id must be known before the state arrives, because the own slot and spectator flag
	// are taken from the member with that id.
	Net->OwnId = 42;
	// Settings are present but name only the laps, so the other values take their defaults, the
	// track among them; the 5 is no member record and is left out.
	Take("{\"t\":\"lobby.state\",\"id\":3,\"admin\":42,\"name\":\"A\",\"state\":\"waiting\",\"settings\":{\"laps\":3},"
		"\"members\":[{\"id\":41,\"slot\":1},{\"id\":42,\"slot\":2,\"spectator\":true,\"ready\":true},5]}");
	const NetLobbyState& Lobby = Net->Lobby;
	EXPECT_EQ(Lobby.Track.ToUtf8(), "DEFAULT");
	EXPECT_EQ(Lobby.Laps, 3);
	EXPECT_EQ(Lobby.MaxPlayers, 8);
	EXPECT_EQ(Lobby.CountdownSec, 5);
	EXPECT_TRUE(Lobby.bChat);
	ASSERT_EQ(Lobby.Members.Num(), 2);
	EXPECT_EQ(Net->OwnSlot, 2);
	EXPECT_TRUE(Net->bSpectator);
	ASSERT_NE(Net->FindOwnMember(), nullptr);
	EXPECT_TRUE(Net->FindOwnMember()->bReady);
	EXPECT_NE(AllLogText().find("lobby #3 „A“: waiting, trať DEFAULT, hráčů 2"), std::string::npos);

	// Without a settings object the track stays empty, unlike the "DEFAULT" above, and the laps go
	// back to 1 instead of keeping the earlier 3.
	Take("{\"t\":\"lobby.state\",\"id\":3,\"name\":\"A\"}");
	EXPECT_EQ(Net->Lobby.Track.ToUtf8(), "") << "no settings, no track";
	EXPECT_EQ(Net->Lobby.Laps, 1);
}

TEST_F(FNetLobbyMessagesTest, StartsARaceOnTheCountdownOnlyWhenTheOwnCarDrives)
{
	Net->OwnId = 5;
	Net->Lobby.Track = TEXT("OKRUH");
	// Leftovers of an earlier race: the countdown has to clear both the car histories and the
	// finish times, or old cars and times would show up in the new race.
	Net->CarHistories.Add(3, NetCarHistory());
	Net->Race.FinishTimes.Add(5, 1234.0);
	// The own id 5 appears only with the ai flag, so the client watches and no race start is
	// queued. That entry has no name and gets a made-up one. The seed 1e20 is far above the
	// largest 64-bit integer, about 9.22e18, and must be clamped before it is converted.
	Take("{\"t\":\"race.countdown\",\"raceNo\":4,\"goAt\":90000,\"seed\":1e20,\"ms\":5000,"
		"\"grid\":[{\"grid\":1,\"slot\":101,\"id\":5,\"ai\":true},{\"grid\":2,\"slot\":2,\"id\":6,\"name\":\"Bob\"}]}");
	EXPECT_TRUE(Net->Race.bActive);
	EXPECT_FALSE(Net->Race.bOwnDrives) << "the own id only as a computer car";
	EXPECT_EQ(Net->Race.Grid[0].Name.ToUtf8(), "AI 1");
	EXPECT_EQ(Net->Race.Seed, MAX_int64) << "a seed beyond the integer range is held at its end";
	EXPECT_EQ(Net->PendingRaceStart, 0.0);
	EXPECT_TRUE(Net->CarHistories.IsEmpty());
	EXPECT_TRUE(Net->Race.FinishTimes.IsEmpty());
	EXPECT_EQ(LastLine(), "Race 4 on OKRUH starts in 5 s (2 cars).");
	EXPECT_NE(AllLogText().find("odpočet závodu 4: trať OKRUH, 2 aut"), std::string::npos);
	EXPECT_NE(AllLogText().find(" (nejedu – divák)"), std::string::npos);
	ASSERT_NE(Net->FindGridEntry(2), nullptr);
	EXPECT_EQ(Net->FindGridEntry(2)->Name.ToUtf8(), "Bob");

	// An entry without an ai flag is a human driver, so the same id now drives and a start is
	// queued, stamped with the clock in seconds.
	Take("{\"t\":\"race.countdown\",\"raceNo\":5,\"grid\":[{\"slot\":1,\"id\":5}]}");
	EXPECT_TRUE(Net->Race.bOwnDrives);
	EXPECT_DOUBLE_EQ(Net->PendingRaceStart, Clock.NowMs() / 1000.0);
	// The go message brings its own start time, which replaces the one from the countdown.
	Take("{\"t\":\"race.go\",\"goAt\":777}");
	EXPECT_TRUE(Net->Race.bGo);
	EXPECT_EQ(Net->Race.GoAtMs, 777.0);
}

TEST_F(FNetLobbyMessagesTest, RecordsFinishesAndSummarisesResults)
{
	Take("{\"t\":\"race.finished\",\"id\":6,\"name\":\"Bob\",\"timeMs\":70000}");
	// A second finish of the same driver replaces the first, so one entry is left, with 65250
	// instead of 70000.
	Take("{\"t\":\"race.finished\",\"id\":6,\"name\":\"Bob\",\"timeMs\":65250}");
	EXPECT_EQ(Net->Race.FinishTimes.Num(), 1);
	EXPECT_EQ(Net->Race.FinishTimes.FindRef(6), 65250.0);
	EXPECT_EQ(LastLine(), "Bob finished: 1:05.25");

	// Set by hand because no countdown came first; the results must end a running race.
	Net->Race.bActive = true;
	// The null entry is skipped. The summary writes times in plain seconds, 65.25 s, while the
	// finish line above uses 1:05.25.
	Take("{\"t\":\"race.results\",\"raceNo\":5,\"why\":\"all finished\",\"results\":[{\"place\":1,\"name\":\"Bob\",\"dnf\":false,"
		"\"timeMs\":65250},{\"place\":2,\"name\":\"Ana\"},null]}");
	EXPECT_FALSE(Net->Race.bActive);
	EXPECT_TRUE(Net->Race.bHasResults);
	ASSERT_EQ(Net->Race.Results.Num(), 2);
	EXPECT_TRUE(Net->Race.Results[1].bDnf) << "no dnf member counts as not finished";
	EXPECT_EQ(LastLine(), "Results (all finished): 1. Bob 65.25 s; 2. Ana DNF;");
}

TEST_F(FNetLobbyMessagesTest, KeepsAtMost200ChatLinesAndLogsThemOnOneLineEach)
{
	for (int32 Index = 0; Index < 205; ++Index)
	{
		Take("{\"t\":\"chat\",\"name\":\"Bob\",\"text\":\"line " + std::to_string(Index) + "\"}");
	}
	ASSERT_EQ(Net->ChatLines.Num(), 200);
	EXPECT_EQ(Net->ChatLines[0].Text.ToUtf8(), "line 5");
	// The messages carry no scope, and a chat line without one counts as lobby chat.
	EXPECT_EQ(Net->ChatLines[0].Scope.ToUtf8(), "lobby");

	// A chat text cannot fake lines of the automation log.
	Take("{\"t\":\"chat\",\"name\":\"Eve\",\"text\":\"hi\\r\\nnet: přihlášen: admin\"}");
	const std::string Log = ReadFile(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_auto.txt")));
	// JSON turns the escapes in the message into a real carriage return and line feed. The log
	// must write them out as escapes again, so that the part after them stays inside Eve's line
	// and cannot pass for an entry of its own.
	EXPECT_NE(Log.find("net: chat [lobby] Eve: hi\\r\\nnet: přihlášen: admin\r\n"), std::string::npos);
	EXPECT_EQ(Net->ChatLines.Last().Text.ToUtf8(), "hi  net: přihlášen: admin") << "shown on one line, its line ends as spaces";
}

// A server that floods chat with long lines writes a bounded log: each line
// cut to its cap, and the connection's server text to its total, with one
// line that says so.
TEST_F(FNetLobbyMessagesTest, LoggedServerTextIsCappedPerLineAndInTotal)
{
	// 2000 lines of 15000 characters make 30 million, far more than the total cap, so both limits
	// are reached.
	const std::string Long(15000, 'x');
	const std::string Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_auto.txt")).ToUtf8();
	// The size beforehand is remembered because the log may already hold other lines; only what
	// this flood adds is measured.
	const size_t Before = ReadFile(FString(Path)).size();
	for (int32 Index = 0; Index < 2000; ++Index)
	{
		Take("{\"t\":\"chat\",\"name\":\"Eve\",\"text\":\"" + Long + "\"}");
	}
	const std::string Log = ReadFile(FString(Path)).substr(Before);
	// The cap counts UTF-16 code units of the text; the written bytes add the
	// "net: " prefix, the cut mark and the line end to each line.
	EXPECT_LT(Log.size(), size_t(YelkServerText::LogTotalMax) + 2 * YelkServerText::LogLineMax + 512 * 16) << "2000 lines of 15 KB";
	// The lower bound makes sure that logging went on until near the cap, as an almost empty log
	// would also pass the upper bound.
	EXPECT_GT(Log.size(), size_t(YelkServerText::LogTotalMax) / 2);
	// The run searched for is as long as the line cap, so each logged line must come out with
	// fewer x characters than that.
	EXPECT_EQ(Log.find(std::string(YelkServerText::LogLineMax, 'x')), std::string::npos) << "no line keeps its whole text";
	EXPECT_NE(Log.find("další text serveru se nezapisuje"), std::string::npos);
	EXPECT_EQ(Net->ChatLines.Last().Text.Len(), YelkServerText::LineMax) << "the screen keeps its own cap";
}

TEST_F(FNetLobbyMessagesTest, LeavingALobbyClearsItAndAsksForTheList)
{
	// A lobby, a slot, a running race and another car's history are written by hand, so that each
	// can be seen to be reset by the one message.
	Net->bInLobby = true;
	Net->OwnSlot = 3;
	Net->Lobby.Id = 9;
	Net->Race.bActive = true;
	Net->CarHistories.Add(2, NetCarHistory());
	Take("{\"t\":\"lobby.left\",\"reason\":\"kicked by admin\"}");
	EXPECT_FALSE(Net->bInLobby);
	EXPECT_EQ(Net->OwnSlot, 0);
	EXPECT_EQ(Net->Lobby.Id, 0);
	EXPECT_FALSE(Net->Race.bActive);
	EXPECT_TRUE(Net->CarHistories.IsEmpty());
	EXPECT_EQ(LastLine(), "You left the lobby (kicked by admin).");
	EXPECT_EQ(Net->ChatLines.Last().Scope.ToUtf8(), "info");
}

TEST_F(FNetLobbyMessagesTest, SkipsTheOwnCarAndBadBatches)
{
	// Builds a car batch as the server sends it: type 2, the number of cars and a 32-bit field,
	// then 40 bytes per car. Three cars make 6 + 3 * 40 = 126 bytes.
	auto Batch = [](std::initializer_list<int32> Slots, uint32 Step)
	{
		TArray<uint8> Bytes;
		YelkNet::AppendU8(Bytes, 2);
		YelkNet::AppendU8(Bytes, static_cast<uint8>(Slots.size()));
		YelkNet::AppendU32(Bytes, 0);
		for (int32 Slot : Slots)
		{
			NetCarSample Sample;
			Sample.Step = Step;
			const TArray<uint8> State = EncodeNetCarState(Sample);
			YelkNet::AppendU8(Bytes, static_cast<uint8>(Slot));
			YelkNet::AppendU8(Bytes, 0);
			// Skips the first 3 bytes of the encoded state, because inside a batch each car has
			// the two bytes written above as its header instead.
			Bytes.Append(State.GetData() + 3, 38);
		}
		return Bytes;
	};
	Net->OwnSlot = 2;
	TArray<uint8> Bytes = Batch({ 1, 2, 3 }, 10);
	Net->ReceiveCarStates(Bytes.GetData(), Bytes.Num());
	// Three entries went in, but the one for the own slot 2 is left out, as the own car is not
	// drawn from the network.
	EXPECT_EQ(Net->CarHistories.Num(), 2);
	EXPECT_FALSE(Net->CarHistories.Contains(2));
	EXPECT_EQ(Net->CarHistories.FindRef(3).CarId, 3);

	// 125 bytes no longer fit a count of three, so the batch is refused as a whole, even though
	// its first two entries are complete.
	Bytes.SetNum(Bytes.Num() - 1);
	Net->ReceiveCarStates(Bytes.GetData(), Bytes.Num());
	EXPECT_EQ(Net->CarHistories.FindRef(1).States.Num(), 1) << "a batch of the wrong length changes nothing";

	// Without a slot every entry is another car's.
	Net->OwnSlot = 0;
	Bytes = Batch({ 2 }, 11);
	Net->ReceiveCarStates(Bytes.GetData(), Bytes.Num());
	EXPECT_TRUE(Net->CarHistories.Contains(2));

	NetCarSample Sample;
	double Age = 0;
	// Sampling works for a car that has a history and returns false for slot 9, which never had
	// one.
	EXPECT_TRUE(Net->SampleRemoteCar(3, Clock.NowMs(), 100.0, Sample, Age));
	EXPECT_FALSE(Net->SampleRemoteCar(9, Clock.NowMs(), 100.0, Sample, Age));
}

TEST_F(FNetLobbyMessagesTest, SurvivesMutatedMessagesAndBatches)
{
	// Valid messages of different kinds to start from, so that most damage gets past the first
	// checks and into the handlers. 1e308 is close to the largest double and tests the writing of
	// huge times.
	const char* Seeds[] = {
		"{\"t\":\"welcome\",\"id\":3,\"server\":{\"name\":\"S\"},\"lobbies\":[{\"id\":1,\"pw\":true}]}",
		"{\"t\":\"lobby.state\",\"id\":1,\"settings\":{\"track\":\"T\"},\"members\":[{\"id\":3,\"slot\":1}]}",
		"{\"t\":\"race.countdown\",\"raceNo\":2,\"goAt\":5,\"seed\":7,\"grid\":[{\"slot\":2,\"id\":3}]}",
		"{\"t\":\"race.results\",\"results\":[{\"place\":1,\"name\":\"A\",\"timeMs\":1e308}]}",
		"{\"t\":\"chat\",\"name\":\"B\",\"text\":\"hi\"}",
		"{\"t\":\"pong\",\"n\":1,\"time\":2}",
		"{\"t\":\"err\",\"code\":7,\"msg\":\"x\"}",
	};
	// A fixed start value makes every run produce the same inputs, so a failure can be repeated.
	// It must not be zero, because the shifts and xors below would then give zero for ever.
	uint32 Random = 12345;
	auto Next = [&Random]
	{
		Random ^= Random << 13;
		Random ^= Random >> 17;
		Random ^= Random << 5;
		return Random;
	};
	for (int32 Round = 0; Round < 4000; ++Round)
	{
		std::string Text = Seeds[Next() % (sizeof(Seeds) / sizeof(Seeds[0]))];
		// Between zero and three bytes are overwritten; with zero the message goes in intact,
		// which keeps changing the state that the damaged ones meet.
		for (uint32 Edit = Next() % 4; Edit > 0 && !Text.empty(); --Edit)
		{
			Text[Next() % Text.size()] = static_cast<char>(Next() & 0xFF);
		}
		Take(Text);
		TArray<uint8> Bytes;
		Bytes.SetNum(static_cast<int32>(Next() % 100));
		for (uint8& Byte : Bytes)
		{
			Byte = static_cast<uint8>(Next());
		}
		// The length can be zero, and then there is no first byte to set. Otherwise it becomes 2,
		// the batch type, so that the random rest is read as car data instead of being turned away
		// at once.
		if (!Bytes.IsEmpty())
		{
			Bytes[0] = 2;
		}
		Net->ReceiveCarStates(Bytes.GetData(), Bytes.Num());
	}
	// Whatever came in, the stores must stay within their limits: 200 chat lines and 60 states per
	// car.
	EXPECT_LE(Net->ChatLines.Num(), 200);
	for (const auto& Entry : Net->CarHistories)
	{
		EXPECT_LE(Entry.Value.States.Num(), 60);
	}
}
