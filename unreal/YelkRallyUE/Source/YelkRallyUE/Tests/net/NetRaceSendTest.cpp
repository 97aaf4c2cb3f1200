// What the race actor sends of the own car: while the car is held at the
// start a state goes out every 50 ms of the platform clock (not of the
// frames' game time), once moving one in every frame whose simulation step
// changed; steps count from the server's start; velocity follows the
// positions; a rewind marks the next state as a break; rpm and gear are
// read anew only in every fifth state.
#include "NetRaceFixture.h"
#include "Standin/StandinInput.h"
#include "YelkSimulation.h"

#include <cmath>
#include <vector>

namespace
{
	struct FSent
	{
		NetCarSample State;
		int32 EngineFrame = 0;  // engine frames since the watch began
		int32 SimFrame = 0;     // the simulation's frame when it went out
		int32 RaceStep = 0;     // the pawn's race step then
		int32 TelemetryRpm = 0; // the telemetry then, whole
		int32 TelemetryGear = 0;
	};

	class FNetRaceSendTest : public FNetRaceStartTest
	{
	protected:
		void TearDown() override
		{
			if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
			{
				Net->OnCarStateSent = nullptr;
				Net->ConnectionState = ConnectionState::Offline;
			}
			FNetRaceStartTest::TearDown();
		}

		// The race level of race 3 with its car held at the start; every
		// state handed to the subsystem is noted in Sent from now on.
		AYelkNetRace* RaceHeldAtStart()
		{
			Net = BootMenu();
			EXPECT_NE(Net, nullptr);
			if (!Net)
			{
				return nullptr;
			}
			Countdown(*Net, TEXT("OKRUH"), 3);
			RunSeconds(1.0f);
			AYelkNetRace* Race = RaceActor();
			EXPECT_TRUE(Race != nullptr && Car() != nullptr && !Race->bReleased);
			if (!Race || !Car())
			{
				return nullptr;
			}
			Net->OnCarStateSent = [this](const NetCarSample& State) {
				FSent Entry;
				Entry.State = State;
				Entry.EngineFrame = EngineFrames;
				Entry.SimFrame = Car()->Sim->GetFrame();
				Entry.RaceStep = Car()->GetRaceStep();
				const FYelkTelemetry Telemetry = Car()->Sim->GetTelemetry();
				Entry.TelemetryRpm = static_cast<int32>(Telemetry.Rpm);
				Entry.TelemetryGear = Telemetry.Gear;
				Sent.push_back(Entry);
			};
			return Race;
		}

		void Frames(int32 Count)
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				++EngineFrames;
				Loop.Tick(1.0f / 60.0f);
			}
		}

		// Releases the held car LateMs after the server's start.
		void ReleaseLate(double LateMs)
		{
			Net->Race.GoAtMs = Net->GetServerNowMs() - LateMs;
		}

		UYelkNetSubsystem* Net = nullptr;
		std::vector<FSent> Sent;
		int32 EngineFrames = 0;
	};
}

TEST_F(FNetRaceSendTest, AHeldCarSendsEvery50MsOfThePlatformClockAndNeverTwiceInAFrame)
{
	AYelkNetRace* Race = RaceHeldAtStart();
	ASSERT_NE(Race, nullptr);
	const int32 HeldFrame = Car()->Sim->GetFrame();

	// Every engine frame is 1/60 s of game time; the platform clock moves
	// by the case's step. Frame time would give a state every 3 frames.
	struct FCase
	{
		double ClockStepMs;
		int32 FramesApart;
	};
	const FCase Cases[] = {
		{ 12.0, 5 },  // 48 ms after 4 frames is not yet 50
		{ 20.0, 3 },
		{ 30.0, 2 },
		{ 70.0, 1 },
		{ 400.0, 1 }, // a long frame still sends one state, not several
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.ClockStepMs << " ms a frame");
		ClockStepMs = Case.ClockStepMs;
		Frames(6); // the spacing of the step before settles
		Sent.clear();
		Frames(30);
		ASSERT_GE(Sent.size(), 5u);
		for (size_t Index = 1; Index < Sent.size(); ++Index)
		{
			EXPECT_EQ(Sent[Index].EngineFrame - Sent[Index - 1].EngineFrame, Case.FramesApart) << "state " << Index;
		}
		for (const FSent& Each : Sent)
		{
			EXPECT_EQ(Each.State.Step, 0u) << "before the release a state has step 0";
			EXPECT_EQ(Each.State.Velocity, FVector(0, 0, 0));
			EXPECT_NE(Each.State.Flags & NetCarFlags::AlwaysSet, 0);
			EXPECT_EQ(Each.State.Flags & NetCarFlags::Discontinuity, 0);
		}
	}
	EXPECT_EQ(Car()->Sim->GetFrame(), HeldFrame) << "the held car does not step";
}

TEST_F(FNetRaceSendTest, AMovingCarSendsEachNewStepCountedFromTheServersStart)
{
	AYelkNetRace* Race = RaceHeldAtStart();
	ASSERT_NE(Race, nullptr);
	// Released 1.2 s late (and one frame's 10 ms): 24.2 steps, sent as 24.
	ClockStepMs = 10.0;
	ReleaseLate(1200.0);
	FYelkStandinInput::PressKey(FKey(TEXT("Up")));
	Sent.clear();
	Frames(180);
	FYelkStandinInput::ReleaseKey(FKey(TEXT("Up")));
	ASSERT_TRUE(Race->bReleased);
	EXPECT_NEAR(Race->LateStartMs, 1210.0, 1e-6);

	// Some three engine frames (30 ms of clock) per step: no still-standing
	// state comes between, each step's state goes out in its frame.
	std::vector<FSent> Moving;
	for (const FSent& Each : Sent)
	{
		if (Each.State.Step != 0)
		{
			Moving.push_back(Each);
		}
	}
	ASSERT_GT(Moving.size(), 40u);
	for (size_t Index = 0; Index < Moving.size(); ++Index)
	{
		const FSent& Each = Moving[Index];
		SCOPED_TRACE(testing::Message() << "moving state " << Index);
		EXPECT_EQ(Each.State.Step, static_cast<uint32>(Each.RaceStep + 24));
		if (Index == 0)
		{
			continue;
		}
		const FSent& Before = Moving[Index - 1];
		EXPECT_EQ(Each.SimFrame, Before.SimFrame + 1) << "one state per step, none while the step stands";
		// Game units a second from the two positions and the steps between.
		const FVector Expected = (Each.State.Position - Before.State.Position) * 20.0;
		EXPECT_LT(FVector::Dist(Each.State.Velocity, Expected), 1e-9);
	}
	EXPECT_GT(Moving.back().State.Velocity.Size(), 1.0) << "the car drove off under throttle";
}

TEST_F(FNetRaceSendTest, RpmAndGearAreReadInEveryFifthStateAndRepeatedBetween)
{
	AYelkNetRace* Race = RaceHeldAtStart();
	ASSERT_NE(Race, nullptr);
	ReleaseLate(0.0);
	// The count starts with the first state ever sent, held ones included.
	Race->SendCount = 0;
	Sent.clear();
	FYelkStandinInput::PressKey(FKey(TEXT("Up")));
	Frames(240);
	FYelkStandinInput::ReleaseKey(FKey(TEXT("Up")));
	ASSERT_GT(Sent.size(), 60u);

	int32 Stale = 0; // states whose telemetry had moved on from what they carry
	for (size_t Index = 0; Index < Sent.size(); ++Index)
	{
		const FSent& Each = Sent[Index];
		SCOPED_TRACE(testing::Message() << "state " << Index);
		if (Index % 5 == 0)
		{
			EXPECT_EQ(Each.State.Rpm, Each.TelemetryRpm);
			EXPECT_EQ(Each.State.Gear, Each.TelemetryGear);
		}
		else
		{
			EXPECT_EQ(Each.State.Rpm, Sent[Index - 1].State.Rpm);
			EXPECT_EQ(Each.State.Gear, Sent[Index - 1].State.Gear);
			Stale += Each.State.Rpm != Each.TelemetryRpm ? 1 : 0;
		}
	}
	EXPECT_GT(Stale, 10) << "the engine revved between the reads";
	EXPECT_NE(Sent.front().State.Rpm, Sent.back().State.Rpm);
}

TEST_F(FNetRaceSendTest, FlagsMarkTheRewindTheBrakeAndTheFinish)
{
	AYelkNetRace* Race = RaceHeldAtStart();
	ASSERT_NE(Race, nullptr);
	ReleaseLate(0.0);
	FYelkStandinInput::PressKey(FKey(TEXT("Up")));
	Frames(360);
	ASSERT_TRUE(Race->bReleased);

	// A press of Reset rewinds the car: the next state breaks off from the
	// one before and has no velocity; the state after it continues again.
	Sent.clear();
	const int32 RewindsBefore = Car()->RewindCount;
	FYelkStandinInput::PressKey(FKey(TEXT("R")));
	Frames(1);
	FYelkStandinInput::ReleaseKey(FKey(TEXT("R")));
	Frames(12);
	ASSERT_EQ(Car()->RewindCount, RewindsBefore + 1);
	ASSERT_GE(Sent.size(), 3u);
	EXPECT_NE(Sent[0].State.Flags & NetCarFlags::Discontinuity, 0);
	EXPECT_EQ(Sent[0].State.Velocity, FVector(0, 0, 0));
	for (size_t Index = 1; Index < Sent.size(); ++Index)
	{
		EXPECT_EQ(Sent[Index].State.Flags & NetCarFlags::Discontinuity, 0) << "state " << Index;
	}
	EXPECT_GT(Sent.back().State.Velocity.Size(), 0.0);
	FYelkStandinInput::ReleaseKey(FKey(TEXT("Up")));

	// The brake lights follow the brake of the last input; the finish mark
	// follows the reported finish.
	struct FCase
	{
		const char* Name;
		const TCHAR* Key;
		bool bFinishSent;
		int32 Expected;
	};
	const FCase Cases[] = {
		{ "rolling", nullptr, false, 0 },
		{ "braking", TEXT("Down"), false, NetCarFlags::BrakeLights },
		{ "finished and rolling", nullptr, true, NetCarFlags::Finished },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Race->bFinishSent = Case.bFinishSent;
		if (Case.Key)
		{
			FYelkStandinInput::PressKey(FKey(Case.Key));
		}
		Frames(6);
		Sent.clear();
		Frames(6);
		if (Case.Key)
		{
			FYelkStandinInput::ReleaseKey(FKey(Case.Key));
		}
		ASSERT_FALSE(Sent.empty());
		const int32 Watched = NetCarFlags::BrakeLights | NetCarFlags::Finished | NetCarFlags::Discontinuity;
		for (const FSent& Each : Sent)
		{
			EXPECT_EQ(Each.State.Flags & Watched, Case.Expected);
			EXPECT_NE(Each.State.Flags & NetCarFlags::AlwaysSet, 0);
		}
	}
}
