// Two clients race for 60 s of simulated time through the test peer over a
// pipe that loses 10 % of the datagrams, duplicates 5 % and reorders 5 %:
// every state in each client's history of the other car is one the other
// sent, received exactly, and the car's state at any moment is the sent
// trajectory, interpolated or (for at most 0.25 s) extrapolated as the
// sampling rules say. One car rewinds halfway.
#include "NetSubsystemFixture.h"

#include <cmath>
#include <cstdio>
#include <set>

using namespace YelkNetTest;

namespace
{
	constexpr double StepMs = 50.0;
	constexpr double FrameMs = 10.0;

	// A car on a straight line, so interpolation and extrapolation along its
	// velocity are exact: where it is at a (fractional) step of an epoch.
	struct FTrajectory
	{
		FVector Start;
		FVector PerStep;   // game units per step
		double YawPerStep; // radians per step
		double EpochLift;  // y offset of each rewind epoch

		FVector PositionAt(double Step, int32 Epoch) const
		{
			return Start + PerStep * Step + FVector(0, EpochLift * Epoch, 0);
		}

		NetCarSample SampleAt(uint32 Step, int32 Epoch) const
		{
			NetCarSample Sample;
			Sample.Flags = NetCarFlags::AlwaysSet;
			Sample.Step = Step;
			Sample.Position = PositionAt(Step, Epoch);
			const double Yaw = YawPerStep * Step;
			Sample.Rotation = FQuat(0, std::sin(Yaw / 2), 0, std::cos(Yaw / 2));
			Sample.Velocity = PerStep * (1000.0 / StepMs);
			Sample.Steer = static_cast<int32>(Step % 100);
			Sample.Rpm = 3000 + static_cast<int32>(Step % 1000);
			Sample.Gear = 3;
			return Sample;
		}
	};

	// What a receiver decodes from a sent state: the batch entry of its bytes.
	NetCarSample AsReceived(const NetCarSample& Sent, int32 Slot)
	{
		const TArray<uint8> State = EncodeNetCarState(Sent);
		TArray<uint8> Batch;
		YelkNet::AppendU8(Batch, 2);
		YelkNet::AppendU8(Batch, 1);
		YelkNet::AppendU32(Batch, 0);
		YelkNet::AppendU8(Batch, static_cast<uint8>(Slot));
		YelkNet::AppendU8(Batch, 0);
		Batch.Append(State.GetData() + 3, 38);
		TArray<NetCarSample> Samples;
		uint32 Value = 0;
		EXPECT_TRUE(DecodeNetCarStateBatch(Batch.GetData(), Batch.Num(), Samples, Value));
		return Samples[0];
	}

	bool SameState(const NetCarSample& A, const NetCarSample& B)
	{
		return A.CarId == B.CarId && A.Flags == B.Flags && A.Step == B.Step && A.Position == B.Position && A.Rotation == B.Rotation
			&& A.Velocity == B.Velocity && A.Steer == B.Steer && A.Rpm == B.Rpm && A.Gear == B.Gear;
	}

	struct FDriver
	{
		UYelkNetSubsystem* Net = nullptr;
		FTrajectory Path;
		double RewindAtMs = -1.0; // race time of the rewind; negative: none
		int32 Epoch = 0;
		int64 StepShift = 0;
		bool bFlagNext = false;
		int64 LastStep = -1;
		double LastSendMs = 0.0;
		int32 StatesSent = 0;
		TMap<uint32, TArray<NetCarSample>> Sent; // by step, as the other side decodes them

		// The race actor's rule: send when the step changed, repeat every 50 ms otherwise.
		void Drive(double RaceMs, double NowMs)
		{
			if (RewindAtMs >= 0.0 && Epoch == 0 && RaceMs >= RewindAtMs)
			{
				Epoch = 1;
				StepShift = -100;
				bFlagNext = true;
			}
			const int64 Step = static_cast<int64>(std::floor(RaceMs / StepMs)) + StepShift;
			if (Step == LastStep && NowMs - LastSendMs < StepMs)
			{
				return;
			}
			NetCarSample Sample = Path.SampleAt(static_cast<uint32>(Step), Epoch);
			if (bFlagNext)
			{
				Sample.Flags |= NetCarFlags::Discontinuity;
				bFlagNext = false;
			}
			Net->SendCarState(Sample);
			Sent.FindOrAdd(Sample.Step).Add(AsReceived(Sample, Net->OwnSlot));
			LastStep = Step;
			LastSendMs = NowMs;
			++StatesSent;
		}
	};

	// What one receiver saw of the other car.
	struct FReceiverTally
	{
		std::set<std::pair<int32, uint32>> Received; // (epoch, step)
		int64 Samples = 0;
		int64 Interpolated = 0;
		int64 Extrapolated = 0;
	};
}

class FNetRaceExchangeTest : public FNetSubsystemTest
{
protected:
	// Every state of the history was sent, exactly as received; the sample at
	// this moment lies on the sender's trajectory.
	void Check(const FDriver& Receiver, const FDriver& Sender, FReceiverTally& Tally)
	{
		const NetCarHistory* History = Receiver.Net->CarHistories.Find(Sender.Net->OwnSlot);
		if (!History || History->States.IsEmpty())
		{
			return;
		}
		ASSERT_LE(History->States.Num(), 60);
		// The epoch of the history: its newest state says, by its lift.
		const int32 Epoch = Sender.Path.EpochLift != 0.0
			? static_cast<int32>(std::lround(History->States.Last().Position.Y / Sender.Path.EpochLift)) : 0;
		for (int32 Index = 0; Index < History->States.Num(); ++Index)
		{
			const NetCarSample& State = History->States[Index];
			if (Index > 0)
			{
				ASSERT_GE(State.Step, History->States[Index - 1].Step) << "a history never goes back in steps";
			}
			const TArray<NetCarSample>* Candidates = Sender.Sent.Find(State.Step);
			ASSERT_NE(Candidates, nullptr) << "a state that was never sent: step " << State.Step;
			bool bSent = false;
			for (const NetCarSample& Candidate : *Candidates)
			{
				bSent = bSent || SameState(Candidate, State);
			}
			ASSERT_TRUE(bSent) << "step " << State.Step << " differs from everything sent";
			Tally.Received.insert({ Epoch, State.Step });
		}

		NetCarSample Sample;
		double Age = 0.0;
		const double NowMs = Clock.NowMs();
		ASSERT_TRUE(Receiver.Net->SampleRemoteCar(Sender.Net->OwnSlot, NowMs, 100.0, Sample, Age));
		const double Target = (NowMs - 100.0 - History->OffsetMs) / StepMs;
		const double First = History->States[0].Step;
		const double Newest = History->States.Last().Step;
		const double Shown = FMath::Clamp(Target, First, Newest + 5.0);
		const FVector Expected = Sender.Path.PositionAt(Shown, Epoch);
		ASSERT_LT((Sample.Position - Expected).Size(), 1e-6) << "target step " << Target;
		++Tally.Samples;
		Tally.Interpolated += Target > First && Target <= Newest ? 1 : 0;
		Tally.Extrapolated += Target > Newest ? 1 : 0;
	}
};

TEST_F(FNetRaceExchangeTest, TwoClientsRaceOneMinuteOverALossyPipe)
{
	FYelkPipeConditions Conditions;
	Conditions.LossPercent = 10.0;
	Conditions.DuplicatePercent = 5.0;
	Conditions.ReorderPercent = 5.0;
	Conditions.DelayMs = 15.0;
	Conditions.JitterMs = 10.0;
	Conditions.ReorderDelayMs = 40.0;
	Conditions.Seed = 20240611;
	FYelkDatagramPipe::Install(Conditions);

	StartPeer();
	FDriver Ana;
	FDriver Bob;
	Ana.Net = MakeClient();
	Bob.Net = MakeClient();
	Ana.Path = { FVector(0, 0, 10), FVector(1.5, 0, 2.0), 0.002, 5.0 };
	Bob.Path = { FVector(4, 0, 0), FVector(-1.0, 0, 3.0), -0.003, 0.0 };
	Ana.RewindAtMs = 30000.0;

	// Log in, meet in a lobby, start a race.
	ASSERT_TRUE(LogIn(*Ana.Net, TEXT("Ana")));
	ASSERT_TRUE(LogIn(*Bob.Net, TEXT("Bob")));
	Ana.Net->CreateLobby(TEXT("Lossy"), FString(), TEXT("OKRUH"));
	ASSERT_TRUE(RunUntil([&] { return Ana.Net->bInLobby; }, 10000.0));
	Bob.Net->JoinLobby(Ana.Net->Lobby.Id, FString(), false);
	auto SeesOther = [](const UYelkNetSubsystem* Me, const UYelkNetSubsystem* Other)
	{
		return Me->Lobby.Members.ContainsByPredicate([Other](const NetLobbyMember& M) { return M.Id == Other->OwnId; });
	};
	ASSERT_TRUE(RunUntil([&] { return SeesOther(Ana.Net, Bob.Net) && SeesOther(Bob.Net, Ana.Net); }, 10000.0));
	Ana.Net->StartRace(true);
	ASSERT_TRUE(RunUntil([&] { return Ana.Net->Race.bGo && Bob.Net->Race.bGo; }, 10000.0));
	ASSERT_TRUE(Ana.Net->Race.bOwnDrives && Bob.Net->Race.bOwnDrives);

	// One minute of racing, with a chat line every ten seconds.
	FReceiverTally AtAna;
	FReceiverTally AtBob;
	const double StartMs = Clock.NowMs();
	int32 ChatsSent = 0;
	for (double RaceMs = 0.0; RaceMs < 60000.0; RaceMs += FrameMs)
	{
		Ana.Drive(RaceMs, Clock.NowMs());
		Bob.Drive(RaceMs, Clock.NowMs());
		if (static_cast<int64>(RaceMs) % 10000 == 0)
		{
			Ana.Net->SendChat(FString::Printf(TEXT("lap note %d"), ChatsSent++), TEXT("lobby"));
		}
		Step(FrameMs);
		Check(Bob, Ana, AtBob);
		Check(Ana, Bob, AtAna);
		if (HasFatalFailure())
		{
			return;
		}
		ASSERT_EQ(Ana.Net->ConnectionState, ConnectionState::LoggedIn);
		ASSERT_EQ(Bob.Net->ConnectionState, ConnectionState::LoggedIn);
	}
	EXPECT_NEAR(Clock.NowMs() - StartMs, 60000.0, 1.0);
	RunUntil([] { return false; }, 3000.0);

	// The reliable channel got every chat line through, once and in order.
	TArray<FString> Chats;
	for (const NetChatLine& Line : Bob.Net->ChatLines)
	{
		if (Line.Text.StartsWith(TEXT("lap note")))
		{
			Chats.Add(Line.Text);
		}
	}
	ASSERT_EQ(Chats.Num(), ChatsSent);
	for (int32 Index = 0; Index < Chats.Num(); ++Index)
	{
		EXPECT_EQ(Chats[Index], FString::Printf(TEXT("lap note %d"), Index));
	}

	// Most states arrive; the rest were lost on the way, not mangled.
	const FYelkPipeStats Pipe = FYelkDatagramPipe::GetStats();
	EXPECT_GT(Pipe.Lost, 0);
	EXPECT_GT(Pipe.Duplicated, 0);
	EXPECT_GT(Pipe.Reordered, 0);
	for (const auto* Tally : { &AtAna, &AtBob })
	{
		EXPECT_GT(Tally->Received.size(), 0.7 * 1200) << "states of 1200 steps per car";
		// Both ways of showing a car were taken, and checked, many times.
		EXPECT_GT(Tally->Interpolated, Tally->Samples / 4);
		EXPECT_GT(Tally->Extrapolated, 0);
	}
	// After the rewind the other side follows the new states.
	EXPECT_GT(std::count_if(AtBob.Received.begin(), AtBob.Received.end(), [](const auto& Entry) { return Entry.first == 1; }), 300);
	std::printf("[ exchange ] sent %d/%d states; received %zu/%zu; samples %lld (interpolated %lld, extrapolated %lld);"
		" pipe: %lld datagrams, %lld lost, %lld duplicated, %lld reordered\n",
		Ana.StatesSent, Bob.StatesSent, AtBob.Received.size(), AtAna.Received.size(),
		static_cast<long long>(AtBob.Samples + AtAna.Samples), static_cast<long long>(AtBob.Interpolated + AtAna.Interpolated),
		static_cast<long long>(AtBob.Extrapolated + AtAna.Extrapolated), static_cast<long long>(Pipe.Sent),
		static_cast<long long>(Pipe.Lost), static_cast<long long>(Pipe.Duplicated), static_cast<long long>(Pipe.Reordered));
}
