// The road from a countdown to the race level and back, in the game's
// levels: the menu level turns a pending start into a race with the lobby's
// track, the race world gets its race actor that holds the car until the
// start, and the menu level after the race gives the player's own
// selection back.
#include "NetRaceFixture.h"
#include "Net/YelkNetCar.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/TextRenderComponent.h"
#include "ProceduralMeshComponent.h"
#include "YelkCarIds.h"
#include "YelkSimulation.h"

TEST_F(FNetRaceStartTest, ACountdownRacesTheLobbyTrackAndTheMenuGivesTheSelectionBack)
{
	UYelkNetSubsystem* Net = BootMenu();
	ASSERT_NE(Net, nullptr);
	Countdown(*Net, TEXT("OKRUH"), 3);
	RunSeconds(1.0f);

	// The race level, with the lobby's track, the player's car and no
	// computer opponent; the player's choice kept aside.
	FYelkSettings& Settings = FYelkSettings::Get();
	EXPECT_FALSE(IsMenuMode());
	EXPECT_EQ(Settings.TrackName.ToUtf8(), "OKRUH");
	EXPECT_EQ(Settings.CarId.ToUtf8(), "ZUBR") << "an empty grid car keeps the player's car";
	EXPECT_EQ(Settings.Opponent, 0);
	EXPECT_TRUE(Net->bSettingsSaved);
	EXPECT_EQ(Net->SavedTrack.ToUtf8(), "TEST");
	EXPECT_EQ(Net->SavedOpponent, 2);
	EXPECT_EQ(Net->PendingRaceStart, 0.0);

	// The race actor holds the car until the start.
	AYelkNetRace* Race = RaceActor();
	ASSERT_NE(Race, nullptr);
	EXPECT_TRUE(Net->bInOnlineRace);
	EXPECT_EQ(Race->RaceNo, 3);
	ASSERT_NE(Car(), nullptr);
	const int32 HeldFrame = Car()->Sim->GetFrame();
	RunSeconds(1.0f);
	EXPECT_FALSE(Race->bReleased);
	EXPECT_EQ(Car()->Sim->GetFrame(), HeldFrame) << "the car does not move before the start";
	Net->Race.bGo = true;
	RunSeconds(1.0f);
	EXPECT_TRUE(Race->bReleased);
	EXPECT_GT(Car()->Sim->GetFrame(), HeldFrame);

	// A new countdown while the race world stands stays pending and does not
	// replace the kept selection.
	Countdown(*Net, TEXT("OKRUH"), 4);
	RunSeconds(0.2f);
	EXPECT_GT(Net->PendingRaceStart, 0.0);
	EXPECT_EQ(Net->SavedTrack.ToUtf8(), "TEST");

	// The race is gone (the lobby left): back to the menu 2 s later, which
	// shows the online page and gives the selection back.
	Net->PendingRaceStart = 0.0;
	Net->Race.bActive = false;
	Net->bInLobby = false;
	RunSeconds(3.0f);
	EXPECT_TRUE(IsMenuMode());
	EXPECT_FALSE(Net->bInOnlineRace);
	EXPECT_FALSE(Net->bSettingsSaved);
	EXPECT_EQ(Settings.TrackName.ToUtf8(), "TEST");
	EXPECT_EQ(Settings.Opponent, 2);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Online);
	EXPECT_NE(AutoLog().find("závod 3: zpět do lobby"), std::string::npos);
	Net->ConnectionState = ConnectionState::Offline;
}

TEST_F(FNetRaceStartTest, AStartThatCannotRaceStaysInTheMenu)
{
	UYelkNetSubsystem* Net = BootMenu();
	ASSERT_NE(Net, nullptr);
	struct FCase
	{
		const char* Name;
		const TCHAR* Track;
		bool bOwnDrives;
		bool bErrorLine;
	};
	const FCase Cases[] = {
		{ "a track without data", TEXT("NOPE"), true, true },
		{ "a track name that is no data name", TEXT("../OKRUH"), true, true },
		{ "the own player does not drive", TEXT("OKRUH"), false, false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Net->ChatLines.Reset();
		Countdown(*Net, Case.Track, 1);
		Net->Race.bOwnDrives = Case.bOwnDrives;
		RunSeconds(0.5f);
		EXPECT_TRUE(IsMenuMode());
		EXPECT_EQ(Net->PendingRaceStart, 0.0);
		EXPECT_FALSE(Net->bSettingsSaved);
		EXPECT_EQ(FYelkSettings::Get().TrackName.ToUtf8(), "TEST");
		const bool bLine = !Net->ChatLines.IsEmpty() && Net->ChatLines.Last().Scope == TEXT("err")
			&& Net->ChatLines.Last().Text.StartsWith(TEXT("Cannot drive track "));
		EXPECT_EQ(bLine, Case.bErrorLine);
	}
	Net->ConnectionState = ConnectionState::Offline;
}

TEST_F(FNetRaceStartTest, RemoteCarsAreGhostsThatHideWhenTooCloseOrStale)
{
	UYelkNetSubsystem* Net = BootMenu();
	ASSERT_NE(Net, nullptr);
	Countdown(*Net, TEXT("OKRUH"), 3);
	RunSeconds(1.0f);
	AYelkNetRace* Race = RaceActor();
	ASSERT_NE(Race, nullptr);
	ASSERT_NE(Car(), nullptr);
	// The own car waits at the start (the start is far ahead): it stands still.
	const FVector Own = Car()->CarRoot->GetComponentLocation();

	// A player on slot 7, Offset engine units beside the own car, its newest
	// state AgeMs old.
	NetCarHistory& History = Net->CarHistories.Add(7, NetCarHistory());
	History.CarId = 7;
	uint32 Step = 0;
	auto Place = [&](double Offset, double AgeMs)
	{
		const FVector At = Own + FVector(Offset, 0.0, 0.0);
		for (int32 Repeat = 0; Repeat < 2; ++Repeat)
		{
			NetCarSample State;
			State.CarId = 7;
			State.Flags = NetCarFlags::AlwaysSet;
			State.Step = ++Step;
			State.Position = FVector(At.X / 5.0, At.Z / 5.0, -At.Y / 5.0);
			AddNetCarState(History, State, UYelkNetSubsystem::GetLocalMs() - AgeMs);
		}
		RunSeconds(0.1f);
	};

	struct FCase
	{
		const char* Name;
		double Offset;
		double AgeMs;
		bool bShown;
		bool bBodyDrawn;
	};
	const FCase Cases[] = {
		{ "3.4 m away: not drawn, still there", 340.0, 0.0, true, false },
		{ "3.5 m away: drawn", 351.0, 0.0, true, true },
		{ "far and fresh", 2000.0, 0.0, true, true },
		{ "newest state 3.1 s old", 2000.0, 3100.0, false, true },
		{ "fresh again", 2000.0, 0.0, true, true },
	};

	// The lobby names the player and the car.
	NetLobbyMember& Member = Net->Lobby.Members.AddDefaulted_GetRef();
	Member.Id = 9;
	Member.Slot = 7;
	Member.Name = TEXT("Eve");
	Member.Car = TEXT("ZUBR");
	RunSeconds(2.5f);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Place(Case.Offset, Case.AgeMs);
		AYelkNetCar* const* Found = Race->Cars.Find(7);
		ASSERT_TRUE(Found != nullptr && *Found != nullptr) << AutoLog();
		const AYelkNetCar* Remote = *Found;
		EXPECT_EQ(Remote->Label->Text.ToString().ToUtf8(), "Eve");
		EXPECT_TRUE(Remote->Label->IsVisible()) << "the name tag shows also over a car too close to be drawn";
		// The tag turns about the vertical towards the camera.
		const FVector ToCamera = Loop.GetWorld()->GetFirstPlayerController()->PlayerCameraManager->GetCameraLocation()
			- Remote->CarRoot->GetComponentLocation();
		const FVector Facing = Remote->Label->GetComponentQuat().GetAxisX();
		EXPECT_NEAR(Facing.Z, 0.0, 1e-9);
		EXPECT_GT(Facing | FVector(ToCamera.X, ToCamera.Y, 0.0).GetSafeNormal(), 0.9999);
		EXPECT_NEAR(Remote->Label->GetComponentLocation().Z - Remote->CarRoot->GetComponentLocation().Z, 190.0, 1.0);
		EXPECT_EQ(Remote->CarId.ToUtf8(), "ZUBR");
		EXPECT_EQ(!Remote->IsHidden(), Case.bShown);
		EXPECT_EQ(Remote->Body->IsVisible(), Case.bBodyDrawn);
		EXPECT_NEAR(FVector::Dist(Remote->CarRoot->GetComponentLocation(), Own), Case.Offset, 2.0);
	}
	Net->ConnectionState = ConnectionState::Offline;
}
