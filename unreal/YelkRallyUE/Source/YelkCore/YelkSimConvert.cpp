// The input byte, the engine units and the pose of a car in engine space.
#include "YelkSimConvert.h"
#include "YelkCoreLibrary.h"

#include "Math/Matrix.h"

#include <algorithm>

namespace
{
	// The single-precision 1e-8 the normalisation compares with.
	constexpr double QuatTolerance = static_cast<double>(1e-8f);
	constexpr int32 MaxPoseWheels = 8;
}

uint8 PackInput(const FYelkInput& Input)
{
	// bRight is bit 2 and bLeft bit 3: the classic game's order.
	return static_cast<uint8>((Input.bThrottle ? 1 : 0) | (Input.bBrake ? 2 : 0) | (Input.bRight ? 4 : 0) |
		(Input.bLeft ? 8 : 0) | (Input.bShiftUp ? 16 : 0) | (Input.bShiftDown ? 32 : 0) | (Input.bHandbrake ? 64 : 0));
}

FVector UYelkCoreLibrary::GameToUE(const FVector& P)
{
	return FVector(5.0 * P.X, -5.0 * P.Z, 5.0 * P.Y);
}

FVector UYelkCoreLibrary::UEToGame(const FVector& P)
{
	return FVector(0.2 * P.X, 0.2 * P.Z, -0.2 * P.Y);
}

FVector UYelkCoreLibrary::GameDirToUE(const FVector& D)
{
	return FVector(D.X, -D.Z, D.Y);
}

FVector YelkGameToUE(const rivlox::Vec3& P)
{
	return UYelkCoreLibrary::GameToUE(FVector(P.x, P.y, P.z));
}

FVector YelkGameDirToUE(const rivlox::Vec3& D)
{
	return UYelkCoreLibrary::GameDirToUE(FVector(D.x, D.y, D.z));
}

FVector YelkClassicToUE(const rivlox::Vec3& P)
{
	return FVector(P.x, -P.z, P.y) * YelkEngineUnitsPerClassicUnit;
}

FVector YelkSafeNormal(const FVector& V, double Tolerance, const FVector& Fallback)
{
	const double SizeSquared = V.SizeSquared();
	if (SizeSquared == 1.0)
	{
		return V;
	}
	if (SizeSquared < Tolerance)
	{
		return Fallback;
	}
	return V / std::sqrt(SizeSquared);
}

FQuat YelkQuatFromAxes(const FVector& X, const FVector& Y, const FVector& Z)
{
	// A frame with a vanishing axis is no rotation: the engine's conversion
	// gives the identity for it.
	if (X.SizeSquared() < QuatTolerance || Y.SizeSquared() < QuatTolerance || Z.SizeSquared() < QuatTolerance)
	{
		return FQuat(0, 0, 0, 1);
	}
	const FQuat Q(FMatrix(X, Y, Z, FVector(0, 0, 0)));
	const double SizeSquared = Q.SizeSquared();
	if (SizeSquared >= QuatTolerance)
	{
		const double Size = std::sqrt(SizeSquared);
		return FQuat(Q.X / Size, Q.Y / Size, Q.Z / Size, Q.W / Size);
	}
	return FQuat(0, 0, 0, 1);
}

FYelkCarPose MakeCarPose(const rivlox::CarPose& Core, int32 ForwardSign)
{
	// Start from the default pose.
	FYelkCarPose Pose;
	Pose.bValid = Core.valid;

	// Positions: the car's game position unconverted, its model position
	// (on the plane of the wheels) in engine space.
	Pose.GamePos = FVector(Core.position.x, Core.position.y, Core.position.z);
	Pose.Location = YelkGameToUE(Core.groundPoint);

	// Axes, steering and wheels.
	Pose.Forward = YelkGameDirToUE(Core.forward);
	Pose.Right = YelkGameDirToUE(Core.right);
	Pose.Up = YelkGameDirToUE(Core.up);
	Pose.SteerDeg = static_cast<float>(Core.steer * YelkDegreesPerClassicAngle);
	const int32 WheelCount = std::clamp<int32>(Core.contactCount, 0, MaxPoseWheels);
	for (int32 Index = 0; Index < WheelCount; ++Index)
	{
		Pose.Wheels.Add(YelkGameToUE(Core.contactPoints[static_cast<size_t>(Index)]));
	}

	// Rotation: the engine model's X axis along the car's right and its -Y
	// axis forward; a negative sign turns it half a turn about Up.
	if (Core.valid)
	{
		const double S = ForwardSign < 0 ? -1.0 : 1.0;
		Pose.Rotation = YelkQuatFromAxes(Pose.Right * S, Pose.Forward * -S, Pose.Up);
	}
	return Pose;
}
