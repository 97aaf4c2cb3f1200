// The audio view: the engine and driving state the car sound follows, and
// the car events and rigid-body impacts and rolls since the previous call.
#include "YelkSessionHolder.h"
#include "YelkSimConvert.h"
#include "YelkSimulation.h"

#include "records/car_state.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/memory_map.hpp"
#include "records/world.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
	constexpr int32 MaxWheels = 8;
	constexpr int32 SurfaceIds = 8; // 0 .. 7
	// The car's idle rpm in the player's simulation block; the image must hold the whole word.
	constexpr rivlox::DsVar<std::uint16_t> IdleRpm = rivlox::ds::kPlayerSimBlock[rivlox::sim_block::kIdleRpm];
	constexpr size_t IdleRpmImageEnd = rivlox::ds_address(IdleRpm) + 2;
	// The event bits of grip loss (on the road 2, off it 4).
	constexpr int32 GripEventBits = 6;
	// A block of results is current while its state is 2.
	constexpr int32 Current = 2;

	// Car event kinds 1 to 4 become sound kinds 0 to 3, others 4; 5 is a body impact.
	constexpr int32 DirectedImpactKind = 1;
	constexpr uint8 OtherEventSound = 4;
	constexpr uint8 BodyImpactSound = 5;

	// Rigid bodies: a history older than this many frames is not compared;
	// thresholds in m/s and game units.
	constexpr int32 MaxBodyGapFrames = 10;
	constexpr int32 BodyValues = 4; // vx, vy, vz, awake
	constexpr double DefaultLengthScale = 20.0;
	constexpr double DefaultBodyMass = 10.0;
	constexpr double DefaultLowerExtent = 5.0;
	constexpr double ImpactSpeed = 0.6;
	constexpr double RollSpeed = 1.0;
	constexpr double RollMaxVerticalSpeed = 1.5;
	constexpr double RollMaxHeight = 3.0;

	uint8 SoundKindOf(int32 EventKind)
	{
		return EventKind >= 1 && EventKind <= 4 ? static_cast<uint8>(EventKind - 1) : OtherEventSound;
	}

	// What the audio needs of one rigid body. The body record does not carry
	// its mass, the custom piece and solid it came from or its lower extent
	// yet: the mass comes from the inverse mass, the extent is the bounding
	// radius, and every body counts as one of the scene's "objBodies".
	struct FBodySample
	{
		double Mass = 0.0;
		double LowerExtent = 0.0;
		int32 Piece = -1;
		int32 Solid = -1;
	};

	FBodySample SampleOf(const rivlox::RigidBody& Body)
	{
		FBodySample Sample;
		Sample.Mass = Body.inverse_mass > 0.0 ? 1.0 / Body.inverse_mass : 0.0;
		Sample.LowerExtent = Body.bounding_radius;
		return Sample;
	}

	FVector BodyPositionUE(const rivlox::RigidBody& Body)
	{
		return FVector(Body.position.x, -Body.position.z, Body.position.y) * 5.0;
	}

	// The material of body i: the "surf" of its entry among the scene's
	// "objBodies" (or its piece's "solids"), else "plastic".
	FString FindBodyMaterial(const rivlox::World& W, int32 BodyIndex)
	{
		const std::vector<rivlox::RigidBody>& Bodies = W.rigidWorld.bodies;
		const FBodySample Sample = SampleOf(Bodies[static_cast<size_t>(BodyIndex)]);
		// A body made from a piece's solid would name its entry among the piece's
		// "solids"; the custom scene keeps no piece JSON, so such a body is "plastic".
		const rivlox::Json* Entry = nullptr;
		if (Sample.Piece < 0 && W.sceneJson)
		{
			size_t K = 0;
			for (int32 Before = 0; Before < BodyIndex; ++Before)
			{
				K += SampleOf(Bodies[static_cast<size_t>(Before)]).Piece < 0 ? 1 : 0;
			}
			const rivlox::Json& ObjBodies = W.sceneJson->get("objBodies");
			if (ObjBodies.is_array() && ObjBodies.size() > K)
			{
				Entry = &ObjBodies.at(K);
			}
		}
		if (Entry && Entry->is_object() && Entry->get("surf").is_string())
		{
			return FString::FromUtf8(Entry->get("surf").text);
		}
		return TEXT("plastic");
	}
}

bool UYelkSimulation::GetAudioState(FYelkAudioState& Out) const
{
	Out = FYelkAudioState();
	if (!IsRunning() || !Holder->Session.world)
	{
		return false;
	}
	FYelkSessionHolder& H = *Holder;
	rivlox::Session& Session = H.Session;
	const rivlox::World& W = *Session.world;
	const rivlox::CarState& Car = W.player;
	const uint32 EventCounter = static_cast<uint32>(W.eventFrame);

	// Continuity: the same world, its events and frames not behind the last call.
	Out.bValid = true;
	Out.Frame = Session.frame;
	const bool bContinues = H.AudioWorld == H.WorldGeneration && EventCounter >= H.AudioEventMark &&
		H.AudioFrameMark >= 0 && Out.Frame >= H.AudioFrameMark;
	Out.bReset = !bContinues;
	Out.ElapsedFrames = bContinues ? Out.Frame - H.AudioFrameMark : 0;

	// The engine and driving state.
	Out.Rpm = static_cast<float>(Car.car_currpm);
	if (W.memory.size() >= IdleRpmImageEnd)
	{
		Out.IdleRpm = static_cast<float>(rivlox::ds_get(W.memory, IdleRpm));
	}
	Out.SpeedMph = static_cast<float>(std::fabs(Car.car_speed2 / 256));
	Out.Gear = rivlox::trunc_to_int32(Car.car_current_gear);
	Out.bAccelerating = Car.car_is_accelerating != 0;
	Out.bBraking = Car.car_is_braking != 0;
	Out.bHandbrake = Car.handbrake > 0;
	Out.bChangingGear = Car.car_changing_gear != 0;
	Out.bLimiter = Car.car_engineLimiterTimer > 0;
	Out.Crash = rivlox::trunc_to_int32(Car.car_crashBmpFlag);
	Out.bIntact = Out.Crash == 0;
	Out.EventBits = W.stepEventBits & GripEventBits;
	Out.bSliding = Car.car_slidingFlag != 0;
	Out.bDriveRpmValid = Car.wheelSpinState == Current;
	Out.DriveRpm = Out.bDriveRpmValid ? static_cast<float>(Car.wheelEngine[rivlox::kEngineRpm]) : 0.0f;

	// Wheels, and the surface most of them stand on.
	std::array<int32, SurfaceIds> PerSurface{};
	const int32 WheelCount = std::clamp<int32>(Car.wheelCount, 0, MaxWheels);
	const bool bProbes = W.contactValid;
	const int32 ProbeCount = std::clamp<int32>(W.contactCount, 0, MaxWheels);
	for (int32 Index = 0; Index < WheelCount; ++Index)
	{
		const size_t I = static_cast<size_t>(Index);
		FYelkAudioWheel& Wheel = Out.Wheels.AddDefaulted_GetRef();
		Wheel.Surface = rivlox::trunc_to_int32(Car.wheelSurface[I]);
		Wheel.bContact = bProbes && Index < ProbeCount ? W.publishedContactFlags[I] : Wheel.Surface > 0;
		Wheel.SlipValue = W.wheelSlipValid && Index < W.wheelSlipCount ? static_cast<float>(W.wheelSlip[I]) : -1.0f;
		PerSurface[static_cast<size_t>(std::clamp(Wheel.Surface, 0, SurfaceIds - 1))] += 1;
		Out.bAnySurface = Out.bAnySurface || Wheel.Surface > 0;
	}
	for (int32 Id = 1; Id < SurfaceIds; ++Id)
	{
		// Strictly more wheels: ties keep the lower id.
		if (PerSurface[static_cast<size_t>(Id)] > PerSurface[static_cast<size_t>(Out.DominantSurface)])
		{
			Out.DominantSurface = Id;
		}
	}

	Out.bTrailer = W.trailerPoseValid;
	Out.TrailerYaw = static_cast<float>(W.trailerAngle);

	// Car events since the previous call, each once.
	if (!Out.bReset)
	{
		const FVector CarPosition = YelkGameToUE(Session.player_pose().position);
		for (const rivlox::CoreEvent& Event : W.eventHistory)
		{
			if (static_cast<int64>(Event.frame) <= static_cast<int64>(H.AudioEventMark))
			{
				continue;
			}
			FYelkAudioImpact& Impact = Out.Impacts.AddDefaulted_GetRef();
			Impact.Kind = SoundKindOf(Event.kind);
			Impact.Frame = Event.frame - static_cast<int32>(EventCounter) + Out.Frame;
			Impact.Strength = static_cast<float>(Event.value);
			Impact.Param = Event.n;
			if (Event.kind == DirectedImpactKind && Event.n == 1)
			{
				Impact.Direction = FVector(Event.a, -Event.b, 0.0);
			}
			Impact.Position = CarPosition;
			Impact.Speed = Out.SpeedMph * 0.44704f;
		}
	}

	// Rigid bodies: impacts from the change of velocity since the last call,
	// rolls of awake bodies on the ground.
	if (W.rigidActive)
	{
		const std::vector<rivlox::RigidBody>& Bodies = W.rigidWorld.bodies;
		const size_t Count = Bodies.size();
		const double Scale = W.rigidWorld.scale > 0.0 ? W.rigidWorld.scale : DefaultLengthScale;
		const double Gravity = W.rigidWorld.gravity;
		const bool bFresh = Out.bReset || Out.ElapsedFrames > MaxBodyGapFrames || H.AudioBodies.size() != BodyValues * Count;
		if (bFresh)
		{
			H.AudioBodies.assign(BodyValues * Count, 0.0);
		}
		const bool bCompare = !bFresh && Out.ElapsedFrames != 0;
		for (size_t Index = 0; Index < Count; ++Index)
		{
			const rivlox::RigidBody& Body = Bodies[Index];
			if (Body.fixed)
			{
				continue;
			}
			double* Stored = &H.AudioBodies[BodyValues * Index];
			const rivlox::Vec3 Old{ Stored[0], Stored[1], Stored[2] };
			const bool bWasAwake = Stored[3] != 0.0;
			const bool bAwake = Body.awake != 0;
			Stored[0] = Body.velocity.x;
			Stored[1] = Body.velocity.y;
			Stored[2] = Body.velocity.z;
			Stored[3] = bAwake ? 1.0 : 0.0;
			if (!bCompare)
			{
				continue;
			}

			const FBodySample Sample = SampleOf(Body);
			const double Mass = Sample.Mass > 0.0 ? Sample.Mass : DefaultBodyMass;
			if (bAwake || bWasAwake)
			{
				// Gravity alone changes the vertical velocity: an impact is what it does not explain.
				const double Dt = std::max(Out.ElapsedFrames, 1) * 0.05;
				const double Dvx = Body.velocity.x - Old.x;
				const double Dvy0 = Body.velocity.y - Old.y;
				const double Dvz = Body.velocity.z - Old.z;
				const double Dvy = std::min(std::fabs(Dvy0), std::fabs(Dvy0 - Dt * Gravity));
				const double Speed = std::sqrt(Dvy * Dvy + Dvx * Dvx + Dvz * Dvz) / Scale;
				if (Speed > ImpactSpeed)
				{
					FYelkAudioImpact& Impact = Out.Impacts.AddDefaulted_GetRef();
					Impact.Kind = BodyImpactSound;
					Impact.Frame = Out.Frame;
					Impact.Strength = static_cast<float>(Mass * Speed);
					Impact.Param = static_cast<int32>(Index);
					Impact.Position = BodyPositionUE(Body);
					Impact.Speed = static_cast<float>(Speed);
					Impact.Material = FindBodyMaterial(W, static_cast<int32>(Index));
				}
			}
			if (bAwake)
			{
				const double Horizontal = std::sqrt(Body.velocity.x * Body.velocity.x + Body.velocity.z * Body.velocity.z) / Scale;
				const double LowerExtent = Sample.LowerExtent > 0.0 ? Sample.LowerExtent : DefaultLowerExtent;
				if (Horizontal > RollSpeed && std::fabs(Body.velocity.y) / Scale < RollMaxVerticalSpeed &&
					Body.position.y - LowerExtent < RollMaxHeight)
				{
					FYelkAudioRoll& Roll = Out.Rolls.AddDefaulted_GetRef();
					Roll.Index = static_cast<int32>(Index);
					Roll.Material = FindBodyMaterial(W, static_cast<int32>(Index));
					Roll.Position = BodyPositionUE(Body);
					Roll.Speed = static_cast<float>(Horizontal);
					const float Volume = static_cast<float>(0.5 * std::sqrt(0.025 * Mass));
					Roll.Volume = std::max(std::min(Volume, 0.8f), 0.1f);
				}
			}
		}
	}
	else
	{
		H.AudioBodies.clear();
	}

	H.AudioWorld = H.WorldGeneration;
	H.AudioEventMark = EventCounter;
	H.AudioFrameMark = Out.Frame;
	return true;
}
