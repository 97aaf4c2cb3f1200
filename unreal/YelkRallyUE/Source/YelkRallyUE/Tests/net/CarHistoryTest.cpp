// Remote car histories: order and discontinuities, the clock estimate, and
// the car's state at a moment (interpolation and extrapolation).
#include "Net/YelkCarHistory.h"

#include <gtest/gtest.h>

namespace
{
	NetCarSample State(uint32 Step, int32 Flags = NetCarFlags::AlwaysSet)
	{
		NetCarSample Sample;
		Sample.CarId = 4;
		Sample.Step = Step;
		Sample.Flags = Flags;
		Sample.Position = FVector(Step * 2.0, 0, 0);
		Sample.Velocity = FVector(40.0, 0, 0);
		Sample.Rpm = static_cast<int32>(Step);
		return Sample;
	}

	TArray<uint32> Steps(const NetCarHistory& History)
	{
		TArray<uint32> Out;
		for (const NetCarSample& Sample : History.States)
		{
			Out.Add(Sample.Step);
		}
		return Out;
	}

	// A history whose clock says: step s happened at local time 1000 + 50 s.
	NetCarHistory HistoryOf(std::initializer_list<uint32> StepList)
	{
		NetCarHistory History;
		for (uint32 Step : StepList)
		{
			EXPECT_TRUE(AddNetCarState(History, State(Step), 1000.0 + 50.0 * Step));
		}
		return History;
	}
}

TEST(NetCarHistory, DropsLateStatesAndRestartsAtADiscontinuity)
{
	NetCarHistory History;
	EXPECT_TRUE(AddNetCarState(History, State(100), 0));
	EXPECT_TRUE(AddNetCarState(History, State(101), 50));
	EXPECT_FALSE(AddNetCarState(History, State(99), 60));
	EXPECT_TRUE(AddNetCarState(History, State(101), 70)) << "a repeat of the same step is taken";
	EXPECT_EQ(Steps(History), TArray<uint32>({ 100, 101, 101 }));

	// A flagged jump back, far or near, starts history and clock again.
	for (const uint32 Back : { 700u, 900u })
	{
		NetCarHistory Rewound = HistoryOf({ 998, 999, 1000 });
		ASSERT_TRUE(AddNetCarState(Rewound, State(Back, NetCarFlags::AlwaysSet | NetCarFlags::Discontinuity), 60000.0));
		EXPECT_EQ(Steps(Rewound), TArray<uint32>({ Back }));
		EXPECT_EQ(Rewound.ArrivalMs, TArray<double>({ 60000.0 }));
		EXPECT_DOUBLE_EQ(Rewound.OffsetMs, 60000.0 - 50.0 * Back);
	}
	// A flagged state going forward is simply appended.
	NetCarHistory Forward = HistoryOf({ 10 });
	ASSERT_TRUE(AddNetCarState(Forward, State(12, NetCarFlags::AlwaysSet | NetCarFlags::Discontinuity), 1600.0));
	EXPECT_EQ(Steps(Forward), TArray<uint32>({ 10, 12 }));
}

TEST(NetCarHistory, KeepsTheNewest60States)
{
	NetCarHistory History;
	for (uint32 Step = 1; Step <= 61; ++Step)
	{
		AddNetCarState(History, State(Step), Step * 50.0);
	}
	ASSERT_EQ(History.States.Num(), 60);
	EXPECT_EQ(History.ArrivalMs.Num(), 60);
	EXPECT_EQ(History.States[0].Step, 2u);
	EXPECT_DOUBLE_EQ(History.ArrivalMs[0], 100.0);
}

TEST(NetCarHistory, TheClockFollowsTheFastestArrivalsAndRisesOnePercent)
{
	NetCarHistory History;
	AddNetCarState(History, State(10), 1500.0);   // candidate 1000
	EXPECT_DOUBLE_EQ(History.OffsetMs, 1000.0);
	AddNetCarState(History, State(11), 1580.0);   // candidate 1030: 1000 + 0.8 stays lower
	EXPECT_DOUBLE_EQ(History.OffsetMs, 1000.8);
	AddNetCarState(History, State(12), 1590.0);   // candidate 990 is lower
	EXPECT_DOUBLE_EQ(History.OffsetMs, 990.0);
	EXPECT_DOUBLE_EQ(History.LastArrivalMs, 1590.0);
}

TEST(NetCarHistory, SamplesBetweenTwoStatesByBlending)
{
	NetCarHistory History = HistoryOf({ 10, 12 });
	History.States[0].Steer = 100;
	History.States[1].Steer = 300;
	History.States[1].Velocity = FVector(60, 0, 0);
	NetCarSample Sample;
	double Age = 0;
	// t = (Now - Delay - Offset) / 50 = 11 with Offset 1000.
	ASSERT_TRUE(SampleNetCarHistory(History, 1000.0 + 100.0 + 550.0, 100.0, Sample, Age));
	EXPECT_DOUBLE_EQ(Sample.Position.X, 22.0);
	EXPECT_DOUBLE_EQ(Sample.Velocity.X, 50.0);
	EXPECT_EQ(Sample.Steer, 300);
	EXPECT_EQ(Sample.Rpm, 12);
	EXPECT_EQ(Sample.Step, 12u);
	EXPECT_DOUBLE_EQ(Age, (1650.0 - 1600.0) / 1000.0);
}

TEST(NetCarHistory, SamplesBeforeAfterAndAcrossDiscontinuities)
{
	NetCarHistory History = HistoryOf({ 10, 12, 20 });
	NetCarSample Sample;
	double Age = 0;
	// Before the first state: the first state.
	ASSERT_TRUE(SampleNetCarHistory(History, 1000.0 + 50.0 * 5, 0.0, Sample, Age));
	EXPECT_EQ(Sample.Step, 10u);
	EXPECT_DOUBLE_EQ(Sample.Position.X, 20.0);
	// After the newest: moved on by its velocity, at most 0.25 s.
	ASSERT_TRUE(SampleNetCarHistory(History, 1000.0 + 50.0 * 22, 0.0, Sample, Age));
	EXPECT_DOUBLE_EQ(Sample.Position.X, 40.0 + 40.0 * 0.1);
	ASSERT_TRUE(SampleNetCarHistory(History, 1000.0 + 50.0 * 30, 0.0, Sample, Age));
	EXPECT_DOUBLE_EQ(Sample.Position.X, 40.0 + 40.0 * 0.25);

	// A flagged state is shown as it is, not blended with the one before.
	NetCarHistory Jump = HistoryOf({ 10 });
	AddNetCarState(Jump, State(14, NetCarFlags::AlwaysSet | NetCarFlags::Discontinuity), 1700.0);
	ASSERT_TRUE(SampleNetCarHistory(Jump, 1000.0 + 50.0 * 12, 0.0, Sample, Age));
	EXPECT_DOUBLE_EQ(Sample.Position.X, 28.0);
	// Two states of one step: the newer one.
	NetCarHistory Same = HistoryOf({ 9, 10, 10 });
	Same.States[2].Rpm = 99;
	ASSERT_TRUE(SampleNetCarHistory(Same, 1000.0 + 50.0 * 10, 0.0, Sample, Age));
	EXPECT_EQ(Sample.Rpm, 99);

	NetCarHistory Empty;
	EXPECT_FALSE(SampleNetCarHistory(Empty, 0.0, 0.0, Sample, Age));
}

TEST(NetCarHistory, InterpolatesAgainRightAfterARewind)
{
	// Racing at steps 1000.., then rewound by 100 steps: the car must be shown
	// from the new states, not extrapolated past them for minutes.
	NetCarHistory History;
	for (uint32 Step = 995; Step <= 1000; ++Step)
	{
		AddNetCarState(History, State(Step), 1000.0 + 50.0 * Step);
	}
	const double RewindMs = 1000.0 + 50.0 * 1001;
	AddNetCarState(History, State(900, NetCarFlags::AlwaysSet | NetCarFlags::Discontinuity), RewindMs);
	for (uint32 Step = 901; Step <= 905; ++Step)
	{
		AddNetCarState(History, State(Step), RewindMs + 50.0 * (Step - 900));
	}
	NetCarSample Sample;
	double Age = 0;
	ASSERT_TRUE(SampleNetCarHistory(History, RewindMs + 50.0 * 5, 100.0, Sample, Age));
	// t = 903 exactly: the pair (903, 904) at its start.
	EXPECT_DOUBLE_EQ(Sample.Position.X, 2.0 * 903);
	EXPECT_EQ(Sample.Step, 904u);
}

TEST(NetCarHistory, BlendsRotationsAlongTheShorterArc)
{
	NetCarHistory History = HistoryOf({ 0, 2 });
	const double Half = std::sqrt(0.5);
	History.States[0].Rotation = FQuat(0, 0, 0, 1);
	// 90 degrees about y, stored with the sign that points the long way round.
	History.States[1].Rotation = FQuat(0, -Half, 0, -Half);
	NetCarSample Sample;
	double Age = 0;
	ASSERT_TRUE(SampleNetCarHistory(History, 1000.0 + 50.0, 0.0, Sample, Age));
	const double Quarter = std::sin(3.14159265358979323846 / 8);
	EXPECT_NEAR(std::fabs(Sample.Rotation.Y), Quarter, 1e-12);
	EXPECT_NEAR(std::fabs(Sample.Rotation.W), std::cos(3.14159265358979323846 / 8), 1e-12);
	EXPECT_NEAR(Sample.Rotation.SizeSquared(), 1.0, 1e-12);
}
