// The contact, audio, physics and trailer views: their empty records, the
// classic model's answers, and the answers of the models the core does not
// run yet (chassis, trailer, rigid bodies), fed as those models leave the world.
#include "BridgeTestRoot.h"

#include "rivlox/json.hpp"

#include <memory>

using namespace BridgeTest;

namespace
{
	void StepFrames(UYelkSimulation& Sim, int32 Frames)
	{
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			Sim.StepFrame(Throttle());
		}
	}

	// A rigid world as its solver would leave it: one body resting, one moving.
	// The rigid world is switched off so that the frames stepped here leave
	// the bodies as the test sets them.
	void AddBodies(rivlox::World& W)
	{
		W.phys.dynOn = false;
		W.rigidBuilt = true;
		W.rigidActive = true;
		W.rigidWorld.scale = 20.0;
		W.rigidWorld.gravity = -196.0; // game units per s^2
		W.rigidWorld.bodies.resize(2);
		for (rivlox::RigidBody& Body : W.rigidWorld.bodies)
		{
			Body.awake = 1;
			Body.inverse_mass = 0.5;
			Body.bounding_radius = 1.0;
			Body.position = { 10, 2, 20 };
		}
	}
}

TEST(BridgeViews, WithoutARaceEveryViewIsItsResetRecord)
{
	FSim Sim;
	FYelkWheelContacts Contacts;
	Contacts.Frame = 5;
	EXPECT_FALSE(Sim->GetWheelContacts(Contacts));
	EXPECT_EQ(Contacts.Frame, 0);
	FYelkAudioState Audio;
	EXPECT_FALSE(Sim->GetAudioState(Audio));
	EXPECT_FALSE(Audio.bValid);
	FYelkPhysicsView View;
	EXPECT_FALSE(Sim->GetPhysicsView(View));
	FYelkTrailerState Trailer;
	Trailer.bValid = true;
	EXPECT_FALSE(Sim->GetTrailerState(Trailer));
	EXPECT_FALSE(Trailer.bValid);
	EXPECT_EQ(Trailer.Forward, FVector(1, 0, 0));
	EXPECT_EQ(Trailer.Up, FVector(0, 0, 1));
}

TEST(BridgeViews, ClassicCarContactsComeFromThePose)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	StepFrames(*Sim, 10);
	rivlox::World& W = WorldOf(*Sim);
	W.contactValid = false; // the classic car model leaves no probe set
	W.player.wheelSurface = { 2, 0, 5, 1, 0, 0, 0, 0 };
	FYelkWheelContacts Contacts;
	ASSERT_TRUE(Sim->GetWheelContacts(Contacts));
	EXPECT_EQ(Contacts.Frame, 10);
	const FYelkCarPose Pose = Sim->GetPose();
	ASSERT_EQ(Contacts.Wheels.Num(), Pose.Wheels.Num());
	ASSERT_EQ(Contacts.Wheels.Num(), 4);
	const bool Expected[] = { true, false, true, true };
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_EQ(Contacts.Wheels[Index].bContact, Expected[Index]) << Index;
		EXPECT_TRUE(Contacts.Wheels[Index].Point.Equals(Pose.Wheels[Index], 1e-9));
		EXPECT_TRUE(Contacts.Wheels[Index].Normal.Equals(Pose.Up.GetSafeNormal(), 1e-9));
	}

	// The probe set wins when it is there.
	W.contactValid = true;
	W.contactCount = 2;
	W.contactPoints[1] = { 64, 128, -192 };
	W.publishedContactFlags[1] = true;
	W.publishedContactNormals[1] = { 0, 2, 0 };
	ASSERT_TRUE(Sim->GetWheelContacts(Contacts));
	ASSERT_EQ(Contacts.Wheels.Num(), 2);
	EXPECT_EQ(Contacts.Wheels[1].Point, FVector(5, 15, 10));
	EXPECT_EQ(Contacts.Wheels[1].Normal, FVector(0, 0, 1));
	EXPECT_EQ(Contacts.Wheels[1].Surface, 0);

	// Impacts of the step; a direction only with flag 1, normalised.
	W.stepEvents = { { 2, 0.75, 3.0, 4.0, 1 }, { 1, 9.0, 0, 0, 0 }, { 2, 0.5, 1e-5, 0, 1 }, { 2, 0.25, 1, 1, 0 } };
	ASSERT_TRUE(Sim->GetWheelContacts(Contacts));
	ASSERT_EQ(Contacts.Events.Num(), 3);
	EXPECT_EQ(Contacts.Events[0].Value, 0.75f);
	EXPECT_TRUE(Contacts.Events[0].Direction.Equals(FVector(0.6, -0.8, 0), 1e-12));
	EXPECT_EQ(Contacts.Events[1].Direction, FVector(0, 0, 0)) << "too short to have a direction";
	EXPECT_EQ(Contacts.Events[2].Direction, FVector(0, 0, 0)) << "flag 0 has none";
}

TEST(BridgeViews, PhysicsViewWithAndWithoutTheChassisModel)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	StepFrames(*Sim, 5);
	rivlox::World& W = WorldOf(*Sim);
	W.contactValid = false;
	FYelkPhysicsView View;
	ASSERT_TRUE(Sim->GetPhysicsView(View));
	EXPECT_FALSE(View.bChassis6Dof);
	EXPECT_FALSE(View.bDetail);
	EXPECT_EQ(View.MassKg, 0.0);
	EXPECT_EQ(View.Wheels.Num(), 0) << "the classic model has no probe set";
	const auto& P = W.player.carPosition;
	EXPECT_TRUE(View.CgUE.Equals(FVector(P[0], -P[2], P[1]) * 0.078125, 1e-9));

	// As the chassis model leaves its summary and wheels.
	W.player.chassisActive = true;
	W.player.chassisPosition = { 640, 64, 0 };
	W.chassisDiagnostics.fill(0.0);
	W.chassisDiagnostics[0] = 1.0;
	W.chassisDiagnostics[3] = 1200;   // mass
	W.chassisDiagnostics[9] = 0.3;    // ride height
	W.chassisDiagnostics[16] = 2.5;   // longitudinal acceleration
	W.chassisDiagnostics[17] = -1.5;  // lateral acceleration
	W.chassisDiagnostics[19] = 4;     // bank
	W.chassisDiagnostics[20] = -2;    // pitch
	W.chassisDiagnostics[40] = 11000; // suspension forces
	W.chassisDiagnostics[41] = 11772; // weight
	W.chassisDiagnostics[50 + 14 + 0] = 1.0;
	W.chassisDiagnostics[50 + 14 + 1] = 3100;
	W.chassisDiagnostics[50 + 14 + 6] = 0.04;
	W.chassisDiagnostics[50 + 14 + 7] = -250;
	W.chassisDiagnostics[50 + 14 + 8] = 900;
	W.chassisDiagnostics[50 + 14 + 11] = 2943;
	W.contactValid = true;
	W.contactCount = 2;
	W.publishedContactFlags[1] = false; // the model's own contact wins with its summary
	ASSERT_TRUE(Sim->GetPhysicsView(View));
	EXPECT_TRUE(View.bChassis6Dof);
	EXPECT_TRUE(View.bDetail);
	EXPECT_EQ(View.CgUE, FVector(50, 0, 5));
	EXPECT_EQ(View.MassKg, 1200);
	EXPECT_EQ(View.CgHeightM, 0.3);
	EXPECT_EQ(View.Ax, 2.5);
	EXPECT_EQ(View.Ay, -1.5);
	EXPECT_EQ(View.RollDeg, 4);
	EXPECT_EQ(View.PitchDeg, -2);
	EXPECT_EQ(View.WeightN, 11772);
	EXPECT_EQ(View.DiagValue, 11000);
	ASSERT_EQ(View.Wheels.Num(), 2);
	EXPECT_FALSE(View.Wheels[0].bContact);
	EXPECT_TRUE(View.Wheels[1].bContact);
	EXPECT_EQ(View.Wheels[1].LoadN, 3100);
	EXPECT_EQ(View.Wheels[1].CompressionM, 0.04);
	EXPECT_EQ(View.Wheels[1].Fy, -250);
	EXPECT_EQ(View.Wheels[1].Fx, 900);
	EXPECT_EQ(View.Wheels[1].StaticN, 2943);

	// A stale summary: only the position and the probes.
	W.chassisDiagnostics[0] = 0.0;
	ASSERT_TRUE(Sim->GetPhysicsView(View));
	EXPECT_FALSE(View.bDetail);
	EXPECT_EQ(View.CgHeightM, 0.0);
	EXPECT_EQ(View.Wheels[1].LoadN, 0.0);
}

TEST(BridgeViews, TrailerStateOnlyWithAHitchedTrailer)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim, TEXT("OKRUH"), TEXT("ZUBR"), TEXT("{\"tm\":false,\"trl6\":true}"));
	StepFrames(*Sim, 3);
	FYelkTrailerState Trailer;
	EXPECT_FALSE(Sim->GetTrailerState(Trailer));
	EXPECT_FALSE(Sim->PreviousTrailer.bValid);

	// As the trailer model leaves it.
	rivlox::World& W = WorldOf(*Sim);
	rivlox::CarState& Car = W.player;
	Car.hasTrailer = true;
	W.trailerPoseValid = true;
	W.trailerPose = { rivlox::Vec3{ 1, 2, 3 }, rivlox::Vec3{ 0, 0, 2 }, rivlox::Vec3{ 0, 0, 0 } };
	Car.trailerLoad = { true, 350.0 };
	Car.trailerJointActive = true;
	Car.trailerAngle = 0.25;
	Car.trailerSlideState = 2;
	Car.trailerSliding = { true, false };
	Car.trailerSurfaceState = 1; // not current
	Car.trailerSurface = { 3, 4 };
	Car.trailerWheelLoadState = 2;
	Car.trailerWheelLoad = { 1500, 1400 };
	ASSERT_TRUE(Sim->GetTrailerState(Trailer));
	EXPECT_TRUE(Trailer.bValid);
	EXPECT_EQ(Trailer.CargoKg, 350.0);
	EXPECT_TRUE(Trailer.bSixDof);
	EXPECT_EQ(Trailer.Location, FVector(5, -15, 10));
	EXPECT_EQ(Trailer.Forward, FVector(0, -1, 0));
	EXPECT_EQ(Trailer.Up, FVector(0, 0, 1)) << "a zero axis falls back";
	EXPECT_EQ(Trailer.Yaw, 0.25f);
	EXPECT_TRUE(Trailer.bExtraA);
	EXPECT_FALSE(Trailer.bExtraB);
	EXPECT_EQ(Trailer.ExtraIntA, 0);
	EXPECT_EQ(Trailer.ExtraValueB, 1400.0f);

	// The step keeps it as the trailer before the step.
	Sim->StepFrame(Throttle());
	EXPECT_TRUE(Sim->PreviousTrailer.bValid);
	EXPECT_EQ(Sim->PreviousTrailer.CargoKg, 350.0);
}

TEST(BridgeViews, AudioStateContinuesFromCallToCall)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	FYelkAudioState Audio;
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_TRUE(Audio.bReset);
	EXPECT_EQ(Audio.ElapsedFrames, 0);
	EXPECT_EQ(Audio.Impacts.Num(), 0);

	Sim->StepFrame(Throttle());
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_FALSE(Audio.bReset);
	EXPECT_EQ(Audio.ElapsedFrames, 1);
	EXPECT_EQ(Audio.Wheels.Num(), 4);

	// Car events since the last call, each reported once.
	rivlox::World& W = WorldOf(*Sim);
	Sim->StepFrame(Throttle());
	W.eventHistory.clear();
	W.eventHistory.push_back({ W.eventFrame, 1, 0.8, 3.0, 4.0, 1 });
	W.eventHistory.push_back({ W.eventFrame, 5, 2.0, 0, 0, 0 });
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	ASSERT_EQ(Audio.Impacts.Num(), 2);
	EXPECT_EQ(Audio.Impacts[0].Kind, 0);
	EXPECT_EQ(Audio.Impacts[0].Frame, 2);
	EXPECT_EQ(Audio.Impacts[0].Direction, FVector(3, -4, 0)) << "not normalised";
	EXPECT_EQ(Audio.Impacts[1].Kind, 4);
	EXPECT_EQ(Audio.Impacts[1].Direction, FVector(0, 0, 0));
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_EQ(Audio.ElapsedFrames, 0);
	EXPECT_EQ(Audio.Impacts.Num(), 0);

	// A restart is a new world: the next call starts afresh.
	Sim->ResetRace();
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_TRUE(Audio.bReset);
	StepFrames(*Sim, 3);
	Sim->Rewind(2);
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_TRUE(Audio.bReset);
}

TEST(BridgeViews, DominantSurfaceIsTheIdUnderMostWheels)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	Sim->StepFrame(Throttle());
	struct FCase
	{
		std::array<double, 4> Surfaces;
		int32 Dominant;
		bool bAny;
	};
	const FCase Cases[] = {
		{ { 2, 2, 5, 5 }, 2, true },  // a tie keeps the lower id
		{ { 0, 0, 0, 9 }, 0, true },  // 9 counts as 7; 0 has three wheels
		{ { 0, 0, 0, 0 }, 0, false },
		{ { 3, 1, 3, 1 }, 1, true },
		{ { 4, 4, 4, 1 }, 4, true },
	};
	rivlox::World& W = WorldOf(*Sim);
	W.contactValid = false;
	for (const FCase& Case : Cases)
	{
		for (size_t Index = 0; Index < 4; ++Index)
		{
			W.player.wheelSurface[Index] = Case.Surfaces[Index];
		}
		FYelkAudioState Audio;
		ASSERT_TRUE(Sim->GetAudioState(Audio));
		EXPECT_EQ(Audio.DominantSurface, Case.Dominant);
		EXPECT_EQ(Audio.bAnySurface, Case.bAny);
		EXPECT_EQ(Audio.Wheels[3].bContact, Case.Surfaces[3] > 0);
	}
}

TEST(BridgeViews, RigidBodiesGiveImpactsRollsAndMaterials)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	rivlox::World& W = WorldOf(*Sim);
	FYelkAudioState Audio;
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_TRUE(Sim->Holder->AudioBodies.empty()) << "no rigid world: no body history";

	// As the rigid-body solver would leave its world; the scene names one
	// body's material.
	auto Scene = std::make_shared<rivlox::Json>(rivlox::parse_json("{\"objBodies\":[{\"surf\":\"wood\"},{}]}"));
	W.sceneJson = Scene;
	AddBodies(W);
	Sim->StepFrame(FYelkInput());
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_EQ(Sim->Holder->AudioBodies.size(), 8u) << "a new body list is only remembered";
	EXPECT_EQ(Audio.Impacts.Num(), 0);

	// Body 0 is stopped hard, body 1 rolls along the ground.
	rivlox::World& Now = WorldOf(*Sim);
	Now.rigidWorld.bodies[0].velocity = { 0, 0, 0 };
	Sim->Holder->AudioBodies[0] = 40.0; // it was moving at 2 m/s
	Now.rigidWorld.bodies[1].velocity = { 60, 0, 0 };
	Sim->Holder->AudioBodies[4] = 60.0;
	Sim->StepFrame(FYelkInput());
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	ASSERT_EQ(Audio.Impacts.Num(), 1);
	EXPECT_EQ(Audio.Impacts[0].Kind, 5);
	EXPECT_EQ(Audio.Impacts[0].Param, 0);
	EXPECT_FLOAT_EQ(Audio.Impacts[0].Speed, 2.0f);
	EXPECT_FLOAT_EQ(Audio.Impacts[0].Strength, 4.0f); // mass 2 x 2 m/s
	EXPECT_EQ(Audio.Impacts[0].Material.ToUtf8(), "wood");
	EXPECT_EQ(Audio.Impacts[0].Position, FVector(50, -100, 10));
	ASSERT_EQ(Audio.Rolls.Num(), 1);
	EXPECT_EQ(Audio.Rolls[0].Index, 1);
	EXPECT_EQ(Audio.Rolls[0].Material.ToUtf8(), "plastic") << "an entry without \"surf\"";
	EXPECT_FLOAT_EQ(Audio.Rolls[0].Speed, 3.0f);
	EXPECT_FLOAT_EQ(Audio.Rolls[0].Volume, 0.1118034f); // 0.5 sqrt(0.025 x 2)

	// A gap of more than ten frames starts the body history afresh.
	StepFrames(*Sim, 11);
	Now.rigidWorld.bodies[1].velocity = { 0, 0, 0 };
	ASSERT_TRUE(Sim->GetAudioState(Audio));
	EXPECT_EQ(Audio.ElapsedFrames, 11);
	EXPECT_EQ(Audio.Impacts.Num(), 0);
	EXPECT_EQ(Audio.Rolls.Num(), 0);
}
