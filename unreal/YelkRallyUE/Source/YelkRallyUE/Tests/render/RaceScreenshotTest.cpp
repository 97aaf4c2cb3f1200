// A race seen as a person sees it: the track of VELKA with the environment's
// ground and sky under the game mode's default lighting, looked at from
// where a chase camera stands behind a car on the start line, and taken
// through the engine's screenshot request into a PNG file; with a car on
// the road ahead, its paint sits in the middle of the picture.
#include "RenderFixture.h"

#include "Camera/CameraActor.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Math/Matrix.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "UnrealClient.h"
#include "Environment/YelkEnvironment.h"
#include "Track/YelkTrackActor.h"
#include "Track/YelkTrackLayout.h"

#include <chrono>

using namespace RenderTest;

namespace
{
	struct FChaseCamera
	{
		FVector Location;
		FRotator Rotation;
		FVector Target;  // the road ahead of the car
		FVector Way;     // along the road at the start
	};

	// Behind and above the start, looking along the road: the road's way at
	// the finish piece is the axis along which the layout finds road.
	FChaseCamera ChaseCameraAtStart(const FYelkTrackLayout& Layout)
	{
		const FVector Start = Layout.FinishLocation;
		const FVector Ways[4] = { FVector(1, 0, 0), FVector(-1, 0, 0), FVector(0, 1, 0), FVector(0, -1, 0) };
		FVector Best = Ways[0];
		int32 BestCover = -1;
		for (const FVector& Way : Ways)
		{
			int32 Cover = 0;
			for (int32 Step = 1; Step <= 20; ++Step)
			{
				const FVector P = Start + Way * (150.0 * Step);
				const int32 Column = int32(P.X * Layout.Resolution / Layout.WorldSize);
				const int32 Row = int32((Layout.WorldSize + P.Y) * Layout.Resolution / Layout.WorldSize);
				if (Column >= 0 && Row >= 0 && Column < Layout.Resolution && Row < Layout.Resolution)
				{
					Cover += Layout.Occupancy[Row * Layout.Resolution + Column];
				}
			}
			if (Cover > BestCover)
			{
				BestCover = Cover;
				Best = Way;
			}
		}
		FChaseCamera Camera;
		Camera.Way = Best;
		Camera.Target = Start + Best * 900.0;
		Camera.Location = Start - Best * 650.0 + FVector(0.0, 0.0, 320.0);
		Camera.Rotation = FRotationMatrix::MakeFromX(Camera.Target - Camera.Location).Rotator();
		return Camera;
	}

	// Where a world point lands in the picture of the view.
	FVector2D Project(const FYelkStandinView& View, const FVector& Point)
	{
		const FRotationMatrix Axes(View.Rotation);
		const FVector Eye = Point - View.Location;
		const double Forward = Eye | Axes.GetScaledAxis(EAxis::X);
		const double TanX = std::tan(FMath::DegreesToRadians(double(View.FOV)) * 0.5);
		const double TanY = TanX * View.Height / View.Width;
		const double NX = (Eye | Axes.GetScaledAxis(EAxis::Y)) / (Forward * TanX);
		const double NY = (Eye | Axes.GetScaledAxis(EAxis::Z)) / (Forward * TanY);
		return FVector2D((NX + 1.0) * 0.5 * View.Width, (1.0 - NY) * 0.5 * View.Height);
	}

	class RaceScreenshot : public RenderTestBase
	{
	protected:
		// StageCars: a YelkStageCars= value placing display cars, given the chase camera.
		void BootRace(int32 Width, int32 Height, FString (*StageCars)(const FChaseCamera&) = nullptr)
		{
			Layout = GetTrackLayout(TEXT("VELKA"));
			ASSERT_TRUE(Layout.IsValid());
			ASSERT_TRUE(Layout->bHasFinish);
			Chase = ChaseCameraAtStart(*Layout);
			if (StageCars != nullptr)
			{
				FCommandLine::Set(*(TEXT("YelkStageCars=") + StageCars(Chase)));
			}
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), nullptr, [](UWorld& World) {
				SpawnDefaultLighting(World);
				SpawnTrackAndEnvironment(World, TEXT("VELKA"));
			} });
			ASSERT_TRUE(Loop.Boot(TEXT("Race")));
			GEngine->GameViewport->SetStandinViewportSize(FVector2D(Width, Height));
			ACameraActor* Camera = Loop.GetWorld()->SpawnActor<ACameraActor>(Chase.Location, Chase.Rotation);
			Camera->GetCameraComponent()->SetFieldOfView(98.0f);
			Loop.GetWorld()->GetFirstPlayerController()->SetViewTarget(Camera);
		}

		FYelkStandinLoop Loop;
		TSharedPtr<const FYelkTrackLayout> Layout;
		FChaseCamera Chase;
	};
}

TEST_F(RaceScreenshot, ShowsTheRoadAheadTheGrassAroundAndTheSkyAbove)
{
	BootRace(1280, 720);
	// The engine's screenshot request, taken at the frame's end.
	FScreenshotRequest::RequestScreenshot(TEXT("yelk_race_velka.png"), false, false);
	Loop.Tick(0.05f);
	const FYelkScreenshot* Shot = FScreenshotRequest::GetLastStandinScreenshot();
	ASSERT_NE(Shot, nullptr);
	ASSERT_TRUE(Shot->bWritten) << Shot->Error.ToUtf8();
	EXPECT_EQ(Shot->WrittenPath, FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Screenshots/yelk_race_velka.png")));
	FYelkStandinImage Image;
	ASSERT_TRUE(YelkReadStandinPng(Shot->WrittenPath, Image));
	ASSERT_EQ(Image.Width, 1280);
	ASSERT_EQ(Image.Height, 720);
	YelkWriteStandinPng(OutputPath(TEXT("race_velka.png")), Image);

	// The sky fills the top of the picture.
	EXPECT_GT(Share(Image, 0, 0, 1280, 60, &IsSkyBlue), 0.95);
	// The road ahead is grey where the start line and the road beyond project.
	FYelkStandinView View;
	ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 1280, 720, View));
	// (The start line itself is chequered: the road is looked at before and beyond it.)
	for (const FVector& OnRoad : { Layout->FinishLocation - Chase.Way * 250.0, Layout->FinishLocation + Chase.Way * 450.0 })
	{
		const FVector2D At = Project(View, OnRoad);
		SCOPED_TRACE(testing::Message() << "road at pixel " << At.X << ", " << At.Y);
		ASSERT_TRUE(At.X > 20 && At.X < 1260 && At.Y > 20 && At.Y < 700);
		EXPECT_GT(Share(Image, int32(At.X) - 8, int32(At.Y) - 8, int32(At.X) + 8, int32(At.Y) + 8, &IsRoadGrey), 0.6);
	}
	// Grass beside the road up to the horizon, road in the lower half.
	EXPECT_GT(Share(Image, 0, 260, 1280, 460, &IsGrassGreen), 0.25);
	EXPECT_GT(Share(Image, 0, 360, 1280, 720, &IsRoadGrey), 0.3);
	RecordHash(TEXT("race_velka"), YelkHashStandinImage(Image));
}

// The SRNA's yellow, lit or in shade.
static bool IsCarYellow(const FColor& C)
{
	return C.R >= 110 && C.G >= C.R * 0.55 && C.G <= C.R * 0.9 && C.B <= C.R * 0.45;
}

TEST_F(RaceScreenshot, ShowsTheCarAheadInTheMiddleOfThePicture)
{
	// A display car on the road where the camera looks, facing along it
	// (the model faces engine -y at no yaw), in game units.
	BootRace(1280, 720, [](const FChaseCamera& Camera) {
		const FVector At = Camera.Target;
		const double Yaw = FMath::RadiansToDegrees(FMath::Atan2(Camera.Way.X, -Camera.Way.Y));
		return FString::Printf(TEXT("SRNA,0,-,%.3f,%.3f,%.3f,%.3f,0,0"), At.X / 5.0, At.Z / 5.0, -At.Y / 5.0, Yaw);
	});
	FCommandLine::Set(TEXT(""));
	FScreenshotRequest::RequestScreenshot(TEXT("yelk_race_car.png"), false, false);
	Loop.Tick(0.05f);
	const FYelkScreenshot* Shot = FScreenshotRequest::GetLastStandinScreenshot();
	ASSERT_NE(Shot, nullptr);
	ASSERT_TRUE(Shot->bWritten) << Shot->Error.ToUtf8();
	FYelkStandinImage Image;
	ASSERT_TRUE(YelkReadStandinPng(Shot->WrittenPath, Image));
	YelkWriteStandinPng(OutputPath(TEXT("race_velka_car.png")), Image);

	// The car's pixels: a car's worth of them, gathered about the middle.
	int32 Count = 0;
	double SumX = 0.0;
	double SumY = 0.0;
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		for (int32 X = 0; X < Image.Width; ++X)
		{
			if (IsCarYellow(Image.At(X, Y)))
			{
				++Count;
				SumX += X;
				SumY += Y;
			}
		}
	}
	ASSERT_GT(Count, 600);
	EXPECT_NEAR(SumX / Count, 640.0, 40.0);
	EXPECT_NEAR(SumY / Count, 360.0, 40.0);
	EXPECT_GT(Share(Image, 615, 325, 665, 370, &IsCarYellow), 0.2);
	RecordHash(TEXT("race_velka_car"), YelkHashStandinImage(Image));
}

TEST_F(RaceScreenshot, RendersTheSamePixelsEveryTimeAndAFrameInWellUnderASecond)
{
	BootRace(1280, 720);
	FYelkStandinView View;
	ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 1280, 720, View));
	FYelkStandinImage First;
	FYelkStandinImage Second;
	const auto Started = std::chrono::steady_clock::now();
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, First));
	const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Started).count();
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Second));
	EXPECT_EQ(YelkHashStandinImage(First), YelkHashStandinImage(Second));
	RecordProperty("render_seconds_1280x720", std::to_string(Seconds));
	std::printf("1280 x 720 frame of VELKA: %.3f s\n", Seconds);
#if defined(NDEBUG)
	EXPECT_LT(Seconds, 1.0);
#endif
}
