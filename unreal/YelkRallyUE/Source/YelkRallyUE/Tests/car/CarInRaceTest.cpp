// The car visual in a race driven by key presses: the shown body follows the
// bridge's interpolated pose every engine frame, the wheels roll as far as
// the car travels and the front ones steer with the car, and the brake
// lights light under braking and go out at a standstill.
#include "CarRace.h"

#include "Materials/MaterialInstanceDynamic.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkCarVisualComponent.h"

using CarRace::HoldKey;

namespace
{
	// Angle of V in the plane of the axes A and B, degrees.
	double PlaneAngle(double A, double B)
	{
		return FMath::RadiansToDegrees(FMath::Atan2(B, A));
	}

	double Wrapped(double Degrees)
	{
		while (Degrees > 180.0)
		{
			Degrees -= 360.0;
		}
		while (Degrees <= -180.0)
		{
			Degrees += 360.0;
		}
		return Degrees;
	}

	float BrakeParameter(const UYelkCarVisualComponent& Visual)
	{
		float Brake = 0.0f;
		if (!Visual.TailMaterials.IsEmpty())
		{
			Visual.TailMaterials[0]->GetScalarParameterValue(TEXT("Brake"), Brake);
		}
		return Brake;
	}
}

TEST_F(PawnTest, TheCarVisualFollowsThePoseRollsSteersAndLightsItsBrakeLights)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Pawn, nullptr);
	UYelkSimulation* Sim = Pawn->Sim;
	ASSERT_TRUE(Sim->IsRunning());
	UYelkCarVisualComponent* Visual = Pawn->FindComponentByClass<UYelkCarVisualComponent>();
	ASSERT_NE(Visual, nullptr);
	EXPECT_EQ(Visual->BodyMesh, Pawn->Body);
	EXPECT_GT(Pawn->Body->GetNumSections(), 3) << "paint, glass, rubber, lights";
	ASSERT_EQ(Visual->TailMaterials.Num(), 1);
	ASSERT_EQ(Pawn->WheelMeshes.Num(), 4);
	const int32 Front = Pawn->WheelStates[0].bFront ? 0 : 1;
	const int32 Rear = 2;
	ASSERT_TRUE(Pawn->WheelStates[Front].bFront);
	ASSERT_FALSE(Pawn->WheelStates[Rear].bFront);

	// Throttle with a left and a right press, then the brake to a stop.
	constexpr int32 BrakeFrom = 90;
	constexpr int32 Frames = 170;
	Loop.OnFrameStart = [&](FYelkStandinLoop&) {
		const int32 Frame = Sim->GetFrame();
		HoldKey(TEXT("Up"), Frame < BrakeFrom);
		HoldKey(TEXT("Left"), Frame >= 30 && Frame < 45);
		HoldKey(TEXT("Right"), Frame >= 60 && Frame < 70);
		HoldKey(TEXT("Down"), Frame >= BrakeFrom);
	};

	double Travelled = 0.0;  // engine units
	double RolledDeg = 0.0;  // the rear wheel's roll, unwrapped
	double LastSpin = 0.0;
	FVector LastLocation = Pawn->Body->GetComponentLocation();
	float MaxBrakeWhileDriving = 0.0f;
	float MaxBrakeWhileBraking = 0.0f;
	int32 SteerChecks = 0;
	int32 EngineFrames = 0;
	while (Sim->GetFrame() < Frames && EngineFrames < 2000)
	{
		Loop.Tick(1.0f / 60.0f);
		++EngineFrames;

		// The body stands at the interpolated pose.
		const FYelkCarPose Previous = Sim->GetPreviousPose();
		const FYelkCarPose Current = Sim->GetPose();
		ASSERT_TRUE(Current.bValid);
		// Until a second step the current pose alone.
		const double Alpha = Previous.bValid ? FMath::Clamp(static_cast<double>(Sim->Accumulator * 20.0f), 0.0, 1.0) : 1.0;
		const FVector Expected = Previous.Location + (Current.Location - Previous.Location) * Alpha;
		ASSERT_LT(FVector::Distance(Pawn->Body->GetComponentLocation(), Expected), 1e-6) << "engine frame " << EngineFrames;
		ASSERT_LT(Pawn->Body->GetComponentQuat().AngularDistance((Previous.bValid ? FQuat::Slerp(Previous.Rotation, Current.Rotation, Alpha) : Current.Rotation)), 1e-6);

		// The rear wheel turns about its axle only; its roll adds up.
		const FQuat RearTurn = Pawn->WheelMeshes[Rear]->GetRelativeRotation().Quaternion();
		ASSERT_LT(FVector::Distance(RearTurn.RotateVector(FVector(1, 0, 0)), FVector(1, 0, 0)), 1e-9);
		const FVector Spoke = RearTurn.RotateVector(FVector(0, 1, 0));
		const double Spin = PlaneAngle(Spoke.Y, Spoke.Z);
		RolledDeg += FMath::Abs(Wrapped(Spin - LastSpin));
		LastSpin = Spin;
		const FVector Location = Pawn->Body->GetComponentLocation();
		Travelled += FVector::Distance(Location, LastLocation);
		LastLocation = Location;

		// The front wheel's axle turns by the steering angle.
		const FVector Axle = Pawn->WheelMeshes[Front]->GetRelativeRotation().Quaternion().RotateVector(FVector(1, 0, 0));
		const double Steer = FMath::Clamp(static_cast<double>(Current.SteerDeg), -40.0, 40.0) * Sim->ModelForwardSign;
		EXPECT_NEAR(PlaneAngle(Axle.X, Axle.Y), Steer, 1e-6);
		SteerChecks += FMath::Abs(Steer) > 2.0 ? 1 : 0;

		// The lamps stay dark while the car speeds up and light when it brakes.
		const int32 Frame = Sim->GetFrame();
		if (Frame > 5 && Frame < BrakeFrom)
		{
			MaxBrakeWhileDriving = FMath::Max(MaxBrakeWhileDriving, BrakeParameter(*Visual));
		}
		if (Frame >= BrakeFrom + 2 && Frame < BrakeFrom + 10)
		{
			MaxBrakeWhileBraking = FMath::Max(MaxBrakeWhileBraking, BrakeParameter(*Visual));
		}
	}
	EXPECT_GT(SteerChecks, 10) << "the front wheels were seen steered";
	EXPECT_EQ(MaxBrakeWhileDriving, 0.0f);
	EXPECT_EQ(MaxBrakeWhileBraking, 1.0f);

	// Rolled about as far as the car went along the arc of the rear wheel's
	// radius: the wheels follow the speedometer, which wheelspin and the
	// slide under braking set apart from the ground covered by up to a
	// quarter here; a wrong unit would be off by a factor of five or more.
	const double Radius = Pawn->WheelStates[Rear].Radius * 5.0;
	ASSERT_GT(Travelled, 1000.0);
	EXPECT_NEAR(FMath::DegreesToRadians(RolledDeg) * Radius / Travelled, 1.0, 0.3);

	// Stopped: the lamps go out within a second.
	ASSERT_LT(Sim->GetTelemetry().SpeedKmh, 1.0f) << "the car has stopped";
	for (int32 Tick = 0; Tick < 60; ++Tick)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	EXPECT_EQ(BrakeParameter(*Visual), 0.0f);
}

TEST_F(PawnTest, ALookSwitchThatWouldNameAFileElsewhereShowsNoCar)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkCarVisual=../ZUBR YelkQuit=100"));
	ASSERT_NE(Pawn, nullptr);
	EXPECT_TRUE(Pawn->Sim->IsRunning()) << "the race runs without a visible car";
	EXPECT_EQ(Pawn->FindComponentByClass<UYelkCarVisualComponent>(), nullptr);
	EXPECT_TRUE(Pawn->WheelMeshes.IsEmpty());
	EXPECT_NE(AutoLog().find("CHYBA model auta: chybí "), std::string::npos) << AutoLog();
}

TEST_F(PawnTest, RepaintingRebuildsTheBodyInTheVariantOrInItsMeshColours)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Pawn, nullptr);
	UYelkCarVisualComponent* Visual = Pawn->FindComponentByClass<UYelkCarVisualComponent>();
	ASSERT_NE(Visual, nullptr);
	// The paint sections' colours, as bytes the material reads.
	auto PaintColours = [&] {
		TSet<uint32> Colours;
		for (int32 Section = 0; Section < Pawn->Body->GetNumSections(); ++Section)
		{
			if (Visual->SectionClasses[Section] == 1)
			{
				for (const FProcMeshVertex& Vertex : Pawn->Body->GetProcMeshSection(Section)->ProcVertexBuffer)
				{
					Colours.Add(Vertex.Color.ToPackedARGB());
				}
			}
		}
		return Colours;
	};
	const TSet<uint32> Own = PaintColours();
	const int32 Revision = Visual->BodyRevision;

	// ZUBR's second paint is a dark blue.
	Visual->PaintIndex = 1;
	ASSERT_TRUE(Visual->ReapplyPaint());
	EXPECT_EQ(Visual->BodyRevision, Revision + 1);
	EXPECT_EQ(Visual->AppliedBrake, -1.0f) << "the lamps are written again";
	const uint32 Blue = FLinearColor(FColor(0x1F, 0x3B, 0x63)).ToFColor(false).ToPackedARGB();
	EXPECT_TRUE(PaintColours().Contains(Blue));
	EXPECT_FALSE(Own.Contains(Blue));

	// A variant the car lacks: the mesh's own colours.
	Visual->PaintIndex = 9;
	ASSERT_TRUE(Visual->ReapplyPaint());
	EXPECT_EQ(PaintColours().Num(), Own.Num());
	EXPECT_TRUE(PaintColours().Includes(Own));
}
