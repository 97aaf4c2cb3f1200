// The fixed clock: frame times into whole steps, the sub-step count of the
// physics rate, the live and replay steps, and the bike steering value.
#include "BridgeTestRoot.h"

#include <cmath>
#include <limits>

using namespace BridgeTest;

TEST(BridgeClock, AdvanceTakesWholeStepsAndDropsTheBacklogAtTheLimit)
{
	FBridgeRoot Root;
	struct FCase
	{
		float DeltaSeconds;
		int32 MaxFrames;
		int32 Steps;
		float Accumulator;
		float Tolerance;
	};
	const FCase Cases[] = {
		{ 1.0f, 5, 5, 7.5e-9f, 1e-9f },     // capped at 0.25 s: five steps, a float rest
		{ 0.25f, 3, 3, 0.05f, 0.0f },       // the limit: the rest is cut to one step
		{ 0.1f, 5, 2, 0.0f, 0.0f },
		{ 1.0f / 60.0f, 5, 0, 1.0f / 60.0f, 0.0f },
		{ -1.0f, 5, 0, 0.0f, 0.0f },        // a negative time adds nothing
		{ std::numeric_limits<float>::quiet_NaN(), 10, 5, 7.5e-9f, 1e-9f },  // NaN counts as 0.25 s
		{ 0.2f, 0, 0, 0.05f, 0.0f },        // no steps allowed: still at most one step kept
	};
	for (const FCase& Case : Cases)
	{
		FSim Sim;
		StartOrFail(*Sim);
		const int32 Steps = Sim->Advance(Case.DeltaSeconds, FYelkInput(), Case.MaxFrames);
		EXPECT_EQ(Steps, Case.Steps) << Case.DeltaSeconds;
		EXPECT_NEAR(Sim->Accumulator, Case.Accumulator, Case.Tolerance) << Case.DeltaSeconds;
		EXPECT_EQ(Sim->GetFrame(), Case.Steps);
		EXPECT_EQ(Sim->RecordedInputs.Num(), Case.Steps);
	}

	FSim Sim;
	StartOrFail(*Sim);
	Sim->Advance(0.25f, FYelkInput(), 3);
	EXPECT_EQ(Sim->GetInterpAlpha(), 1.0f);
}

TEST(BridgeClock, AStoppedRaceNeitherStepsNorGathersTime)
{
	FSim Sim;
	EXPECT_EQ(Sim->Advance(10.0f, Throttle(), 5), 0);
	EXPECT_EQ(Sim->Accumulator, 0.0f);
	EXPECT_EQ(Sim->StepFrame(Throttle()), 0);
	EXPECT_FALSE(Sim->StepReplay());
	EXPECT_EQ(Sim->RecordedInputs.Num(), 0);
}

TEST(BridgeClock, LiveStepRecordsThePackedByteAndCallsOnStepped)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	int32 Calls = 0;
	int32 FrameSeen = -1;
	Sim->OnStepped = [&] {
		++Calls;
		FrameSeen = Sim->GetTelemetry().Frame;
	};
	FYelkInput Input;
	Input.bLeft = true;
	Input.bThrottle = true;
	EXPECT_GT(Sim->StepFrame(Input), 0);
	EXPECT_EQ(Sim->GetLastInputBits(), 9);
	ASSERT_EQ(Sim->RecordedInputs.Num(), 1);
	EXPECT_EQ(Sim->RecordedInputs[0], 9);
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(FrameSeen, 1) << "OnStepped runs after the step";
	// The same input drives every step of one call.
	Sim->Advance(0.15f, Throttle(), 5);
	EXPECT_EQ(Calls, 4);
	EXPECT_EQ(Sim->RecordedInputs.Num(), 4);
	EXPECT_EQ(Sim->RecordedInputs[3], 1);
}

TEST(BridgeClock, SubStepsFollowThePhysicsRate)
{
	FBridgeRoot Root;
	struct FCase
	{
		const TCHAR* Options;
		int32 SubSteps;
	};
	const FCase Cases[] = {
		{ TEXT("{\"hz\":0}"), 10 },
		{ TEXT("{\"hz\":1000}"), 50 },
		{ TEXT("{\"hz\":250}"), 13 },
		{ TEXT("{\"hz\":30}"), 2 },
		{ TEXT("{\"hz\":29}"), 1 },
		{ TEXT("{\"hz\":2000}"), 100 },
		{ TEXT(""), 10 },
	};
	for (const FCase& Case : Cases)
	{
		FSim Sim;
		StartOrFail(*Sim, TEXT("OKRUH"), TEXT("ZUBR"), Case.Options);
		EXPECT_EQ(Sim->SubSteps, Case.SubSteps) << FString(Case.Options).ToUtf8();
	}

	// 2000 Hz asks for 100 sub-steps; the session steps 64.
	FSim Sim;
	StartOrFail(*Sim, TEXT("OKRUH"), TEXT("ZUBR"), TEXT("{\"hz\":2000}"));
	Sim->StepFrame(FYelkInput());
	EXPECT_EQ(SessionOf(*Sim).subSteps, 64);
	// SetOptions sets the count again.
	EXPECT_TRUE(Sim->SetOptions(TEXT("{\"hz\":1000}")));
	EXPECT_EQ(Sim->SubSteps, 50);
}

TEST(BridgeClock, SteeringValueIsStoredInClassicUnits)
{
	FSim Before;
	Before->SetSteer(1.0f); // no holder yet: nothing happens
	EXPECT_FALSE(Before->Holder.IsValid());

	FSim Sim;
	Sim->SetKeyframePolicy(20, 16); // a holder, no race
	struct FCase
	{
		float Value;
		int32 Stored;
	};
	const FCase Cases[] = {
		{ -1.0f, -127 }, { 0.0f, 0 }, { 0.5f, 64 }, { 1.0f, 127 }, { 0.004f, 1 }, { 0.002f, 0 },
		{ -0.004f, -1 }, { 7.0f, 127 }, { -7.0f, -127 }, { std::numeric_limits<float>::quiet_NaN(), 127 },
	};
	for (const FCase& Case : Cases)
	{
		Sim->SetSteer(Case.Value);
		EXPECT_EQ(SessionOf(*Sim).bikeSteer, Case.Stored) << Case.Value;
	}
}
