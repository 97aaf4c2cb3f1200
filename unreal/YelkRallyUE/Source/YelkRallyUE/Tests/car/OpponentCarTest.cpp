// The computer opponent's car in a race: ZUBR (dark red) against the
// opponent in SRNA, whose first paint is yellow, so that every yellow pixel
// of a picture is the opponent's. Its body and wheels are built from its own
// description, it stands at the interpolated opponent pose, its wheels roll
// with the opponent's speed and the front ones steer, and it is seen where
// its pose lands in the player's view.
#include "CarPictures.h"
#include "CarRace.h"

#include "Camera/YelkCameraRig.h"
#include "Car/YelkCarVisualComponent.h"
#include "Car/YelkOpponentCar.h"
#include "ProceduralMeshComponent.h"

namespace
{
	constexpr const TCHAR* RaceWithOpponent = TEXT("YelkCar=ZUBR YelkTrack=OKRUH YelkOpp=1 YelkOppCar=SRNA");

	// The interpolated opponent pose at the step fraction Alpha.
	FVector Between(const UYelkSimulation& Sim, double Alpha)
	{
		const FYelkCarPose& P = Sim.PreviousOpponentPose;
		const FYelkCarPose C = Sim.GetOpponentPose();
		return P.bValid ? P.Location + (C.Location - P.Location) * FMath::Clamp(Alpha, 0.0, 1.0) : C.Location;
	}

	// The wheel's steering angle: its axle's turn about the up axis, degrees.
	double SteerOf(const UProceduralMeshComponent& Wheel)
	{
		const FVector Axle = Wheel.GetRelativeRotation().Quaternion().RotateVector(FVector(1, 0, 0));
		return FMath::RadiansToDegrees(FMath::Atan2(Axle.Y, Axle.X));
	}

	// The wheel's rolling angle about its axle, degrees in (-180, 180].
	double SpinOf(const UProceduralMeshComponent& Wheel)
	{
		const FQuat Turn = Wheel.GetRelativeRotation().Quaternion();
		const FVector Axle = Turn.RotateVector(FVector(1, 0, 0));
		const FQuat Steer(FVector(0, 0, 1), FMath::Atan2(Axle.Y, Axle.X));
		const FVector Spoke = (Steer.Inverse() * Turn).RotateVector(FVector(0, 1, 0));
		return FMath::RadiansToDegrees(FMath::Atan2(Spoke.Z, Spoke.Y));
	}
}

TEST_F(PawnTest, TheOpponentsCarIsItsOwnBodyInItsFirstPaintOnFourWheels)
{
	AYelkCarPawn* Pawn = Boot(RaceWithOpponent);
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(Pawn->Sim->IsRunning()) << AutoLog();
	AYelkOpponentCar* Opp = Pawn->OppActor;
	ASSERT_NE(Opp, nullptr);
	EXPECT_EQ(Opp->GetRootComponent(), Opp->CarRoot);
	EXPECT_EQ(Opp->Body->GetAttachParent(), Opp->CarRoot);
	EXPECT_FALSE(Opp->PrimaryActorTick.bCanEverTick);
	EXPECT_EQ(Opp->Sim, Pawn->Sim);

	const UYelkCarVisualComponent* Visual = Opp->FindComponentByClass<UYelkCarVisualComponent>();
	ASSERT_NE(Visual, nullptr);
	EXPECT_EQ(Visual->GetName(), TEXT("OppVisual"));
	EXPECT_EQ(Visual->CarId, TEXT("SRNA"));
	EXPECT_EQ(Visual->PaintIndex, 0) << "not the player's paint choice";
	EXPECT_TRUE(Visual->bOpponent);
	EXPECT_EQ(Visual->BodyMesh, Opp->Body);
	EXPECT_GT(Opp->Body->GetNumSections(), 3);
	EXPECT_EQ(Pawn->Sim->OpponentForwardSign, 1) << "SRNA's description faces forward";

	ASSERT_EQ(Opp->WheelMeshes.Num(), 4);
	ASSERT_EQ(Opp->WheelStates.Num(), 4);
	int32 Fronts = 0;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_EQ(Opp->WheelMeshes[Index]->GetAttachParent(), Opp->CarRoot);
		EXPECT_DOUBLE_EQ(Opp->WheelStates[Index].Radius, 5.0) << "SRNA's wheel radius";
		Fronts += Opp->WheelStates[Index].bFront ? 1 : 0;
	}
	EXPECT_EQ(Fronts, 2);
}

TEST_F(PawnTest, TheOpponentsCarStandsAtTheInterpolatedPoseAndItsWheelsRollAndSteer)
{
	AYelkCarPawn* Pawn = Boot(RaceWithOpponent);
	ASSERT_NE(Pawn, nullptr);
	UYelkSimulation* Sim = Pawn->Sim;
	AYelkOpponentCar* Opp = Pawn->OppActor;
	ASSERT_NE(Opp, nullptr);
	ASSERT_EQ(Opp->WheelMeshes.Num(), 4);
	const int32 Front = Opp->WheelStates[0].bFront ? 0 : 1;
	const int32 Rear = 2;
	ASSERT_FALSE(Opp->WheelStates[Rear].bFront);

	double MaxSteer = 0.0;
	double Rolled = 0.0;
	double Driven = 0.0;
	FVector Last = Opp->CarRoot->GetComponentLocation();
	double LastSpin = SpinOf(*Opp->WheelMeshes[Rear]);
	for (int32 Frame = 0; Frame < 300; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
		ASSERT_FALSE(Opp->IsHidden());
		const FVector Expected = Between(*Sim, Sim->Accumulator * 20.0);
		// Exact but for the float step fraction's last bits, far out on the track.
		ASSERT_LT(FVector::Distance(Opp->CarRoot->GetComponentLocation(), Expected), 1e-4) << "frame " << Frame;
		const double Steer = FMath::Clamp(static_cast<double>(Sim->GetOpponentPose().SteerDeg), -40.0, 40.0);
		ASSERT_NEAR(SteerOf(*Opp->WheelMeshes[Front]), Steer, 1e-6) << "frame " << Frame;
		ASSERT_NEAR(SteerOf(*Opp->WheelMeshes[Rear]), 0.0, 1e-9);
		MaxSteer = FMath::Max(MaxSteer, FMath::Abs(Steer));
		const double Spin = SpinOf(*Opp->WheelMeshes[Rear]);
		double Step = Spin - LastSpin;
		Step += Step < -180.0 ? 360.0 : (Step > 180.0 ? -360.0 : 0.0);
		Rolled += FMath::Abs(Step);
		LastSpin = Spin;
		const FVector Location = Opp->CarRoot->GetComponentLocation();
		Driven += FVector::Distance(Location, Last);
		Last = Location;
	}
	EXPECT_GT(MaxSteer, 2.0) << "the opponent steered through OKRUH's first bends";
	// 5 game units of radius are 25 engine units; the roll follows the
	// opponent's speedometer, the travel the ground covered.
	ASSERT_GT(Driven, 1000.0);
	EXPECT_NEAR(FMath::DegreesToRadians(Rolled) * 25.0 / Driven, 1.0, 0.3);
}

TEST_F(PawnTest, TheOpponentsStepFractionIsClampedAndItsSteeringFollowsTheForwardSign)
{
	AYelkCarPawn* Pawn = Boot(RaceWithOpponent);
	ASSERT_NE(Pawn, nullptr);
	UYelkSimulation* Sim = Pawn->Sim;
	AYelkOpponentCar* Opp = Pawn->OppActor;
	ASSERT_NE(Opp, nullptr);
	// Until a step has been taken there is no previous pose: the current one whatever the fraction.
	ASSERT_FALSE(Sim->PreviousOpponentPose.bValid);
	Opp->UpdateFromSim(0.3f);
	EXPECT_LT(FVector::Distance(Opp->GetActorLocation(), Sim->GetOpponentPose().Location), 1e-9);

	for (int32 Frame = 0; Frame < 120; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	ASSERT_TRUE(Sim->PreviousOpponentPose.bValid);
	ASSERT_GT(FVector::Distance(Sim->PreviousOpponentPose.Location, Sim->GetOpponentPose().Location), 1.0);
	struct FCase
	{
		float Alpha;
		double Expected;
	};
	for (const FCase& Case : { FCase{ -2.0f, 0.0 }, FCase{ 0.0f, 0.0 }, FCase{ 0.25f, 0.25 }, FCase{ 1.0f, 1.0 }, FCase{ 7.0f, 1.0 } })
	{
		Opp->UpdateFromSim(Case.Alpha);
		EXPECT_LT(FVector::Distance(Opp->GetActorLocation(), Between(*Sim, Case.Expected)), 1e-9) << Case.Alpha;
	}

	// A car modelled facing backwards steers its front wheels the other way.
	const int32 Front = Opp->WheelStates[0].bFront ? 0 : 1;
	const double Steer = FMath::Clamp(static_cast<double>(Sim->GetOpponentPose().SteerDeg), -40.0, 40.0);
	Sim->OpponentForwardSign = -1;
	Opp->UpdateFromSim(1.0f);
	EXPECT_NEAR(SteerOf(*Opp->WheelMeshes[Front]), -Steer, 1e-6);
}

TEST_F(PawnTest, AnOpponentWheelWithoutRadiusRollsAsIfItWereATenthOfAUnit)
{
	AYelkCarPawn* Pawn = Boot(RaceWithOpponent);
	ASSERT_NE(Pawn, nullptr);
	AYelkOpponentCar* Opp = Pawn->OppActor;
	ASSERT_NE(Opp, nullptr);
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	FYelkOpponentInfo Info;
	ASSERT_TRUE(Pawn->Sim->GetOpponentInfo(Info));
	ASSERT_GT(Info.OppSpeedKmh, 1.0f);
	const double Seconds = Loop.GetWorld()->GetDeltaSeconds();
	struct FCase
	{
		double Radius, Rolls;
	};
	for (const FCase& Case : { FCase{ 0.0, 0.1 }, FCase{ -3.0, 0.1 }, FCase{ 0.05, 0.1 }, FCase{ 5.0, 5.0 } })
	{
		Opp->WheelStates[2].Radius = Case.Radius;
		Opp->WheelStates[2].SpinDeg = 0.0;
		Opp->UpdateFromSim(1.0f);
		const double Expected = FMath::Fmod(Info.OppSpeedKmh * 5.555555555555555 / Case.Rolls * Seconds * 57.29577791868205, 360.0);
		EXPECT_NEAR(Opp->WheelStates[2].SpinDeg, Expected, 1e-9) << Case.Radius;
	}
}

TEST_F(PawnTest, OnlyARaceWithAnOpponentBindsTheOpponentsCar)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkCar=ZUBR YelkTrack=OKRUH"));
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(Pawn->Sim->IsRunning());
	EXPECT_EQ(Pawn->OppActor, nullptr);
	AYelkOpponentCar* Opp = Loop.GetWorld()->SpawnActor<AYelkOpponentCar>(FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Opp, nullptr);
	for (UYelkSimulation* Sim : { static_cast<UYelkSimulation*>(nullptr), Pawn->Sim })
	{
		FString Error;
		EXPECT_FALSE(Opp->SetupFromSim(Sim, Error));
		EXPECT_EQ(Error, TEXT("závod bez soupeře"));
	}
	EXPECT_EQ(Opp->WheelMeshes.Num(), 0);
	EXPECT_EQ(Opp->FindComponentByClass<UYelkCarVisualComponent>(), nullptr);
}

TEST_F(PawnTest, TheOpponentsPaintIsSeenWhereItsPoseLandsInThePlayersView)
{
	AYelkCarPawn* Pawn = Boot(RaceWithOpponent);
	ASSERT_NE(Pawn, nullptr);
	AYelkOpponentCar* Opp = Pawn->OppActor;
	ASSERT_NE(Opp, nullptr);
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);
	Rig->SetFollowOpponent(true);
	for (int32 Frame = 0; Frame < 150; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	FYelkStandinView View;
	ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 640, 360, View));
	FVector2D Where;
	// The middle of the car: its root stands on the road, the body is about 19 units tall.
	const FVector Middle = Opp->CarRoot->GetComponentLocation() + Opp->CarRoot->GetUpVector() * 45.0;
	ASSERT_TRUE(CarRace::Project(View, Middle, Where));
	ASSERT_TRUE(Where.X > 0.0 && Where.X < 640.0 && Where.Y > 0.0 && Where.Y < 360.0) << Where.X << " " << Where.Y;

	FYelkStandinImage Shown;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Shown));
	const CarPictures::FFound Paint = CarPictures::Find(Shown, &CarPictures::IsCarYellow);
	EXPECT_GT(Paint.Count, 200);
	EXPECT_NEAR(Paint.CentreX * 640.0, Where.X, 640.0 * 0.06);
	EXPECT_NEAR(Paint.CentreY * 360.0, Where.Y, 360.0 * 0.08);

	// Hidden, none of that yellow is left: it was the opponent's paint.
	Opp->SetActorHiddenInGame(true);
	FYelkStandinImage Hidden;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Hidden));
	EXPECT_LT(CarPictures::Find(Hidden, &CarPictures::IsCarYellow).Count, Paint.Count / 20);
}
