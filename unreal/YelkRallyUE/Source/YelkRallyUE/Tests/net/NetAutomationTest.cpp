// The online automation from the command line, against the test peer: one
// game creates a lobby and starts once the other, joining by "JOIN" in
// capitals, is ready; alone it never starts. The shot and quit switches,
// and the test server's bots that the online race tests drive against.
#include "NetSubsystemFixture.h"

#include "Misc/CommandLine.h"

using namespace YelkNetTest;

namespace
{
	class FNetAutomationTest : public FNetSubsystemTest
	{
	protected:
		UYelkNetSubsystem* MakeAutomatedClient(const FString& Switches)
		{
			FCommandLine::Set(*(TEXT("YelkConnect=") + Peer->GetAddress() + TEXT(" ") + Switches));
			UYelkNetSubsystem* Net = MakeClient();
			FCommandLine::Set(TEXT(""));
			return Net;
		}

		int32 Count(const TArray<FString>& Types, const TCHAR* Type) const
		{
			int32 Found = 0;
			for (const FString& Each : Types)
			{
				Found += Each == Type ? 1 : 0;
			}
			return Found;
		}
	};
}

TEST_F(FNetAutomationTest, CreatorStartsOnceTheJoinerIsReady)
{
	FYelkTestPeer& Server = StartPeer();
	UYelkNetSubsystem* Bob = MakeAutomatedClient(TEXT("YelkNetName=Bob YelkNetLobby=JOIN"));
	ASSERT_TRUE(RunUntil([Bob] { return Bob->ConnectionState == ConnectionState::LoggedIn; }, 5000.0));
	// No lobby yet: the list is asked for at most every 2 s.
	RunUntil([] { return false; }, 6500.0);
	EXPECT_FALSE(Bob->bInLobby);
	const int32 Requests = Count(Server.GetStats().MessageTypes, TEXT("lobby.list"));
	EXPECT_GE(Requests, 3);
	EXPECT_LE(Requests, 4);

	UYelkNetSubsystem* Ana = MakeAutomatedClient(TEXT("YelkNetName=Ana YelkNetLobby=create -YelkNetStart"));
	ASSERT_TRUE(RunUntil([Ana, Bob] { return Ana->Race.bActive && Bob->Race.bActive; }, 10000.0)) << AllLogText();
	EXPECT_TRUE(Ana->bInLobby && Bob->bInLobby);
	EXPECT_EQ(Ana->Lobby.Id, Bob->Lobby.Id);
	EXPECT_EQ(Ana->Lobby.Name.ToUtf8(), "Ana's lobby");
	EXPECT_EQ(Ana->Race.RaceNo, Bob->Race.RaceNo);
	EXPECT_TRUE(Ana->Race.bOwnDrives && Bob->Race.bOwnDrives);
	EXPECT_EQ(Count(Server.GetStats().MessageTypes, TEXT("race.start")), 1);
	EXPECT_NE(AllLogText().find("automatický start závodu (2 jezdců)"), std::string::npos);
}

TEST_F(FNetAutomationTest, AloneInTheLobbyTheStartNeverComes)
{
	FYelkTestPeer& Server = StartPeer();
	UYelkNetSubsystem* Ana = MakeAutomatedClient(TEXT("YelkNetName=Ana YelkNetLobby=create -YelkNetStart"));
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby; }, 5000.0));
	RunUntil([] { return false; }, 5000.0);
	EXPECT_FALSE(Ana->Race.bActive);
	EXPECT_EQ(Count(Server.GetStats().MessageTypes, TEXT("race.start")), 0);
	EXPECT_FALSE(Ana->bAutoStartSent);
}

TEST_F(FNetAutomationTest, ReadsShotTimesAndQuitAndNamesTheShots)
{
	StartPeer();
	struct FCase
	{
		const TCHAR* Switches;
		TArray<float> Shots;
		float Quit;
	};
	const FCase Cases[] = {
		{ TEXT("YelkNetShots=5,,12.6"), { 5.0f, 12.6f }, 0.0f },
		{ TEXT("YelkNetShots=x,3 YelkNetQuit=7.5"), { 0.0f, 3.0f }, 7.5f },
		{ TEXT("YelkNetQuit=0"), {}, 0.0f },
		{ TEXT("YelkNetQuit="), {}, 0.0f },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Switches).ToUtf8());
		UYelkNetSubsystem* Net = MakeAutomatedClient(FString(TEXT("YelkNetName=Ana ")) + Case.Switches);
		// The ticks take the shots that are due right away (an item that is
		// no number counts as 0); the others wait.
		EXPECT_EQ(Net->QuitAfterSeconds, Case.Quit);
		ASSERT_EQ(Net->ShotTimes.Num(), Case.Shots.Num());
		for (int32 Index = 0; Index < Case.Shots.Num(); ++Index)
		{
			EXPECT_FLOAT_EQ(Net->ShotTimes[Index], Case.Shots[Index]);
		}
		Net->Disconnect(FString());
	}
	UYelkNetSubsystem* Net = MakeClient();
	Net->PlayerName = TEXT("Ana");
	EXPECT_EQ(Net->ShotFileName(12.6f).ToUtf8(), "yelk_net_Ana_13.png");
	EXPECT_EQ(Net->ShotFileName(12.5f).ToUtf8(), "yelk_net_Ana_13.png") << "halves up";
}

TEST_F(FNetAutomationTest, ServerBotsDriveFakeCarsAtTwentyStatesASecond)
{
	FYelkTestPeerOptions Options;
	Options.Bots = 2;
	StartPeer(Options);
	UYelkNetSubsystem* Ana = MakeClient();
	ASSERT_TRUE(LogIn(*Ana, TEXT("Ana")));
	Ana->CreateLobby(TEXT("L"), FString(), TEXT("OKRUH"));
	ASSERT_TRUE(RunUntil([Ana] { return Ana->bInLobby; }, 3000.0));
	Ana->CarHistories.Empty();
	RunUntil([] { return false; }, 2000.0);
	for (int32 Slot : { Options.BotSlotBase, Options.BotSlotBase + 1 })
	{
		const NetCarHistory* History = Ana->CarHistories.Find(Slot);
		ASSERT_NE(History, nullptr) << Slot;
		// 2 s at 20 Hz, give or take the tick spacing.
		EXPECT_GE(History->States.Num(), 36);
		EXPECT_LE(History->States.Num(), 44);
		NetCarSample Sample;
		double Age = 0.0;
		ASSERT_TRUE(Ana->SampleRemoteCar(Slot, UYelkNetSubsystem::GetLocalMs(), 100.0, Sample, Age));
		EXPECT_NEAR(Sample.Position.Size(), 40.0, 1.0) << "on the circle of 40 game units";
	}
}
