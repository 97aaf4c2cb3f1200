// The pose and telemetry queries: where the cars are and how the player drives.
#include "YelkSessionHolder.h"
#include "YelkSimConvert.h"
#include "YelkSimulation.h"

#include "rivlox/det_math.hpp"
#include "rivlox/state_hash.hpp"

namespace
{
	// Elements of the bike's 88-value body state the pose is built from.
	constexpr int32 BikeRight = 3;
	constexpr int32 BikeUp = 6;
	constexpr int32 BikeForward = 9;
	constexpr int32 BikePosition = 34; // metres

	// A game-axis vector of three values in engine axes.
	FVector BikeAxis(const double* B, int32 First)
	{
		return FVector(B[First], -B[First + 2], B[First + 1]);
	}
}

FYelkCarPose UYelkSimulation::BuildPlayerPose() const
{
	if (!IsRunning())
	{
		return FYelkCarPose();
	}
	rivlox::Session& Session = Holder->Session;
	FYelkCarPose Pose = MakeCarPose(Session.player_pose(), ModelForwardSign);

	// A bike of the scene's "bikes" data is placed from its own body state;
	// the model's forward sign does not apply to it.
	if (Session.player_car_is_bike())
	{
		if (const double* B = Session.bike_state())
		{
			Pose.bValid = true;
			Pose.Location = BikeAxis(B, BikePosition) * YelkEngineUnitsPerMetre;
			Pose.Right = BikeAxis(B, BikeRight);
			Pose.Up = BikeAxis(B, BikeUp);
			Pose.Forward = BikeAxis(B, BikeForward);
			Pose.Rotation = YelkQuatFromAxes(Pose.Right, -Pose.Forward, Pose.Up);
		}
	}
	return Pose;
}

FYelkCarPose UYelkSimulation::BuildOpponentPose() const
{
	if (!IsRunning() || !Holder->Session.opponent_info().present)
	{
		return FYelkCarPose();
	}
	return MakeCarPose(Holder->Session.opponent_pose(), OpponentForwardSign);
}

FYelkCarPose UYelkSimulation::GetPose() const
{
	return BuildPlayerPose();
}

FYelkCarPose UYelkSimulation::GetPreviousPose() const
{
	return PreviousPose;
}

FYelkCarPose UYelkSimulation::GetOpponentPose() const
{
	return BuildOpponentPose();
}

FYelkTelemetry UYelkSimulation::GetTelemetry() const
{
	FYelkTelemetry Out;
	if (!IsRunning())
	{
		return Out;
	}
	FYelkSessionHolder& H = *Holder;
	const rivlox::SessionTelemetry T = H.Session.telemetry();
	Out.SpeedMph = static_cast<float>(T.speedMph);
	Out.SpeedKmh = static_cast<float>(T.speedMph * YelkKmhPerMph);
	Out.Rpm = static_cast<float>(T.rpm);
	Out.Gear = T.gear;
	Out.Crash = T.crash;
	for (const double Surface : T.wheelSurfaces)
	{
		Out.Surface.Add(rivlox::trunc_to_int32(Surface));
	}
	Out.Frame = H.Session.frame;
	Out.Unsupported = T.problemCount;

	// Several readers ask every frame; the 252016 bytes are hashed once per step.
	if (H.Session.world)
	{
		if (H.HashVersion != H.StateVersion)
		{
			H.CachedHash = rivlox::state_hash(*H.Session.world, 0, rivlox::kFrameHashEnd);
			H.HashVersion = H.StateVersion;
		}
		Out.StateHash = static_cast<int64>(H.CachedHash);
	}
	return Out;
}
