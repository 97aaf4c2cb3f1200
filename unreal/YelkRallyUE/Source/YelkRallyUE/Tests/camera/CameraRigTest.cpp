// The camera rig's numbers: the field of view, mode 4's viewpoint
// hysteresis, the angle wrap and the mode choice.
#include "../car/CarFixture.h"

#include "Misc/CommandLine.h"
#include "Camera/YelkCameraRig.h"

TEST(CameraRig, TheFieldOfViewFollowsTheAspectAndWidensWithSpeedInTheChase)
{
	struct FCase
	{
		double Aspect;
		int32 Mode;
		double Speed;
		double Degrees;
	};
	const FCase Cases[] = {
		{ 16.0 / 9.0, 2, 0.0, 97.83 },
		{ 16.0 / 9.0, 2, 1.0, 97.83 }, // only the chase widens
		{ 16.0 / 9.0, 5, 0.0, 97.83 },
		{ 16.0 / 9.0, 5, 1.0, 103.13 }, // 320 km/h or more, sustained
		{ 4.0 / 3.0, 3, 0.0, 81.41 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(UYelkCameraRig::FieldOfViewDegrees(Case.Aspect, Case.Mode, Case.Speed), Case.Degrees, 0.005)
			<< Case.Aspect << " mode " << Case.Mode << " speed " << Case.Speed;
	}
}

// Viewpoints on the x axis; the car at x. The current viewpoint holds until
// the nearest one's squared distance is below 0.45 of its own.
TEST(CameraRig, AViewpointHoldsUntilAnotherIsClearlyNearer)
{
	const TArray<FVector> Viewpoints = { FVector(0, 0, 500), FVector(1000, 0, 0), FVector(1000, 0, 900) };
	struct FCase
	{
		double CarX;
		int32 Current;
		int32 Expected;
	};
	// Distances d0 = x and d1 = 1000 - x: d1² = 0.45 d0² at x ≈ 598.6.
	const FCase Cases[] = {
		{ 590.0, 0, 0 },  // d1²/d0² = 0.483: kept
		{ 605.0, 0, 1 },  // 0.424: switched
		{ 100.0, 1, 0 },
		{ 590.0, -1, 1 }, // no valid current: the nearest, the first of equals
		{ 590.0, 7, 1 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UYelkCameraRig::ChooseViewpoint(Viewpoints, FVector(Case.CarX, 0, -300), Case.Current), Case.Expected)
			<< "car at " << Case.CarX << ", current " << Case.Current;
	}
	EXPECT_EQ(UYelkCameraRig::ChooseViewpoint(TArray<FVector>(), FVector::ZeroVector, 0), -1);
}

TEST(CameraRig, WrapsAnglesByWholeTurns)
{
	EXPECT_DOUBLE_EQ(UYelkCameraRig::WrapAngle(1.0), 1.0);
	EXPECT_NEAR(UYelkCameraRig::WrapAngle(4.0), 4.0 - 6.2831854820251465, 1e-15);
	EXPECT_NEAR(UYelkCameraRig::WrapAngle(-10.0), -10.0 + 2 * 6.2831854820251465, 1e-15);
	EXPECT_DOUBLE_EQ(UYelkCameraRig::WrapAngle(3.1415927410125732), 3.1415927410125732);
}

TEST_F(CarTest, ModesAreClampedAndANewModeDropsZoomAndOffsets)
{
	UYelkCameraRig* Rig = NewObject<UYelkCameraRig>(Owner, TEXT("Camera"));
	EXPECT_EQ(Rig->GetMode(), 5);
	EXPECT_FLOAT_EQ(Rig->FieldOfView, 98.0f);
	Rig->Zoom = 2.0;
	Rig->YawOffset = 0.5;
	Rig->bTracking = true;
	Rig->ModeChangeTime = 3.0f;
	Rig->SetMode(5);
	EXPECT_EQ(Rig->Zoom, 2.0) << "the same mode keeps zoom and offsets";
	EXPECT_EQ(Rig->ModeChangeTime, 0.0f) << "but shows its name again";
	Rig->SetMode(12);
	EXPECT_EQ(Rig->GetMode(), 7);
	EXPECT_EQ(Rig->Zoom, 1.0);
	EXPECT_EQ(Rig->YawOffset, 0.0);
	EXPECT_FALSE(Rig->bTracking);
	EXPECT_FALSE(Rig->bFreeOffsetSet);
	Rig->SetMode(-3);
	EXPECT_EQ(Rig->GetMode(), 1);
	EXPECT_FALSE(Rig->CanFollowOpponent()) << "not on a car pawn";

	// The start switch takes 1..7 only.
	for (const auto& [Line, Mode] : { std::pair{ TEXT("YelkCam=3"), 3 }, std::pair{ TEXT("YelkCam=9"), 5 } })
	{
		FCommandLine::Set(Line);
		UYelkCameraRig* Started = NewObject<UYelkCameraRig>(Owner);
		Started->RegisterComponent();
		if (!Started->HasBegunPlay())
		{
			Started->BeginPlay();
		}
		EXPECT_EQ(Started->GetMode(), Mode) << FString(Line).ToUtf8();
	}
	FCommandLine::Set(TEXT(""));
}
