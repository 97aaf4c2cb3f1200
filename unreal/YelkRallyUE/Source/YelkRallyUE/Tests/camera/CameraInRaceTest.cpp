// The camera rig in races on VELKA: every mode, chosen by its bound key,
// keeps the followed car inside the picture through the ramp, the jump and
// the landing, and through the opponent's figure of eight with its corners
// when the camera follows the opponent. Mode 1 sits in the car instead.
#include "../car/CarRace.h"

#include "Camera/YelkCameraRig.h"
#include "Car/YelkOpponentCar.h"
#include "Track/YelkTrackLayout.h"

using namespace CarRace;

namespace
{
	// The key bound to each mode by default; mode 7's key 7 is bound to nothing.
	const TCHAR* const ModeKeys[] = { TEXT("F1"), TEXT("F2"), TEXT("F3"), TEXT("F4"), TEXT("F5"), TEXT("F6"), TEXT("Seven") };

	struct FViewCheck
	{
		int32 Frames = 0;
		int32 Inside = 0;
		FString FirstMiss;
	};

	// The followed car's root in the player's view: inside the picture in
	// modes 2..7; in mode 1 the eye sits in the car looking along it.
	void CheckView(UWorld* World, const UYelkCameraRig& Rig, const USceneComponent& Car, int32 Sign, FViewCheck& Check)
	{
		FYelkStandinView View;
		ASSERT_TRUE(YelkMakePlayerView(World, 1280, 720, View));
		++Check.Frames;
		bool bInside = false;
		if (Rig.GetMode() == 1)
		{
			const FVector Forward = Car.GetComponentQuat().RotateVector(FVector(0, -Sign, 0));
			bInside = FVector::Distance(View.Location, Car.GetComponentLocation()) < 200.0 &&
				(View.Rotation.Vector() | Forward) > 0.999;
		}
		else
		{
			FVector2D Pixel;
			bInside = Project(View, Car.GetComponentLocation(), Pixel) && Pixel.X >= 0 && Pixel.X < 1280 && Pixel.Y >= 0 &&
				Pixel.Y < 720;
		}
		Check.Inside += bInside ? 1 : 0;
		if (!bInside && Check.FirstMiss.IsEmpty())
		{
			Check.FirstMiss = FString::Printf(TEXT("frame %d: camera at %s looking %s"), Check.Frames, *View.Location.ToString(),
				*View.Rotation.ToString());
		}
	}
}

TEST_F(PawnTest, EveryCameraModeKeepsTheCarInViewOverTheJump)
{
	const std::vector<uint8_t> Script = YelkLapScript::Read("YKREF_VELKA_SRNA.script");
	const int32 ScriptFrames = int32(Script.size());
	ASSERT_GT(ScriptFrames, 400);
	for (int32 Mode = 1; Mode <= 7; ++Mode)
	{
		SCOPED_TRACE(testing::Message() << "mode " << Mode);
		AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=VELKA YelkCar=SRNA YelkGear=manual YelkOpts=hz:200,tm:false"));
		ASSERT_NE(Pawn, nullptr);
		UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
		ASSERT_NE(Rig, nullptr);
		UYelkSimulation* Sim = Pawn->Sim;
		int32 EngineFrames = 0;
		Loop.OnFrameStart = [&](FYelkStandinLoop&) {
			YelkLapScript::HoldKeys(YelkLapScript::At(Script, Sim->GetFrame()));
			HoldKey(ModeKeys[Mode - 1], EngineFrames == 1);
		};
		FViewCheck Check;
		float HighestLift = 0.0f;
		const double StartZ = Pawn->CarRoot->GetComponentLocation().Z;
		while (Sim->GetFrame() < ScriptFrames && EngineFrames < 4000)
		{
			Loop.Tick(1.0f / 60.0f);
			++EngineFrames;
			if (EngineFrames > 3)
			{
				ASSERT_EQ(Rig->GetMode(), Mode);
				CheckView(Loop.GetWorld(), *Rig, *Pawn->CarRoot, Sim->ModelForwardSign, Check);
			}
			HighestLift = FMath::Max(HighestLift, float(Pawn->CarRoot->GetComponentLocation().Z - StartZ));
		}
		EXPECT_GT(HighestLift, 100.0f) << "the car went over the ramp";
		if (Mode == 4)
		{
			EXPECT_GE(Rig->ViewpointIndex, 0) << "VELKA has track-side viewpoints";
		}
		EXPECT_EQ(Check.Inside, Check.Frames) << Check.FirstMiss.ToUtf8();
		// In the car its own meshes are hidden from the view, elsewhere shown.
		EXPECT_EQ(Pawn->Body->bOwnerNoSee, Mode == 1);
		// A fresh stand-in for the next mode, as the fixture gives each test.
		Loop.Shutdown();
		YelkResetStandin();
		FYelkSettings::DestroyInstanceForTests();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
	}
}

TEST_F(PawnTest, FollowingTheOpponentEveryModeKeepsItInViewThroughTheCorners)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=VELKA YelkCar=SRNA YelkGear=manual YelkOpp=1 YelkOppCar=ZUBR -YelkFollowOpp ")
								  TEXT("YelkOpts=hz:200,tm:false,ai2m:false,cc:false,subai:false"));
	ASSERT_NE(Pawn, nullptr);
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);
	ASSERT_NE(Pawn->OppActor, nullptr);
	ASSERT_TRUE(Rig->CanFollowOpponent());
	UYelkSimulation* Sim = Pawn->Sim;

	// The next-mode key every 150 frames: each mode sees two stretches of
	// the figure of eight.
	int32 EngineFrames = 0;
	Loop.OnFrameStart = [&](FYelkStandinLoop&) { HoldKey(TEXT("C"), EngineFrames > 0 && EngineFrames % 450 == 0); };
	FViewCheck Checks[8];
	TSet<int32> ModesSeen;
	double Turned = 0.0; // the opponent's heading change, radians
	double LastHeading = 0.0;
	while (Sim->GetFrame() < 1450 && EngineFrames < 6000)
	{
		Loop.Tick(1.0f / 60.0f);
		++EngineFrames;
		ASSERT_TRUE(Rig->bFollowing);
		const USceneComponent* Opponent = Pawn->OppActor->GetRootComponent();
		const FVector Forward = Opponent->GetComponentQuat().RotateVector(FVector(0, -Sim->OpponentForwardSign, 0));
		const double Heading = FMath::Atan2(Forward.Y, Forward.X);
		Turned += EngineFrames > 1 ? FMath::Abs(UYelkCameraRig::WrapAngle(Heading - LastHeading)) : 0.0;
		LastHeading = Heading;
		if (EngineFrames % 450 > 3)
		{
			ModesSeen.Add(Rig->GetMode());
			CheckView(Loop.GetWorld(), *Rig, *Opponent, Sim->OpponentForwardSign, Checks[Rig->GetMode()]);
		}
	}
	EXPECT_GT(Turned, 2.0 * PI) << "the opponent drove its corners";
	EXPECT_EQ(ModesSeen.Num(), 7);
	for (int32 Mode = 1; Mode <= 7; ++Mode)
	{
		EXPECT_GT(Checks[Mode].Frames, 100) << "mode " << Mode;
		EXPECT_EQ(Checks[Mode].Inside, Checks[Mode].Frames) << "mode " << Mode << ": " << Checks[Mode].FirstMiss.ToUtf8();
	}
	// Mode 1 while following hides the opponent's car, not the player's.
	Rig->SetMode(1);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_TRUE(Rig->bOpponentHidden);
	EXPECT_FALSE(Pawn->Body->bOwnerNoSee);
}
