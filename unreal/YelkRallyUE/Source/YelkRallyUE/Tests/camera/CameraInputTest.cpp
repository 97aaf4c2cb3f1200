// The camera rig on a parked car at OKRUH: the bound keys choose the modes,
// the zoom and angle input act per mode (and not at all in the car's own
// view), and the smoothing restarts after a jump but leaves the trailing
// point of mode 2 still while the car stays near it.
#include "../car/CarRace.h"

#include "Camera/YelkCameraRig.h"

using namespace CarRace;

namespace
{
	class CameraInput : public PawnTest
	{
	protected:
		void SetUp() override
		{
			PawnTest::SetUp();
			Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
			ASSERT_NE(Pawn, nullptr);
			Rig = Cast<UYelkCameraRig>(Pawn->Camera);
			ASSERT_NE(Rig, nullptr);
			Frame();
		}

		void Frame() { Loop.Tick(1.0f / 60.0f); }
		// Down for one engine frame, then up: the actions see a press.
		void Tap(const TCHAR* Key)
		{
			FYelkStandinInput::PressKey(FKey(Key));
			Frame();
			FYelkStandinInput::ReleaseKey(FKey(Key));
			Frame();
		}

		AYelkCarPawn* Pawn = nullptr;
		UYelkCameraRig* Rig = nullptr;
	};
}

TEST_F(CameraInput, TheBoundKeysChooseTheModesAndTheNextModeWrapsRound)
{
	EXPECT_EQ(Rig->GetMode(), 5);
	// From the top of the box: ZUBR's 21 and SRNA's 19 less 6, at least 8, in engine units.
	EXPECT_EQ(Rig->CarHeight, 75.0);
	EXPECT_EQ(UYelkCameraRig::ReadCarHeight(TEXT("SRNA")), 65.0);
	EXPECT_EQ(UYelkCameraRig::ReadCarHeight(TEXT("NONE")), 75.0);
	EXPECT_EQ(UYelkCameraRig::ReadCarHeight(TEXT("../SRNA")), 75.0);
	Tap(TEXT("C"));
	EXPECT_EQ(Rig->GetMode(), 6);
	Tap(TEXT("Seven"));
	EXPECT_EQ(Rig->GetMode(), 7);
	Tap(TEXT("C"));
	EXPECT_EQ(Rig->GetMode(), 1);
	Tap(TEXT("F3"));
	EXPECT_EQ(Rig->GetMode(), 3);
	Tap(TEXT("T"));
	EXPECT_FALSE(Rig->bFollowOpponent) << "no opponent to follow";
	EXPECT_EQ(UYelkCameraRig::GetCameraModeName(0), FString());
}

TEST_F(CameraInput, ZoomAndAnglesActPerModeAndNotInTheCar)
{
	// In the car: pending input is dropped, held keys and the reset do nothing.
	Tap(TEXT("F1"));
	Rig->OrbitDistance = 500.0;
	Rig->PendingZoom = 1.0;
	Rig->PendingYaw = 0.3;
	FYelkStandinInput::PressKey(FKey(TEXT("Insert")));
	Frame();
	FYelkStandinInput::ReleaseKey(FKey(TEXT("Insert")));
	Tap(TEXT("BackSpace")); // CamReset
	EXPECT_EQ(Rig->Zoom, 1.0);
	EXPECT_EQ(Rig->YawOffset, 0.0);
	EXPECT_EQ(Rig->PendingZoom, 0.0);
	EXPECT_EQ(Rig->OrbitDistance, 500.0);

	// Mode 2: a wheel click zooms in by e^0.12, a pinch to twice the spread halves the zoom.
	Tap(TEXT("F2"));
	FYelkStandinInput::ScrollWheel(1);
	Frame();
	EXPECT_NEAR(Rig->Zoom, std::exp(-0.12), 1e-12);
	FYelkStandinInput::TouchDown(0, FVector2D(100, 100));
	FYelkStandinInput::TouchDown(1, FVector2D(200, 100));
	Frame();
	FYelkStandinInput::TouchMove(1, FVector2D(300, 100));
	Frame();
	EXPECT_NEAR(Rig->Zoom, std::exp(-0.12) / 2.0, 1e-9);
	FYelkStandinInput::TouchUp(0);
	FYelkStandinInput::TouchUp(1);
	Frame();

	// Mode 3: a right-button drag turns the orbit, the reset brings it back.
	Tap(TEXT("F3"));
	FYelkStandinInput::PressKey(FKey(TEXT("RightMouseButton")));
	FYelkStandinInput::MoveMouse(100.0f, 0.0f);
	Frame();
	FYelkStandinInput::ReleaseKey(FKey(TEXT("RightMouseButton")));
	EXPECT_NEAR(Rig->OrbitYaw, 464.0 + 100 * 0.01 * 162.9746571909178, 1e-9);
	Rig->OrbitPitch = 249.0;
	FYelkStandinInput::PressKey(FKey(TEXT("Home"))); // CamUp
	for (int32 Tick = 0; Tick < 30; ++Tick)
	{
		Frame();
	}
	FYelkStandinInput::ReleaseKey(FKey(TEXT("Home")));
	EXPECT_EQ(Rig->OrbitPitch, 250.0) << "the orbit's elevation stops at its bound";
	Tap(TEXT("BackSpace"));
	EXPECT_EQ(Rig->OrbitYaw, 464.0);
	EXPECT_EQ(Rig->OrbitPitch, 80.0);
	EXPECT_EQ(Rig->OrbitDistance, 210.0);
}

TEST_F(CameraInput, AJumpRestartsTheSmoothingAndTheTrailingPointWaitsNearTheCar)
{
	Tap(TEXT("F2"));
	Frame();
	ASSERT_TRUE(Rig->bTracking);
	const FVector Trail = Rig->TrailPoint;

	// The car circles within 2250 of the trailing point: it stays put.
	const FVector Start = Pawn->CarRoot->GetComponentLocation();
	for (int32 Step = 0; Step < 12; ++Step)
	{
		const double Angle = Step * PI / 6.0;
		Pawn->CarRoot->SetWorldLocation(FVector(Trail.X + 1500.0 * std::cos(Angle), Trail.Y + 1500.0 * std::sin(Angle), Start.Z));
		Rig->TickComponent(1.0f / 60.0f, LEVELTICK_All, nullptr);
		ASSERT_LT(FVector2D::Distance(FVector2D(Rig->TrailPoint.X, Rig->TrailPoint.Y), FVector2D(Trail.X, Trail.Y)), 1e-9);
	}

	// A jump of more than 7500 (a rewind, a reset) starts afresh behind the car.
	const FVector Far = Start + FVector(20000, 0, 0);
	Pawn->CarRoot->SetWorldLocation(Far);
	Rig->TickComponent(1.0f / 60.0f, LEVELTICK_All, nullptr);
	const double Heading = Rig->SmoothYaw;
	const FVector Expected = Far - FVector(std::cos(Heading), std::sin(Heading), 0.0) * 2250.0 + FVector(0, 0, 1350);
	EXPECT_LT(FVector::Distance(Rig->TrailPoint, Expected), 1e-6);
}
