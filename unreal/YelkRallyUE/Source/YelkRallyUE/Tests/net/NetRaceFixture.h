// The online race in the game's levels: the menu boots, a countdown the
// server sent is stood in by the subsystem's state (no server is needed to
// take the race's steps) and the platform clock follows the frames, by
// ClockStepMs each (1/60 s unless a test changes it).
#pragma once

#include "../flow/FlowFixture.h"
#include "Net/YelkNetRace.h"
#include "Net/YelkNetSubsystem.h"
#include "Flow/YelkCredits.h"
#include "NetTestSupport.h"

class FNetRaceStartTest : public FlowTest
{
protected:
	UYelkNetSubsystem* BootMenu()
	{
		Loop.OnFrameStart = [this](FYelkStandinLoop&) { Clock.AdvanceMs(ClockStepMs); };
		ChooseCarAndLanguage("ZUBR");
		FYelkSettings& Settings = FYelkSettings::Get();
		Settings.TrackName = TEXT("TEST");
		Settings.Opponent = 2;
		Boot(TEXT(""));
		RunSeconds(0.2f);
		if (Flow() && Flow()->Credits.IsValid())
		{
			Flow()->Credits->Skip();
		}
		RunSeconds(0.5f);
		UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
		EXPECT_NE(Net, nullptr);
		EXPECT_TRUE(IsMenuMode());
		return Net;
	}

	// A countdown the server sent: the own player (id 5) drives; the start
	// is StartInMs ahead on the net clock.
	void Countdown(UYelkNetSubsystem& Net, const TCHAR* Track, int32 RaceNo, const TCHAR* GridCar = TEXT(""),
		double StartInMs = 600000.0)
	{
		Net.ConnectionState = ConnectionState::LoggedIn;
		Net.bInLobby = true;
		Net.OwnId = 5;
		Net.Race = NetRaceInfo();
		Net.Race.bActive = true;
		Net.Race.bOwnDrives = true;
		Net.Race.RaceNo = RaceNo;
		Net.Race.Track = Track;
		Net.Race.GoAtMs = Net.GetServerNowMs() + StartInMs;
		NetGridEntry& Entry = Net.Race.Grid.AddDefaulted_GetRef();
		Entry.Id = 5;
		Entry.Slot = 1;
		Entry.Car = GridCar;
		Net.PendingRaceStart = 1.0;
	}

	AYelkNetRace* RaceActor() const
	{
		for (AYelkNetRace* Actor : TActorRange<AYelkNetRace>(Loop.GetWorld()))
		{
			return Actor;
		}
		return nullptr;
	}

	YelkNetTest::FManualClock Clock;
	double ClockStepMs = 1000.0 / 60.0;
};
