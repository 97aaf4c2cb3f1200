// The software renderer, by what a person would see: nearer faces hide
// farther ones, back faces are not drawn, lights brighten what they face,
// fog and sky, letterboxing, and who sees what.
#include "RenderTestActors.h"

#include "Camera/CameraActor.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/SkyLight.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Standin/StandinRenderer.h"

#include <cstdio>
#include <unistd.h>

namespace
{
	FYelkStandinView Ahead(int32 Width = 64, int32 Height = 64)
	{
		FYelkStandinView View;
		View.Width = Width;
		View.Height = Height;
		View.FOV = 90.0f;
		return View;
	}
}

TEST_F(StandinRenderTest, NearerFacesHideFartherOnesAndBackFacesAreNotDrawn)
{
	// Without lights, vertex colours are lit only by the sky light: here a
	// sky light of intensity 1 / 0.35 lights faces turned sideways by 0.75.
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	AMeshTestActor* Actor = SpawnMesh();
	AddQuad(*Actor->Mesh, 0, FVector(500, 0, 0), 2000, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	AddQuad(*Actor->Mesh, 1, FVector(300, 0, 0), 100, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	AddQuad(*Actor->Mesh, 2, FVector(200, 0, 0), 1000, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), false, true);
	const FYelkStandinImage Image = Render(World, Ahead());
	EXPECT_EQ(Centre(Image), FColor(255, 0, 0, 255)) << "the near red square; the green one faces away";
	EXPECT_EQ(Image.At(2, 2), FColor(0, 0, 255, 255)) << "the far blue wall around it";
	// Hidden section, hidden actor: gone.
	Actor->Mesh->SetMeshSectionVisible(1, false);
	EXPECT_EQ(Centre(Render(World, Ahead())), FColor(0, 0, 255, 255));
	Actor->SetActorHiddenInGame(true);
	EXPECT_EQ(Centre(Render(World, Ahead())), FColor(0, 0, 0, 255)) << "no sky atmosphere: black";
}

TEST_F(StandinRenderTest, LightsBrightenTheFacesTheyMeetInTheirChannels)
{
	AMeshTestActor* Actor = SpawnMesh();
	AddQuad(*Actor->Mesh, 0, FVector(500, 0, 0), 2000, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	EXPECT_EQ(Centre(Render(World, Ahead())), FColor(0, 0, 0, 255)) << "no light at all";
	// A sun shining along +X onto the face, 10 lux: the face's own colour.
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sun->GetComponent()->SetIntensity(10.0f);
	const FColor Lit = Centre(Render(World, Ahead()));
	EXPECT_NEAR(Lit.R, FLinearColor(128.0f / 255.0f, 0.0f, 0.0f).ToFColor(true).R, 1);
	EXPECT_EQ(Lit.R, Lit.B) << "a white light keeps grey grey";
	// A sun in another lighting channel, or turned away, leaves it dark.
	Sun->GetComponent()->SetLightingChannels(false, true, false);
	EXPECT_EQ(Centre(Render(World, Ahead())), FColor(0, 0, 0, 255));
	Sun->GetComponent()->SetLightingChannels(true, false, false);
	Sun->SetActorRotation(FRotator(0.0, 180.0, 0.0));
	EXPECT_EQ(Centre(Render(World, Ahead())), FColor(0, 0, 0, 255));
	Sun->Destroy();
	// A point light lights what lies within its radius; faces near it are
	// cut finer, so a patch inside a large face is lit even when the
	// face's corners lie beyond the radius.
	Actor->Mesh->ClearAllMeshSections();
	AddQuad(*Actor->Mesh, 0, FVector(500, 0, 0), 400, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	AActor* Lamp = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	UPointLightComponent* Point = NewObject<UPointLightComponent>(Lamp);
	Point->SetupAttachment(Lamp->GetRootComponent());
	Point->RegisterComponent();
	Point->SetWorldLocation(FVector(400, 0, 0));
	Point->SetIntensity(10.0f);
	Point->SetAttenuationRadius(600.0f);
	const uint8 Near = Centre(Render(World, Ahead())).R;
	EXPECT_GT(Near, 50);
	Point->SetAttenuationRadius(250.0f);
	const FYelkStandinImage Patch = Render(World, Ahead());
	EXPECT_GT(Centre(Patch).R, 0) << "the middle lies within the radius";
	EXPECT_LT(Patch.At(20, 20).R * 10, Centre(Patch).R) << "near a corner, beyond it, nearly dark";
	Point->SetAttenuationRadius(90.0f);
	EXPECT_EQ(Centre(Render(World, Ahead())).R, 0) << "the whole face beyond it";
	Point->SetAttenuationRadius(6000.0f);
	EXPECT_GT(Centre(Render(World, Ahead())).R, Near) << "less faded with a larger radius";
}

TEST_F(StandinRenderTest, FogVeilsDistantFacesAndTheSkyFillsTheRest)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(4.0f);
	World->SpawnActor<ASkyAtmosphere>(FVector::ZeroVector, FRotator::ZeroRotator);
	AMeshTestActor* Near = SpawnMesh();
	AddQuad(*Near->Mesh, 0, FVector(1000, 0, 0), 400, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	AMeshTestActor* Far = SpawnMesh();
	AddQuad(*Far->Mesh, 0, FVector(400000, 0, 0), 160000, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	Far->SetActorLocation(FVector(0, 300000, 0));
	FYelkStandinView View = Ahead(128, 64);
	View.FOV = 120.0f;
	const FYelkStandinImage Clear = Render(World, View);
	World->SpawnActor<AExponentialHeightFog>(FVector::ZeroVector, FRotator::ZeroRotator);
	const FYelkStandinImage Foggy = Render(World, View);
	// The near square keeps its red, the far one takes the fog's blue.
	EXPECT_EQ(Centre(Foggy).R, Centre(Clear).R);
	const FVector2D FarPixel(92, 32);
	const FColor FarClear = Clear.At(int32(FarPixel.X), int32(FarPixel.Y));
	const FColor FarFoggy = Foggy.At(int32(FarPixel.X), int32(FarPixel.Y));
	EXPECT_EQ(FarClear, FColor(255, 0, 0, 255));
	EXPECT_GT(FarFoggy.B, 100);
	EXPECT_LT(FarFoggy.R, 250);
	// The sky: bluer and darker towards the zenith.
	const FColor Top = Foggy.At(10, 0);
	const FColor Horizon = Foggy.At(10, 31);
	EXPECT_GT(Top.B, Top.R + 50);
	EXPECT_LT(Top.R, Horizon.R);
}

TEST_F(StandinRenderTest, AConstrainedAspectRatioDrawsBlackBars)
{
	World->SpawnActor<ASkyAtmosphere>(FVector::ZeroVector, FRotator::ZeroRotator);
	FYelkStandinView View = Ahead(200, 100);
	View.bConstrainAspectRatio = true;
	View.AspectRatio = 1.0f;
	const FYelkStandinImage Image = Render(World, View);
	EXPECT_EQ(Image.At(10, 50), FColor(0, 0, 0, 255));
	EXPECT_EQ(Image.At(189, 50), FColor(0, 0, 0, 255));
	EXPECT_GT(Image.At(100, 10).B, 100);
}

TEST_F(StandinRenderTest, TheMainViewAndSceneCapturesShowWhatTheyAreMeantTo)
{
	World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator)->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	AMeshTestActor* Shown = SpawnMesh();
	AddQuad(*Shown->Mesh, 0, FVector(500, 0, 0), 2000, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	AMeshTestActor* CaptureOnly = SpawnMesh();
	AddQuad(*CaptureOnly->Mesh, 0, FVector(300, 0, 0), 100, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	CaptureOnly->Mesh->SetVisibleInSceneCaptureOnly(true);
	EXPECT_EQ(Centre(Render(World, Ahead())), FColor(0, 0, 255, 255)) << "the capture-only square is not in the main view";

	ACameraActor* Holder = World->SpawnActor<ACameraActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	USceneCaptureComponent2D* Capture = NewObject<USceneCaptureComponent2D>(Holder);
	Capture->SetupAttachment(Holder->GetRootComponent());
	Capture->RegisterComponent();
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(Holder);
	Target->InitAutoFormat(32, 32);
	Capture->TextureTarget = Target;
	Capture->CaptureScene();
	EXPECT_EQ(Target->GetStandinPixels()[16 * 32 + 16], FColor(255, 0, 0, 255));
	// Only the listed primitive: the blue wall alone.
	Capture->PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList;
	Capture->ShowOnlyComponent(Shown->Mesh);
	Capture->CaptureScene();
	EXPECT_EQ(Target->GetStandinPixels()[16 * 32 + 16], FColor(0, 0, 255, 255));
	EXPECT_EQ(Capture->GetStandinCaptureCount(), 2);
	// A capture without sky lighting leaves the wall unlit.
	Capture->ShowFlags.SetSkyLighting(false);
	Capture->CaptureScene();
	EXPECT_EQ(Target->GetStandinPixels()[16 * 32 + 16], FColor(0, 0, 0, 255));
}

TEST_F(StandinRenderTest, PicturesRoundTripThroughPngFiles)
{
	FYelkStandinImage Image;
	Image.Width = 3;
	Image.Height = 2;
	Image.Pixels = { FColor(1, 2, 3), FColor(250, 0, 7), FColor(0, 0, 0), FColor(9, 99, 199), FColor(255, 255, 255), FColor(5, 6, 7) };
	const FString Path = FString(TEXT("/tmp")) / FString::Printf(TEXT("yelk_png_%d/sub/picture.png"), int32(::getpid()));
	FString Error;
	ASSERT_TRUE(YelkWriteStandinPng(Path, Image, &Error)) << Error.ToUtf8();
	FYelkStandinImage Back;
	ASSERT_TRUE(YelkReadStandinPng(Path, Back, &Error)) << Error.ToUtf8();
	EXPECT_EQ(Back.Width, 3);
	EXPECT_TRUE(Back.Pixels == Image.Pixels);
	EXPECT_EQ(YelkHashStandinImage(Back), YelkHashStandinImage(Image));
	EXPECT_FALSE(YelkReadStandinPng(Path + TEXT(".missing"), Back, &Error));
	EXPECT_FALSE(YelkWriteStandinPng(Path, FYelkStandinImage(), &Error));
	std::remove(Path.ToUtf8().c_str());
}

TEST_F(StandinRenderTest, DebugLinesShowOverSurfacesByTheirDepthGroup)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	AMeshTestActor* Wall = SpawnMesh();
	AddQuad(*Wall->Mesh, 0, FVector(500, 0, 0), 2000, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	ALineTestActor* Actor = World->SpawnActor<ALineTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	// A horizontal world line behind the wall, and a vertical foreground one
	// behind it too, crossing the view's centre; one line half behind the
	// camera is cut at the near plane.
	Actor->Lines->DrawLine(FVector(900, -300, 0), FVector(900, 300, 0), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f), SDPG_World);
	Actor->Lines->DrawLine(FVector(900, 0, -300), FVector(900, 0, 300), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), SDPG_Foreground);
	Actor->Lines->DrawLine(FVector(-500, 10, -10), FVector(400, 10, -10), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f), SDPG_World);
	const FYelkStandinImage Image = Render(World, Ahead());
	const int32 Mid = Image.Width / 2;
	EXPECT_EQ(Image.At(Mid, Image.Height / 2 - 10), FColor(0, 255, 0, 255)) << "the foreground line shows through the wall";
	EXPECT_EQ(Image.At(Mid - 10, Image.Height / 2), FColor(0, 0, 255, 255)) << "the world line stays behind it";
	int32 White = 0;
	for (const FColor& P : Image.Pixels)
	{
		White += P == FColor(255, 255, 255, 255) ? 1 : 0;
	}
	EXPECT_GT(White, 5) << "the line through the camera is drawn from the near plane on";
	// Lines in front of the wall show; hidden components and flushed ones do not.
	Actor->Lines->Flush();
	Actor->Lines->DrawLine(FVector(300, -300, 0), FVector(300, 300, 0), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f), SDPG_World);
	EXPECT_EQ(Render(World, Ahead()).At(Mid - 10, Image.Height / 2), FColor(255, 0, 0, 255));
	Actor->Lines->SetVisibility(false);
	EXPECT_EQ(Render(World, Ahead()).At(Mid - 10, Image.Height / 2), FColor(0, 0, 255, 255));
}

// A line's thickness is its width in pixels across its run (one pixel up
// to a thickness of 1), for lines running across and down alike.
TEST_F(StandinRenderTest, ThickLinesAreAsManyPixelsWideAsTheirThickness)
{
	ALineTestActor* Actor = World->SpawnActor<ALineTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	struct FCase
	{
		float Thickness;
		int32 Pixels;
	};
	for (const FCase& Case : { FCase{ 0.0f, 1 }, FCase{ 1.0f, 1 }, FCase{ 1.5f, 2 }, FCase{ 3.0f, 3 }, FCase{ 100.0f, 16 } })
	{
		SCOPED_TRACE(testing::Message() << "thickness " << Case.Thickness);
		Actor->Lines->Flush();
		Actor->Lines->DrawLine(FVector(900, -600, 300), FVector(900, 600, 300), FLinearColor::White, SDPG_World, Case.Thickness);
		Actor->Lines->DrawLine(FVector(900, 300, -600), FVector(900, 300, 600), FLinearColor::White, SDPG_World, Case.Thickness);
		const FYelkStandinImage Image = Render(World, Ahead());
		// Down through the across line left of the middle, and across the
		// down line below it: each is as wide as asked.
		int32 Down = 0;
		int32 Across = 0;
		for (int32 Y = 0; Y < Image.Height / 2; ++Y)
		{
			Down += Image.At(Image.Width / 4, Y) == FColor(255, 255, 255, 255) ? 1 : 0;
		}
		for (int32 X = Image.Width / 2; X < Image.Width; ++X)
		{
			Across += Image.At(X, Image.Height * 3 / 4) == FColor(255, 255, 255, 255) ? 1 : 0;
		}
		EXPECT_EQ(Down, Case.Pixels);
		EXPECT_EQ(Across, Case.Pixels);
	}
}

TEST_F(StandinRenderTest, ATriangleFillsThePixelCentresInsideItAndNoOthers)
{
	// A camera at the origin looking along +X with 90 degrees, 200 pixels
	// across: a point at a distance of 500 lands on the picture where the
	// test places it. Wide, flat, steep and sliver triangles, one running
	// off the picture, each drawn both ways round; every pixel whose centre
	// lies clearly inside (by 0.05 pixel) shows it, none clearly outside.
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	constexpr int32 Side = 200;
	auto OnScreen = [](double X, double Y) { return FVector(500.0, (X / (Side * 0.5) - 1.0) * 500.0, (1.0 - Y / (Side * 0.5)) * 500.0); };
	struct FCase
	{
		const char* Name;
		FVector2D Corners[3];
	} Cases[] = {
		{ "wide", { FVector2D(10.3, 20.7), FVector2D(190.2, 35.1), FVector2D(60.6, 180.4) } },
		{ "flat top", { FVector2D(5.5, 100.25), FVector2D(195.5, 100.25), FVector2D(100.1, 110.9) } },
		{ "steep sliver", { FVector2D(20.2, 10.1), FVector2D(40.7, 190.3), FVector2D(21.9, 195.0) } },
		{ "edges through pixel centres", { FVector2D(30.5, 30.5), FVector2D(170.5, 30.5), FVector2D(30.5, 170.5) } },
		{ "off the picture", { FVector2D(-50.5, 60.2), FVector2D(250.7, 80.9), FVector2D(100.3, 260.1) } },
		{ "shallow sliver", { FVector2D(2.2, 150.1), FVector2D(198.3, 152.9), FVector2D(3.1, 153.6) } },
	};
	for (const FCase& Case : Cases)
	{
		AMeshTestActor* Actor = SpawnMesh();
		const FVector2D* P = Case.Corners;
		const FVector Normal(-1, 0, 0);
		Actor->Mesh->CreateMeshSection_LinearColor(0, { OnScreen(P[0].X, P[0].Y), OnScreen(P[1].X, P[1].Y), OnScreen(P[2].X, P[2].Y) }, { 0, 1, 2, 0, 2, 1 },
			{ Normal, Normal, Normal }, {}, { FLinearColor::Red, FLinearColor::Red, FLinearColor::Red }, {}, false);
		const FYelkStandinImage Image = Render(World, Ahead(Side, Side));
		// Signed distance in pixels from an edge, positive on the side of the third corner.
		auto Distance = [&](int32 From, double X, double Y) {
			const FVector2D& A = P[From];
			const FVector2D& B = P[(From + 1) % 3];
			const FVector2D& C = P[(From + 2) % 3];
			const double Cross = (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
			const double Facing = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
			return (Facing > 0.0 ? Cross : -Cross) / (B - A).Size();
		};
		int32 Inside = 0;
		for (int32 Y = 0; Y < Side; ++Y)
		{
			for (int32 X = 0; X < Side; ++X)
			{
				const double Nearest = FMath::Min(Distance(0, X + 0.5, Y + 0.5), FMath::Min(Distance(1, X + 0.5, Y + 0.5), Distance(2, X + 0.5, Y + 0.5)));
				const bool bDrawn = Image.At(X, Y).R > 0;
				if (Nearest > 0.05)
				{
					++Inside;
					ASSERT_TRUE(bDrawn) << Case.Name << ": pixel " << X << ", " << Y << " lies inside";
				}
				else if (Nearest < -0.05)
				{
					ASSERT_FALSE(bDrawn) << Case.Name << ": pixel " << X << ", " << Y << " lies outside";
				}
			}
		}
		EXPECT_GT(Inside, 100) << Case.Name;
		Actor->Destroy();
	}
}
