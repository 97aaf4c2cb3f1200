// The input byte, the unit conversions and the pose of a car in engine space.
#include "YelkCoreLibrary.h"
#include "YelkSimConvert.h"

#include <gtest/gtest.h>
#include <numbers>

namespace
{
	// Left comes before right here, while the byte gives right 4 and left 8, so an argument's
	// place does not tell its bit.
	FYelkInput InputOf(bool T, bool B, bool L, bool R, bool Up, bool Down, bool H)
	{
		FYelkInput Input;
		Input.bThrottle = T;
		Input.bBrake = B;
		Input.bLeft = L;
		Input.bRight = R;
		Input.bShiftUp = Up;
		Input.bShiftDown = Down;
		Input.bHandbrake = H;
		return Input;
	}

	// The tolerance is absolute and per axis. The default suits plain scaling and axis swaps;
	// vectors turned by a quaternion are given 1e-9.
	void ExpectVector(const FVector& Actual, double X, double Y, double Z, double Tolerance = 1e-12)
	{
		EXPECT_NEAR(Actual.X, X, Tolerance);
		EXPECT_NEAR(Actual.Y, Y, Tolerance);
		EXPECT_NEAR(Actual.Z, Z, Tolerance);
	}

	// A valid core pose of a car facing along game +X (its right is game -Z).
	rivlox::CarPose TurnedPose()
	{
		rivlox::CarPose Pose;
		Pose.valid = true;
		Pose.position = { 10, 2, 30 };
		// Differs from position in height only, so a test can tell which of the two was used: 1.7
		// x 5 = 8.5 against 2 x 5 = 10.
		Pose.groundPoint = { 10, 1.7, 30 };
		Pose.right = { 0, 0, -1 };
		Pose.up = { 0, 1, 0 };
		Pose.forward = { 1, 0, 0 };
		Pose.contactCount = 4;
		Pose.contactPoints[0] = { 1, 0, 2 };
		Pose.contactPoints[3] = { -1, 0, -2 };
		// Comes out as 22.5 degrees, which is 64 x 360 / 1024.
		Pose.steer = 64;
		return Pose;
	}
}

TEST(BridgeUnits, InputBytePacksTheFlagsInTheClassicBitOrder)
{
	struct FCase
	{
		FYelkInput Input;
		uint8 Byte;
	};
	// Each flag adds its own power of two: throttle and left give 1 + 8 = 9, and all seven give
	// 127, so the top bit stays clear.
	const FCase Cases[] = {
		{ InputOf(false, false, false, false, false, false, false), 0 },
		{ InputOf(true, true, true, true, true, true, true), 0x7F },
		{ InputOf(false, false, true, false, false, false, false), 8 },  // left is the higher bit
		{ InputOf(false, false, false, true, false, false, false), 4 },
		{ InputOf(true, false, true, false, false, false, false), 9 },
		{ InputOf(false, true, false, false, true, false, false), 2 | 16 },
		{ InputOf(false, false, false, false, false, true, true), 32 | 64 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(PackInput(Case.Input), Case.Byte);
	}
}

// Engine X is game X, engine Y is minus game Z and engine Z is game Y. Positions are also scaled
// by 5, directions are not. A classic Y of 128 therefore becomes 128 / 64 x 5 = 10 in engine Z.
TEST(BridgeUnits, GameAndEngineSpaceConvertBothWays)
{
	ExpectVector(UYelkCoreLibrary::GameToUE(FVector(1, 2, 3)), 5, -15, 10);
	ExpectVector(UYelkCoreLibrary::UEToGame(FVector(5, -15, 10)), 1, 2, 3);
	ExpectVector(UYelkCoreLibrary::GameDirToUE(FVector(0, 1, 0)), 0, 0, 1);
	// Directions are not normalised.
	ExpectVector(UYelkCoreLibrary::GameDirToUE(FVector(2, 0, 3)), 2, -3, 0);
	// A classic position is 1/64 of a game unit.
	ExpectVector(YelkClassicToUE(rivlox::Vec3{ 64, 128, -192 }), 5, 15, 10);
}

TEST(BridgeUnits, DefaultPoseIsTheEngineFrameWithoutWheels)
{
	const FYelkCarPose Pose;
	EXPECT_FALSE(Pose.bValid);
	EXPECT_EQ(Pose.Rotation, FQuat(0, 0, 0, 1));
	ExpectVector(Pose.Forward, 1, 0, 0);
	ExpectVector(Pose.Right, 0, 1, 0);
	ExpectVector(Pose.Up, 0, 0, 1);
	EXPECT_EQ(Pose.Wheels.Num(), 0);
}

TEST(BridgeUnits, PoseConvertsPositionsAxesWheelsAndSteering)
{
	const FYelkCarPose Pose = MakeCarPose(TurnedPose(), 1);
	EXPECT_TRUE(Pose.bValid);
	ExpectVector(Pose.GamePos, 10, 2, 30);
	ExpectVector(Pose.Location, 50, -150, 8.5, 1e-9); // the model position, not GamePos
	ExpectVector(Pose.Forward, 1, 0, 0);
	ExpectVector(Pose.Right, 0, 1, 0);
	ExpectVector(Pose.Up, 0, 0, 1);
	// Ends the test on a wrong count, because the indexing below needs four wheels.
	ASSERT_EQ(Pose.Wheels.Num(), 4);
	ExpectVector(Pose.Wheels[0], 5, -10, 0);
	ExpectVector(Pose.Wheels[3], -5, 10, 0);
	EXPECT_FLOAT_EQ(Pose.SteerDeg, 22.5f);

	// The model's X axis points to the car's right, its -Y axis forward.
	ExpectVector(Pose.Rotation.RotateVector(FVector(1, 0, 0)), 0, 1, 0, 1e-9);
	ExpectVector(Pose.Rotation.RotateVector(FVector(0, -1, 0)), 1, 0, 0, 1e-9);
	EXPECT_NEAR(Pose.Rotation.SizeSquared(), 1.0, 1e-12);
}

TEST(BridgeUnits, NegativeForwardSignTurnsOnlyTheRotationHalfAboutUp)
{
	const FYelkCarPose Plus = MakeCarPose(TurnedPose(), 1);
	const FYelkCarPose Minus = MakeCarPose(TurnedPose(), -1);
	ExpectVector(Minus.Forward, 1, 0, 0);
	ExpectVector(Minus.Right, 0, 1, 0);
	for (const FVector Axis : { FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1) })
	{
		// The half turn is applied after Plus's rotation, so it is about the engine's up axis,
		// which is also this pose's up. The model's X axis, which Plus turns to (0, 1, 0), must
		// land on (0, -1, 0). Turned vectors are compared because q and -q are the same rotation
		// with different components.
		const FVector Expected = FQuat(FVector(0, 0, 1), std::numbers::pi).RotateVector(Plus.Rotation.RotateVector(Axis));
		const FVector Actual = Minus.Rotation.RotateVector(Axis);
		ExpectVector(Actual, Expected.X, Expected.Y, Expected.Z, 1e-9);
	}
}

TEST(BridgeUnits, InvalidPoseKeepsItsValuesWithTheIdentityRotation)
{
	rivlox::CarPose Core = TurnedPose();
	Core.valid = false;
	// The sign of -1 shows that an invalid pose skips the half turn as well.
	const FYelkCarPose Pose = MakeCarPose(Core, -1);
	EXPECT_FALSE(Pose.bValid);
	EXPECT_EQ(Pose.Rotation, FQuat(0, 0, 0, 1));
	ExpectVector(Pose.GamePos, 10, 2, 30);
	ExpectVector(Pose.Right, 0, 1, 0);
	EXPECT_EQ(Pose.Wheels.Num(), 4);
}

TEST(BridgeUnits, DegenerateAxesGiveTheIdentityRotation)
{
	rivlox::CarPose Core = TurnedPose();
	// The pose stays valid, but zero axes span no frame to build a rotation from.
	Core.right = Core.up = Core.forward = { 0, 0, 0 };
	EXPECT_EQ(MakeCarPose(Core, 1).Rotation, FQuat(0, 0, 0, 1));
}

TEST(BridgeUnits, SafeNormalKeepsUnitVectorsAndFallsBackBelowTheTolerance)
{
	ExpectVector(YelkSafeNormal(FVector(0, 3, 4), 1e-9, FVector(0, 0, 1)), 0, 0.6, 0.8);
	// The tolerance is held against the squared length: 1e-5 is above 1e-9, but its square, 1e-10,
	// is below it.
	ExpectVector(YelkSafeNormal(FVector(1e-5, 0, 0), 1e-9, FVector(0, 0, 1)), 0, 0, 1);
	ExpectVector(YelkSafeNormal(FVector(0, 0, 0), 1e-9, FVector(1, 0, 0)), 1, 0, 0);
}
