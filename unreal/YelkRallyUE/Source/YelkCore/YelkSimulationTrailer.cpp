// The trailer view: the towed trailer's pose, cargo and wheels.
#include "YelkSessionHolder.h"
#include "YelkSimConvert.h"
#include "YelkSimulation.h"

#include "rivlox/det_math.hpp"
#include "records/world.hpp"

namespace
{
	constexpr double AxisTolerance = 1e-9;
	// A block of the trailer's results is current while its state is 2.
	constexpr int32 Current = 2;
	constexpr size_t Left = 0;
	constexpr size_t Right = 1;
}

bool UYelkSimulation::GetTrailerState(FYelkTrailerState& Out) const
{
	Out = FYelkTrailerState();
	if (!IsRunning() || !Holder->Session.world)
	{
		return false;
	}
	const rivlox::World& W = *Holder->Session.world;
	const rivlox::CarState& Car = W.player;
	if (!W.trailerPoseValid || !Car.hasTrailer)
	{
		return false;
	}

	Out.bValid = true;
	Out.CargoKg = Car.trailerLoad.set ? Car.trailerLoad.value : 0.0;
	Out.bSixDof = Holder->Settings.trl6 && Car.trailerJointActive;
	Out.Location = YelkGameToUE(W.trailerPose[0]);
	Out.Forward = YelkSafeNormal(YelkGameDirToUE(W.trailerPose[1]), AxisTolerance, FVector(1, 0, 0));
	Out.Up = YelkSafeNormal(YelkGameDirToUE(W.trailerPose[2]), AxisTolerance, FVector(0, 0, 1));
	Out.Yaw = static_cast<float>(Car.trailerAngle);
	Out.Pitch = static_cast<float>(Car.trailerPitch);
	Out.Roll = static_cast<float>(Car.trailerRoll);

	// The wheels' sliding flags, surfaces and loads, each pair only while current.
	if (Car.trailerSlideState == Current)
	{
		Out.bExtraA = Car.trailerSliding[Left];
		Out.bExtraB = Car.trailerSliding[Right];
	}
	if (Car.trailerSurfaceState == Current)
	{
		Out.ExtraIntA = rivlox::trunc_to_int32(Car.trailerSurface[Left]);
		Out.ExtraIntB = rivlox::trunc_to_int32(Car.trailerSurface[Right]);
	}
	if (Car.trailerWheelLoadState == Current)
	{
		Out.ExtraValueA = static_cast<float>(Car.trailerWheelLoad[Left]);
		Out.ExtraValueB = static_cast<float>(Car.trailerWheelLoad[Right]);
	}
	return true;
}
