// The wheel-contact view (effects and damage) and the physics view of the
// chassis model (debug tools).
#include "YelkSessionHolder.h"
#include "YelkSimConvert.h"
#include "YelkSimulation.h"

#include "records/car_spec.hpp"
#include "rivlox/det_math.hpp"
#include "records/world.hpp"

#include <algorithm>

namespace
{
	constexpr int32 MaxWheels = 8;
	constexpr double NormalTolerance = 1e-9;
	// The single-precision 1e-8 of the event direction.
	constexpr double DirectionTolerance = static_cast<double>(1e-8f);
	const FVector UpFallback(0, 0, 1);

	// The step-event kind of an impact, and the flag whose event has a direction.
	constexpr int32 ImpactEvent = 2;
	constexpr int32 DirectedFlag = 1;

	// The chassis model's telemetry record: 1.0 first while it is current,
	// then its summary values, then 14 values per wheel from index 50.
	constexpr double DiagnosticsValid = 1.0;
	constexpr size_t DiagMass = 3;
	constexpr size_t DiagRideHeight = 9;
	constexpr size_t DiagLongAccel = 16;
	constexpr size_t DiagLatAccel = 17;
	constexpr size_t DiagBank = 19;
	constexpr size_t DiagPitch = 20;
	constexpr size_t DiagSuspensionSum = 40;
	constexpr size_t DiagWeight = 41;
	constexpr size_t DiagWheels = 50;
	constexpr size_t DiagWheelStride = 14;
	constexpr size_t WheelContact = 0;
	constexpr size_t WheelLoad = 1;
	constexpr size_t WheelCompression = 6;
	constexpr size_t WheelLateral = 7;
	constexpr size_t WheelLongitudinal = 8;
	constexpr size_t WheelStatic = 11;

	// The probe set of the classic car logic is current and has probes.
	bool HasProbes(const rivlox::World& W)
	{
		return W.contactValid && W.contactCount > 0;
	}

	int32 ProbeCount(const rivlox::World& W)
	{
		return std::clamp<int32>(W.contactCount, 0, MaxWheels);
	}

	// The surface id under wheel i, 0 beyond the car's wheels.
	int32 WheelSurface(const rivlox::CarState& Car, int32 Index)
	{
		const int32 Count = std::clamp<int32>(Car.wheelCount, 0, MaxWheels);
		return Index < Count ? rivlox::trunc_to_int32(Car.wheelSurface[static_cast<size_t>(Index)]) : 0;
	}

	FVector ProbeNormal(const rivlox::World& W, int32 Index)
	{
		return YelkSafeNormal(YelkGameDirToUE(W.publishedContactNormals[static_cast<size_t>(Index)]), NormalTolerance,
			UpFallback);
	}
}

bool UYelkSimulation::GetWheelContacts(FYelkWheelContacts& Out) const
{
	Out = FYelkWheelContacts();
	if (!IsRunning() || !Holder->Session.world)
	{
		return false;
	}
	rivlox::Session& Session = Holder->Session;
	const rivlox::World& W = *Session.world;
	const rivlox::CarState& Car = W.player;

	// The car's state.
	Out.bValid = true;
	Out.Frame = Session.frame;
	Out.SpeedMph = static_cast<float>(Car.car_speed2 / 256);
	Out.Rpm = static_cast<float>(Car.car_currpm);
	Out.CrashFlag = rivlox::trunc_to_int32(Car.car_crashBmpFlag);
	Out.bSliding = Car.car_slidingFlag != 0;
	Out.bBraking = Car.car_is_braking != 0;
	Out.bAccelerating = Car.car_is_accelerating != 0;
	Out.bHandbrake = Car.handbrake > 0;
	Out.SurfaceSum = rivlox::trunc_to_int32(Car.car_sumSurfAllWheels);
	Out.StateByteCF = rivlox::trunc_to_int32(Car.field_CF);
	Out.EventFlags = static_cast<uint32>(W.stepEventBits);

	// Wheels from the contact probes; without them from the pose's wheel
	// points, in contact exactly where a surface lies under them.
	if (HasProbes(W))
	{
		for (int32 Index = 0; Index < ProbeCount(W); ++Index)
		{
			FYelkContactWheel& Wheel = Out.Wheels.AddDefaulted_GetRef();
			Wheel.Point = YelkClassicToUE(W.contactPoints[static_cast<size_t>(Index)]);
			Wheel.bContact = W.publishedContactFlags[static_cast<size_t>(Index)];
			if (Wheel.bContact)
			{
				Wheel.Normal = ProbeNormal(W, Index);
			}
			Wheel.Surface = WheelSurface(Car, Index);
		}
	}
	else
	{
		const rivlox::CarPose Pose = Session.player_pose();
		const int32 Count = std::clamp<int32>(Pose.contactCount, 0, MaxWheels);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			FYelkContactWheel& Wheel = Out.Wheels.AddDefaulted_GetRef();
			Wheel.Point = YelkGameToUE(Pose.contactPoints[static_cast<size_t>(Index)]);
			Wheel.Normal = YelkSafeNormal(YelkGameDirToUE(Pose.up), NormalTolerance, UpFallback);
			Wheel.Surface = WheelSurface(Car, Index);
			Wheel.bContact = Wheel.Surface > 0;
		}
	}

	// The impacts of the last step.
	for (const rivlox::StepEvent& Event : W.stepEvents)
	{
		if (Event.kind != ImpactEvent)
		{
			continue;
		}
		FYelkContactEvent& Contact = Out.Events.AddDefaulted_GetRef();
		Contact.Value = static_cast<float>(Event.value);
		Contact.Flag = Event.n;
		if (Contact.Flag == DirectedFlag)
		{
			const FVector Direction(Event.a, -Event.b, 0.0);
			const double SizeSquared = Direction.SizeSquared();
			if (SizeSquared == 1.0)
			{
				Contact.Direction = Direction;
			}
			else if (SizeSquared >= DirectionTolerance)
			{
				Contact.Direction = Direction / std::sqrt(SizeSquared);
			}
		}
	}
	return true;
}

bool UYelkSimulation::GetPhysicsView(FYelkPhysicsView& Out) const
{
	Out = FYelkPhysicsView();
	if (!IsRunning() || !Holder->Session.world)
	{
		return false;
	}
	rivlox::World& W = *Holder->Session.world;
	const rivlox::CarState& Car = W.player;
	const auto& D = W.chassisDiagnostics;

	// The car's position: the chassis body's while the chassis model drives it.
	Out.bValid = true;
	Out.bChassis6Dof = Car.chassisActive;
	Out.CgUE = Car.chassisActive
		? YelkClassicToUE(Car.chassisPosition)
		: YelkClassicToUE(rivlox::Vec3{ Car.carPosition[0], Car.carPosition[1], Car.carPosition[2] });

	// The summary of the chassis model's last call, or only its mass.
	if (!Car.chassisActive || D[0] != DiagnosticsValid)
	{
		double Mass[7] = {};
		if (Car.chassisActive && rivlox::player_mass_properties(W, Mass) == 7)
		{
			Out.MassKg = Mass[0];
		}
	}
	else
	{
		Out.bDetail = true;
		Out.MassKg = D[DiagMass];
		Out.CgHeightM = D[DiagRideHeight];
		Out.Ax = D[DiagLongAccel];
		Out.Ay = D[DiagLatAccel];
		Out.RollDeg = D[DiagBank];
		Out.PitchDeg = D[DiagPitch];
		Out.WeightN = D[DiagWeight];
		Out.DiagValue = D[DiagSuspensionSum];
	}

	// Wheels only from the contact probes; with the summary, the chassis
	// model's own contact and forces.
	if (HasProbes(W))
	{
		for (int32 Index = 0; Index < ProbeCount(W); ++Index)
		{
			FYelkPhysicsWheel& Wheel = Out.Wheels.AddDefaulted_GetRef();
			Wheel.PointUE = YelkClassicToUE(W.contactPoints[static_cast<size_t>(Index)]);
			const bool bProbeContact = W.publishedContactFlags[static_cast<size_t>(Index)];
			if (bProbeContact)
			{
				Wheel.Normal = ProbeNormal(W, Index);
			}
			Wheel.bContact = bProbeContact;
			if (Out.bDetail)
			{
				const size_t Base = DiagWheels + DiagWheelStride * static_cast<size_t>(Index);
				Wheel.bContact = D[Base + WheelContact] != 0.0;
				Wheel.LoadN = D[Base + WheelLoad];
				Wheel.StaticN = D[Base + WheelStatic];
				Wheel.CompressionM = D[Base + WheelCompression];
				Wheel.Fx = D[Base + WheelLongitudinal];
				Wheel.Fy = D[Base + WheelLateral];
			}
		}
	}
	return true;
}
