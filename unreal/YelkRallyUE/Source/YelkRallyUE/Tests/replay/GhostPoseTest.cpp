/*
 * Checks how a ghost sample becomes an engine pose, and the small formulas for what the player
 * sees of it: fade, message alpha and rewind text. The samples use classic axes with Y up and 1024
 * angle units to the turn, so the expected values also pin the change to the engine's Z-up axes
 * and scale.
 */
#include "Replay/YelkGhostPose.h"

#include <gtest/gtest.h>

namespace
{
	void ExpectVector(const FVector& A, const FVector& B, const char* What)
	{
		EXPECT_NEAR(A.X, B.X, 1e-9) << What;
		EXPECT_NEAR(A.Y, B.Y, 1e-9) << What;
		EXPECT_NEAR(A.Z, B.Z, 1e-9) << What;
	}
}

TEST(GhostPose, BasisAndRotationOfClassicAngles)
{
	FVector V1, V2, V3;
	GhostSampleBasis(FYelkGhostSample{}, V1, V2, V3);
	ExpectVector(V1, FVector(1, 0, 0), "right");
	ExpectVector(V2, FVector(0, 1, 0), "up");
	ExpectVector(V3, FVector(0, 0, 1), "forward");
	// AngularDistance compares rotations, so a quaternion and its negative, which turn the same
	// way, both pass.
	const FQuat Level = QuatFromCarBasis(V1, V2, V3, 1);
	EXPECT_LT(Level.AngularDistance(FQuat::Identity), 1e-9);
	// A negative forward sign turns the model half a turn about its up axis.
	const FQuat Back = QuatFromCarBasis(V1, V2, V3, -1);
	EXPECT_NEAR(Back.AngularDistance(FQuat(FVector(0, 0, 1), 3.14159265358979323846)), 0.0, 1e-9);

	// A quarter turn of yaw (256 units) swings forward onto the side.
	FYelkGhostSample Turned;
	Turned.Yaw = 256;
	GhostSampleBasis(Turned, V1, V2, V3);
	ExpectVector(V2, FVector(0, 1, 0), "yaw keeps up");
	EXPECT_NEAR(FMath::Abs(V3.X), 1.0, 1e-6);
	EXPECT_NEAR(QuatFromCarBasis(V1, V2, V3, 1).AngularDistance(FQuat::Identity), 3.14159265358979323846 / 2, 1e-6);
	// Roll tips the up direction.
	FYelkGhostSample Rolled;
	// 128 units are an eighth of a turn, so the up axis keeps cos 45° of its height.
	Rolled.Roll = 128;
	GhostSampleBasis(Rolled, V1, V2, V3);
	EXPECT_NEAR(V2.Y, std::sqrt(0.5), 1e-6);
}

TEST(GhostPose, PoseAlongTheRunAndItsEnds)
{
	// The samples map to (5, -15, 10) and (10, -20, 10). Their midpoint is (7.5, -17.5, 10), and
	// the offset of 2 takes the height down to 8.
	FYelkGhostRun Run;
	Run.Samples.Add(FYelkGhostSample{ 64, 128, 192, 0, 0, 0 });
	Run.Samples.Add(FYelkGhostSample{ 128, 128, 256, 0, 0, 0 });
	FVector Location;
	FQuat Rotation;
	ASSERT_TRUE(GhostPoseAt(Run, 0.0, 0.0, 1, Location, Rotation));
	ExpectVector(Location, FVector(5, -15, 10), "classic (x, y, z) to engine (5x, -5z, 5y) / 64");
	ASSERT_TRUE(GhostPoseAt(Run, 0.5, 2.0, 1, Location, Rotation));
	ExpectVector(Location, FVector(7.5, -17.5, 8), "halfway, lowered by the model's offset along up");
	ASSERT_TRUE(GhostPoseAt(Run, 1.0, 0.0, 1, Location, Rotation)) << "t = N - 1 stands at the end";
	ExpectVector(Location, FVector(10, -20, 10), "the last sample");
	EXPECT_FALSE(GhostPoseAt(Run, 1.0001, 0.0, 1, Location, Rotation)) << "past the end: not shown";
	EXPECT_FALSE(GhostPoseAt(Run, -0.01, 0.0, 1, Location, Rotation));
	// Time 0 is also N - 1 here, yet the pose is refused because a run needs two samples.
	Run.Samples.SetNum(1);
	EXPECT_FALSE(GhostPoseAt(Run, 0.0, 0.0, 1, Location, Rotation)) << "one sample is no run";
}

TEST(GhostPose, FadeMessagesAndRewindTexts)
{
	const struct
	{
		// The fade is (distance - 300) / 2000, held between 0 and 0.5: 800 gives 500 / 2000 =
		// 0.25, and the cap is reached at 1300.
		double Distance, Fade;
	} Fades[] = { { 0, 0 }, { 300, 0 }, { 305, 0.0025 }, { 800, 0.25 }, { 1300, 0.5 }, { 5000, 0.5 } };
	for (const auto& F : Fades)
	{
		EXPECT_NEAR(GhostFade(F.Distance), F.Fade, 1e-12) << F.Distance;
	}
	const struct
	{
		// Messages stay full until 1.8 seconds, or 4.0 for long ones, then fade out over 0.4
		// seconds. A negative age shows nothing.
		double Age;
		bool bLong;
		double Alpha;
	} Alphas[] = {
		{ -0.1, false, 0 }, { 0, false, 1 }, { 1.8, false, 1 }, { 2.0, false, 0.5 }, { 2.2, false, 0 }, { 2.3, false, 0 },
		{ 4.0, true, 1 }, { 4.2, true, 0.5 }, { 4.4, true, 0 }, { 4.5, true, 0 },
	};
	for (const auto& A : Alphas)
	{
		EXPECT_NEAR(GhostMessageAlpha(A.Age, A.bLong), A.Alpha, 1e-9) << A.Age << " " << A.bLong;
	}
	// Twenty steps make a second, and the text has at most one decimal, dropped when it is zero.
	// One step is 0.05 seconds and rounds up to 0.1.
	EXPECT_EQ(RewindSecondsText(100), FString(TEXT("5")));
	EXPECT_EQ(RewindSecondsText(30), FString(TEXT("1.5")));
	EXPECT_EQ(RewindSecondsText(0), FString(TEXT("0")));
	EXPECT_EQ(RewindSecondsText(1), FString(TEXT("0.1")));
}
