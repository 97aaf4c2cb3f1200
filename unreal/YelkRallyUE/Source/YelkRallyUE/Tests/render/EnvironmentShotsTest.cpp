// The same race of VELKA at noon, at dusk, at night, in rain and in snow,
// as the headless game plays it (the game mode's race level, the autopilot
// driving), looked at through the engine's screenshot request and checked by
// what a person sees: night darker than dusk darker than noon, the head
// lights lighting the road ahead, rain veiling the distance with streaks
// over the scene, snow with white flakes and greyer ground.
#include "RenderFixture.h"
#include "../Common/YelkProcessReset.h"
#include "Common/YelkFlowState.h"

#include "Components/SpotLightComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Camera/YelkCameraRig.h"
#include "Engine/PostProcessVolume.h"
#include "Environment/YelkEnvironment.h"
#include "Environment/YelkWeather.h"
#include "Materials/Material.h"
#include "Materials/MaterialParameterCollection.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"
#include "Math/Matrix.h"
#include "Misc/CommandLine.h"
#include "Pawn/YelkCarPawn.h"
#include "ProceduralMeshComponent.h"
#include "YelkSimulation.h"
#include "Game/YelkGameMode.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "UnrealClient.h"
#include "YelkStandinContent.h"
#include "YelkStandinEnvironmentContent.h"

#include <cmath>
#include <string>
#include <vector>

using namespace RenderTest;

namespace
{
	constexpr int32 Width = 640;
	constexpr int32 Height = 360;

	double Luminance(const FColor& C) { return 0.2126 * C.R + 0.7152 * C.G + 0.0722 * C.B; }

	double MeanLuminance(const FYelkStandinImage& Image, int32 Y0 = 0, int32 Y1 = Height)
	{
		double Sum = 0.0;
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				Sum += Luminance(Image.At(X, Y));
			}
		}
		return Sum / (double(Image.Width) * (Y1 - Y0));
	}

	// The mean colour of rows Y0 .. Y1 - 1, as red, green and blue.
	FVector MeanColour(const FYelkStandinImage& Image, int32 Y0, int32 Y1)
	{
		FVector Sum = FVector::ZeroVector;
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				const FColor& C = Image.At(X, Y);
				Sum += FVector(C.R, C.G, C.B);
			}
		}
		return Sum / (double(Image.Width) * (Y1 - Y0));
	}

	// The mean colour of the rectangle X0 .. X1 - 1, Y0 .. Y1 - 1.
	FVector MeanColourIn(const FYelkStandinImage& Image, int32 X0, int32 Y0, int32 X1, int32 Y1)
	{
		FVector Sum = FVector::ZeroVector;
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			for (int32 X = X0; X < X1; ++X)
			{
				const FColor& C = Image.At(X, Y);
				Sum += FVector(C.R, C.G, C.B);
			}
		}
		return Sum / (double(X1 - X0) * (Y1 - Y0));
	}

	double MeanAround(const FYelkStandinImage& Image, const FVector2D& At, int32 Half = 4)
	{
		double Sum = 0.0;
		int32 Count = 0;
		for (int32 Y = int32(At.Y) - Half; Y <= int32(At.Y) + Half; ++Y)
		{
			for (int32 X = int32(At.X) - Half; X <= int32(At.X) + Half; ++X)
			{
				if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
				{
					Sum += Luminance(Image.At(X, Y));
					++Count;
				}
			}
		}
		return Count ? Sum / Count : 0.0;
	}

	// Thin bright lines: pixels lighter than both neighbours two columns away.
	int32 ThinBrightPixels(const FYelkStandinImage& Image)
	{
		int32 Count = 0;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 2; X + 2 < Image.Width; ++X)
			{
				const double Here = Luminance(Image.At(X, Y));
				Count += Here > Luminance(Image.At(X - 2, Y)) + 6.0 && Here > Luminance(Image.At(X + 2, Y)) + 6.0 ? 1 : 0;
			}
		}
		return Count;
	}

	// Small light, colourless spots: lighter than the pixels four away on
	// every side.
	int32 BrightSpots(const FYelkStandinImage& Image)
	{
		int32 Count = 0;
		for (int32 Y = 4; Y + 4 < Image.Height; ++Y)
		{
			for (int32 X = 4; X + 4 < Image.Width; ++X)
			{
				const FColor& C = Image.At(X, Y);
				const double Here = Luminance(C);
				const bool bGrey = FMath::Max(C.R, FMath::Max(C.G, C.B)) - FMath::Min(C.R, FMath::Min(C.G, C.B)) < 30;
				Count += bGrey && Here > 150.0 && Here > Luminance(Image.At(X - 4, Y)) + 12.0 && Here > Luminance(Image.At(X + 4, Y)) + 12.0 &&
								 Here > Luminance(Image.At(X, Y - 4)) + 12.0 && Here > Luminance(Image.At(X, Y + 4)) + 12.0
							 ? 1
							 : 0;
			}
		}
		return Count;
	}

	// Mean chroma (max minus min channel) over the lower picture, the ground.
	double GroundChroma(const FYelkStandinImage& Image)
	{
		double Sum = 0.0;
		int32 Count = 0;
		for (int32 Y = Image.Height * 2 / 3; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				const FColor& C = Image.At(X, Y);
				Sum += FMath::Max(C.R, FMath::Max(C.G, C.B)) - FMath::Min(C.R, FMath::Min(C.G, C.B));
				++Count;
			}
		}
		return Sum / Count;
	}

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

	class EnvironmentShots : public RenderTestBase
	{
	protected:
		void TearDown() override
		{
			Loop.Shutdown();
			RenderTestBase::TearDown();
		}

		// Boots the race as yelk_game does with the switches, drives a second
		// and takes the screenshot.
		FYelkStandinImage Shoot(const FString& Name, const TCHAR* Switches)
		{
			// A new run: the once-per-run switches apply again.
			YelkResetProcessForTests();
			FCommandLine::Set(*(FString(TEXT("YelkTrack=VELKA YelkDrive ")) + Switches));
			// The level starts as the race the menu started, as in the game.
			GYelkRaceMode = true;
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
			YelkRegisterStandinWeatherMaterials();
			YelkRegisterStandinEnvironmentMaterials();
			FYelkStandinImage Image;
			EXPECT_TRUE(Loop.Boot(TEXT("Race")));
			if (Loop.GetWorld() == nullptr)
			{
				return Image;
			}
			GEngine->GameViewport->SetStandinViewportSize(FVector2D(Width, Height));
			for (int32 Frame = 0; Frame < 60; ++Frame)
			{
				Loop.Tick(1.0f / 60.0f);
			}
			FScreenshotRequest::RequestScreenshot(*(TEXT("yelk_env_") + Name + TEXT(".png")), false, false);
			Loop.Tick(1.0f / 60.0f);
			const FYelkScreenshot* Shot = FScreenshotRequest::GetLastStandinScreenshot();
			EXPECT_TRUE(Shot != nullptr && Shot->bWritten);
			if (Shot != nullptr && YelkReadStandinPng(Shot->WrittenPath, Image))
			{
				YelkWriteStandinPng(OutputPath(TEXT("env_") + Name + TEXT(".png")), Image);
				RecordHash(TEXT("env_") + Name, YelkHashStandinImage(Image));
			}
			return Image;
		}

		AYelkEnvironment* Environment() const
		{
			for (AActor* Actor : Loop.GetWorld()->GetActors())
			{
				if (AYelkEnvironment* Found = Cast<AYelkEnvironment>(Actor))
				{
					return Found;
				}
			}
			return nullptr;
		}

		void Restart()
		{
			Loop.Shutdown();
			RenderTestBase::TearDown();
			RenderTestBase::SetUp();
		}

		FYelkStandinLoop Loop;
	};
}

TEST_F(EnvironmentShots, NightIsDarkerThanDuskDarkerThanNoonAndTheHeadLightsLightTheRoadAhead)
{
	const FYelkStandinImage Noon = Shoot(TEXT("noon"), TEXT("YelkTime=noon"));
	ASSERT_EQ(Noon.Width, Width);
	EXPECT_EQ(Environment()->NightFactor, 0.0f);
	Restart();
	const FYelkStandinImage Dusk = Shoot(TEXT("dusk"), TEXT("YelkTime=sunset"));
	ASSERT_EQ(Dusk.Width, Width);
	Restart();
	const FYelkStandinImage Night = Shoot(TEXT("night"), TEXT("YelkTime=night"));
	ASSERT_EQ(Night.Width, Width);
	const double NoonMean = MeanLuminance(Noon);
	const double DuskMean = MeanLuminance(Dusk);
	const double NightMean = MeanLuminance(Night);
	EXPECT_LT(NightMean, 0.5 * NoonMean) << NightMean << " " << NoonMean;
	EXPECT_GT(DuskMean, NightMean);
	EXPECT_LT(DuskMean, NoonMean);

	// The head lights burn at night: a road spot in their cone is brighter
	// than with them off, a spot behind the car is not.
	AYelkEnvironment* Env = Environment();
	ASSERT_NE(Env, nullptr);
	ASSERT_EQ(Env->HeadLights.Num(), 2);
	USpotLightComponent* Left = Env->HeadLights[0];
	ASSERT_TRUE(Left->IsVisible());
	FYelkStandinView View;
	ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), Width, Height, View));
	FYelkStandinImage Lit;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Lit));
	const FVector Lamps = (Env->HeadLights[0]->GetComponentLocation() + Env->HeadLights[1]->GetComponentLocation()) * 0.5;
	FVector Ahead = Left->GetForwardVector();
	Ahead.Z = 0.0;
	Ahead = Ahead.GetSafeNormal();
	const double RoadZ = Lamps.Z - 60.0;
	const FVector InCone(Lamps.X + Ahead.X * 900.0, Lamps.Y + Ahead.Y * 900.0, RoadZ);
	const FVector Behind(Lamps.X - Ahead.X * 700.0, Lamps.Y - Ahead.Y * 700.0, RoadZ);
	const FVector2D InConeAt = Project(View, InCone);
	const FVector2D BehindAt = Project(View, Behind);
	ASSERT_TRUE(InConeAt.X > 8 && InConeAt.X < Width - 8 && InConeAt.Y > 8 && InConeAt.Y < Height - 8) << InConeAt.X << " " << InConeAt.Y;
	for (USpotLightComponent* Head : Env->HeadLights)
	{
		Head->SetVisibility(false);
	}
	FYelkStandinImage Dark;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Dark));
	EXPECT_GT(MeanAround(Lit, InConeAt), MeanAround(Dark, InConeAt) + 20.0);
	EXPECT_GT(MeanAround(Lit, InConeAt), MeanAround(Lit, BehindAt) + 15.0) << "the road ahead in the cone against the road behind";
	EXPECT_LT(FMath::Abs(MeanAround(Lit, BehindAt) - MeanAround(Dark, BehindAt)) * 4.0, MeanAround(Lit, InConeAt) - MeanAround(Dark, InConeAt))
		<< "behind the car they add next to nothing";
}

TEST_F(EnvironmentShots, RainVeilsTheDistanceAndDrawsStreaksSnowDrawsFlakesAndGreysTheGround)
{
	const FYelkStandinImage Noon = Shoot(TEXT("clear"), TEXT("YelkTime=noon"));
	ASSERT_EQ(Noon.Width, Width);
	Restart();
	const FYelkStandinImage Rain = Shoot(TEXT("rain"), TEXT("YelkTime=noon YelkRain=100"));
	ASSERT_EQ(Rain.Width, Width);
	Restart();
	const FYelkStandinImage Snow = Shoot(TEXT("snow"), TEXT("YelkTime=noon YelkSnow=100"));
	ASSERT_EQ(Snow.Width, Width);

	// The far ground loses contrast against the sky in rain (denser fog, a
	// greyer picture): the distance between the mean colours of a band of
	// sky above the horizon and a band of far ground below it. Mean colours
	// of whole bands, so the few streak pixels crossing them hardly count.
	const auto HorizonContrast = [](const FYelkStandinImage& Image) {
		const FVector Sky = MeanColour(Image, 140, 160);
		const FVector Ground = MeanColour(Image, 176, 190);
		return (Sky - Ground).Size();
	};
	EXPECT_LT(HorizonContrast(Rain), 0.9 * HorizonContrast(Noon)) << HorizonContrast(Rain) << " " << HorizonContrast(Noon);
	// Streaks over the scene.
	const int32 ClearLines = ThinBrightPixels(Noon);
	const int32 RainLines = ThinBrightPixels(Rain);
	EXPECT_GT(RainLines, 200);
	EXPECT_GT(RainLines, 3 * ClearLines + 100) << ClearLines << " " << RainLines;
	// White flakes in snow, and a greyer ground (the tint and saturation).
	EXPECT_GT(BrightSpots(Snow), BrightSpots(Noon) + 300);
	EXPECT_LT(GroundChroma(Snow), 0.92 * GroundChroma(Noon));
}

TEST_F(EnvironmentShots, TheTKeyCyclesTheKindsInARace)
{
	ASSERT_EQ(Shoot(TEXT("t_start"), TEXT("YelkTime=sunset")).Width, Width);
	AYelkEnvironment* Env = Environment();
	ASSERT_EQ(Env->TimeOfDay, EYelkTimeOfDay::Sunset);
	std::vector<std::string> Lines;
	const int32 Sink =
		FYelkLog::AddSink([&Lines](const TCHAR*, ELogVerbosity::Type, const FString& Message) { Lines.push_back(Message.ToUtf8()); });
	const EYelkTimeOfDay Expected[] = { EYelkTimeOfDay::Night, EYelkTimeOfDay::Sunrise, EYelkTimeOfDay::Noon };
	for (const EYelkTimeOfDay Kind : Expected)
	{
		FYelkStandinInput::TapKey(EKeys::T);
		Loop.Tick(1.0f / 60.0f);
		EXPECT_EQ(Env->TimeOfDay, Kind);
		// The tapped key is up again in the frame after.
		Loop.Tick(1.0f / 60.0f);
	}
	FYelkLog::RemoveSink(Sink);
	int32 Logged = 0;
	for (const std::string& Line : Lines)
	{
		Logged += Line.rfind("T: time of day ", 0) == 0 ? 1 : 0;
	}
	EXPECT_EQ(Logged, 3);
	// The night's head lights went out with the day.
	EXPECT_EQ(Env->NightFactor, 0.0f);
	for (USpotLightComponent* Head : Env->HeadLights)
	{
		EXPECT_FALSE(Head->IsVisible());
	}
}

TEST_F(EnvironmentShots, RainOnTheGlassOnlyInsideTheCarAndSwitchedOnlyOnAChange)
{
	// The packaged glass material and parameter collection, as stand-ins.
	YelkResetProcessForTests();
	UMaterial* Glass = NewObject<UMaterial>();
	UMaterialParameterCollection* Collection = NewObject<UMaterialParameterCollection>();
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Weather/M_YelkRainGlass.M_YelkRainGlass"), Glass);
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Weather/MPC_YelkWeather.MPC_YelkWeather"), Collection);
	FCommandLine::Set(TEXT("YelkTrack=VELKA YelkDrive YelkTime=noon YelkRain=60"));
	GYelkRaceMode = true;
	YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
	ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	AYelkWeather* Weather = nullptr;
	for (AActor* Actor : Loop.GetWorld()->GetActors())
	{
		Weather = Weather ? Weather : Cast<AYelkWeather>(Actor);
	}
	ASSERT_NE(Weather, nullptr);
	APawn* Pawn = Loop.GetWorld()->GetFirstPlayerController()->GetPawn();
	UYelkCameraRig* Rig = Pawn ? Pawn->FindComponentByClass<UYelkCameraRig>() : nullptr;
	ASSERT_NE(Rig, nullptr);
	Loop.Tick(1.0f / 60.0f);
	UMaterialParameterCollectionInstance* Instance = Loop.GetWorld()->GetParameterCollectionInstance(Collection);
	float Inside = -1.0f;
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("Inside"), Inside));
	EXPECT_EQ(Inside, Rig->GetMode() == 1 ? 1.0f : 0.0f);
	Rig->SetMode(2);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_TRUE(Weather->Post->Settings.WeightedBlendables.Array.IsEmpty()) << "not from the chase view";
	// In the car while it rains: one blendable, added once however long it rains.
	Rig->SetMode(1);
	for (int32 Frame = 0; Frame < 5; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	ASSERT_EQ(Weather->Post->Settings.WeightedBlendables.Array.Num(), 1);
	EXPECT_EQ(Weather->Post->Settings.WeightedBlendables.Array[0].Object, Glass);
	EXPECT_EQ(Weather->Post->Settings.WeightedBlendables.Array[0].Weight, 1.0f);
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("Inside"), Inside));
	EXPECT_EQ(Inside, 1.0f);
	// The speed of a driving car is smooth; a cut of the camera does not spike it.
	float Speed = -1.0f;
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("Speed"), Speed));
	EXPECT_GE(Speed, 0.0f);
	EXPECT_LT(Speed, 0.5f);
	Weather->PrevCameraLocation += FVector(0.0, 0.0, 1.0e6);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("Speed"), Speed));
	EXPECT_LT(Speed, 0.5f) << "a jump faster than 20000 units a second counts as standing still";
	// The rain stops: the glass clears.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Rain"))->Set(TEXT("0"), ECVF_SetByConsole);
	Loop.Tick(1.0f / 60.0f);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_TRUE(Weather->Post->Settings.WeightedBlendables.Array.IsEmpty());
}

TEST_F(EnvironmentShots, CarLightsSitAtTheFrontAndBackOfTheBodyAndASmallBodyGetsNone)
{
	ASSERT_EQ(Shoot(TEXT("lights"), TEXT("YelkTime=night")).Width, Width);
	AYelkEnvironment* Env = Environment();
	AYelkCarPawn* Car = Cast<AYelkCarPawn>(Loop.GetWorld()->GetFirstPlayerController()->GetPawn());
	ASSERT_NE(Car, nullptr);
	ASSERT_EQ(Env->LitPawn, Car);
	ASSERT_EQ(Env->HeadLights.Num(), 2);
	ASSERT_EQ(Env->TailLights.Num(), 2);
	// The front lies towards -Sign along the body's Y axis.
	const double Sign = Car->Sim->ModelForwardSign;
	for (int32 Side = 0; Side < 2; ++Side)
	{
		const FVector Head = Env->HeadLights[Side]->GetRelativeLocation();
		const FVector Tail = Env->TailLights[Side]->GetRelativeLocation();
		EXPECT_LT(Head.Y * Sign, 0.0);
		EXPECT_GT(Tail.Y * Sign, 0.0);
		EXPECT_GT(Head.Z, Tail.Z) << "head lights at three quarters of the height, tail lights under half";
		EXPECT_LE(FMath::Abs(Head.X), 55.0);
		EXPECT_EQ(Env->HeadLights[Side]->OuterConeAngle, 38.0f);
		EXPECT_TRUE(Env->HeadLights[Side]->IsVisible());
		EXPECT_EQ(Env->TailLights[Side]->Intensity, 0.45f);
	}
	EXPECT_LT(Env->HeadLights[0]->GetRelativeLocation().X, 0.0) << "left first";
	EXPECT_GT(Env->HeadLights[1]->GetRelativeLocation().X, 0.0);
	// A body shorter than 50 units each way gets no lights, and is retried.
	Env->HeadLights.Empty();
	Env->TailLights.Empty();
	Env->LitPawn = nullptr;
	Car->Body->ClearAllMeshSections();
	TArray<FVector> Small = { FVector(0, 0, 0), FVector(20, 40, 0), FVector(0, 40, 30) };
	Car->Body->CreateMeshSection_LinearColor(0, Small, { 0, 1, 2 }, {}, {}, {}, {}, false);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_EQ(Env->LitPawn, nullptr);
	EXPECT_TRUE(Env->HeadLights.IsEmpty());
}

TEST_F(EnvironmentShots, TheSkyDomeAndHorizonShowDuskWarmsTheSkyRainWetsTheRoadAndSnowWhitensTheGround)
{
	const FYelkStandinImage Noon = Shoot(TEXT("dome_noon"), TEXT("YelkTime=noon"));
	ASSERT_EQ(Noon.Width, Width);
	AYelkEnvironment* Env = Environment();
	ASSERT_NE(Env, nullptr);
	EXPECT_NE(Env->SkyMat, nullptr);
	EXPECT_NE(Env->HorizonMat, nullptr);
	Restart();
	const FYelkStandinImage Dusk = Shoot(TEXT("dome_dusk"), TEXT("YelkTime=sunset"));
	ASSERT_EQ(Dusk.Width, Width);
	Restart();
	const FYelkStandinImage Rain = Shoot(TEXT("dome_rain"), TEXT("YelkTime=noon YelkRain=100"));
	ASSERT_EQ(Rain.Width, Width);
	Restart();
	const FYelkStandinImage Snow = Shoot(TEXT("dome_snow"), TEXT("YelkTime=noon YelkSnow=100"));
	ASSERT_EQ(Snow.Width, Width);
	const auto Lum = [](const FVector& C) { return 0.2126 * C.X + 0.7152 * C.Y + 0.0722 * C.Z; };
	// Bands of the picture: the high sky, the low sky above the hills on the
	// left, the hills' band just over the horizon, the road below the car and
	// the grass on the right.
	const auto HighSky = [](const FYelkStandinImage& Image) { return MeanColourIn(Image, 0, 10, Width, 60); };
	const auto LowSky = [](const FYelkStandinImage& Image) { return MeanColourIn(Image, 0, 120, 160, 140); };
	const auto Hills = [](const FYelkStandinImage& Image) { return MeanColourIn(Image, 0, 150, Width, 166); };
	const auto Road = [](const FYelkStandinImage& Image) { return MeanColourIn(Image, 250, 300, 390, 350); };
	const auto Grass = [](const FYelkStandinImage& Image) { return MeanColourIn(Image, 560, 200, 640, 260); };

	// The horizon's hills stand darker and greener than the sky over them
	// (a bare sky grows lighter and bluer towards the horizon).
	EXPECT_LT(Lum(Hills(Noon)), 0.9 * Lum(LowSky(Noon))) << Lum(Hills(Noon)) << " " << Lum(LowSky(Noon));
	EXPECT_LT(Hills(Noon).Z, LowSky(Noon).Z - 40.0);
	// Dusk: a warm sky low down where noon's is blue, and a less blue sky above.
	EXPECT_LT(LowSky(Noon).X, LowSky(Noon).Z);
	EXPECT_GT(LowSky(Dusk).X - LowSky(Dusk).Z, LowSky(Noon).X - LowSky(Noon).Z + 40.0) << LowSky(Dusk).X << " " << LowSky(Dusk).Z;
	EXPECT_GT(HighSky(Dusk).X / HighSky(Dusk).Z, HighSky(Noon).X / HighSky(Noon).Z + 0.15);
	// Rain wets the road: darker against the grass beside it than in the dry
	// (the whole picture greys in rain, so the road is weighed against the grass).
	const double DryRoad = Lum(Road(Noon)) / Lum(Grass(Noon));
	const double WetRoad = Lum(Road(Rain)) / Lum(Grass(Rain));
	EXPECT_LT(WetRoad, 0.9 * DryRoad) << WetRoad << " " << DryRoad;
	// Snow whitens the ground: light and colourless where noon's is green.
	const FVector Green = Grass(Noon);
	const FVector White = Grass(Snow);
	EXPECT_GT(FMath::Min(White.X, FMath::Min(White.Y, White.Z)), FMath::Min(Green.X, FMath::Min(Green.Y, Green.Z)) + 50.0);
	EXPECT_LT(FMath::Max(White.X, FMath::Max(White.Y, White.Z)) - FMath::Min(White.X, FMath::Min(White.Y, White.Z)), 20.0);
}
