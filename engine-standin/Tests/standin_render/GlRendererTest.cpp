// The window's OpenGL back end against the software renderer, scene by
// scene, on an X server of the test's own (Xvfb on one of the displays 71 to
// 79, with Mesa's software OpenGL where no graphics card's driver is): the
// two pictures of each scene must agree closely, and a mesh section uploads
// once and again only when it changes. Skipped with the reason when no Xvfb
// or no OpenGL 3.3 context is there.
#include "RenderTestActors.h"

#include "Components/PointLightComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/SkyLight.h"
#include "Materials/Material.h"
#include "Standin/StandinGlOffscreenContext.h"
#include "Standin/StandinGlRenderer.h"
#include "Standin/StandinTextRenderPainter.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
	constexpr int32 Side = 128;

	// An X server for this process, stopped at the end of the suite.
	class FTestXServer
	{
	public:
		bool Start(std::string& OutWhy)
		{
			for (int32 Number = 71; Number <= 79; ++Number)
			{
				const std::string Display = ":" + std::to_string(Number);
				const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(Number);
				const std::string Lock = "/tmp/.X" + std::to_string(Number) + "-lock";
				if (std::filesystem::exists(Socket) || std::filesystem::exists(Lock))
				{
					continue;
				}
				const pid_t Child = fork();
				if (Child == 0)
				{
					// The server goes with this process, however it ends, and
					// holds none of its output.
					prctl(PR_SET_PDEATHSIG, SIGTERM);
					const int Null = open("/dev/null", O_RDWR);
					dup2(Null, 1);
					dup2(Null, 2);
					execlp("Xvfb", "Xvfb", Display.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
					_exit(127);
				}
				if (Child < 0)
				{
					OutWhy = "no process for Xvfb";
					return false;
				}
				// Up once its socket is there and the display's lock names it
				// (another test's server may have taken the number a moment
				// earlier); a server that ends could not have the display (or
				// there is no Xvfb).
				for (int32 Try = 0; Try < 200; ++Try)
				{
					int Status = 0;
					if (waitpid(Child, &Status, WNOHANG) == Child)
					{
						if (WIFEXITED(Status) && WEXITSTATUS(Status) == 127)
						{
							OutWhy = "no Xvfb on this machine";
							return false;
						}
						break;
					}
					if (std::filesystem::exists(Socket) && LockOwner(Lock) == Child)
					{
						Pid = Child;
						setenv("DISPLAY", Display.c_str(), 1);
						unsetenv("SDL_VIDEODRIVER");
						unsetenv("WAYLAND_DISPLAY");
						return true;
					}
					std::this_thread::sleep_for(std::chrono::milliseconds(50));
				}
				kill(Child, SIGTERM);
				waitpid(Child, nullptr, 0);
			}
			OutWhy = "Xvfb did not start on any of the displays 71 to 79";
			return false;
		}

		~FTestXServer()
		{
			if (Pid != 0)
			{
				kill(Pid, SIGTERM);
				waitpid(Pid, nullptr, 0);
			}
		}

	private:
		// The process an X server's lock file names, 0 when it names none.
		static pid_t LockOwner(const std::string& Lock)
		{
			std::ifstream File(Lock);
			long Owner = 0;
			File >> Owner;
			return File ? static_cast<pid_t>(Owner) : 0;
		}

		pid_t Pid = 0;
	};

	struct FGl
	{
		FTestXServer Server;
		FYelkGlOffscreenContext Context;
		FYelkGlRenderer Renderer;
		std::string Why;
		bool bReady = false;
	};

	FGl* GGl = nullptr;

	FYelkStandinView Ahead()
	{
		FYelkStandinView View;
		View.Width = Side;
		View.Height = Side;
		View.FOV = 90.0f;
		return View;
	}
}

class StandinGlRenderTest : public StandinRenderTest
{
protected:
	static void SetUpTestSuite()
	{
		GGl = new FGl;
		if (!GGl->Server.Start(GGl->Why))
		{
			return;
		}
		FString Error;
		if (!GGl->Context.Open(&Error) || !GGl->Renderer.Init(&Error))
		{
			GGl->Why = "no OpenGL 3.3 context: " + Error.ToUtf8();
			return;
		}
		GGl->bReady = true;
	}

	static void TearDownTestSuite()
	{
		delete GGl;
		GGl = nullptr;
	}

	void SetUp() override
	{
		StandinRenderTest::SetUp();
		if (!GGl->bReady)
		{
			GTEST_SKIP() << GGl->Why;
		}
	}

	// The card's picture of the view.
	static FYelkStandinImage DrawGl(const UWorld* World, const FYelkStandinView& View)
	{
		FYelkStandinImage Image;
		EXPECT_TRUE(GGl->Renderer.DrawView(World, View, false));
		EXPECT_TRUE(GGl->Renderer.ReadFrame(Image));
		return Image;
	}

	// The two pictures agree: a mean difference of at most 1.5 in every
	// channel, and at most 2 % of the pixels off by more than 24 (edges
	// fall on other pixels); and the scene showed something.
	static FYelkStandinImage ExpectSamePicture(const UWorld* World, const FYelkStandinView& View, const char* Name)
	{
		// The software frame without the interface: the scene, and the
		// world's texts over it where nothing nearer hides them.
		FYelkStandinImage Software;
		TArray<double> Depth;
		EXPECT_TRUE(YelkRenderStandinView(World, View, Software, &Depth)) << Name;
		YelkPaintTextRenders(World, View, Software, &Depth);
		const FYelkStandinImage Card = DrawGl(World, View);
		FYelkImageDifference Difference;
		EXPECT_TRUE(YelkCompareStandinImages(Software, Card, 24, Difference)) << Name;
		for (int32 Channel = 0; Channel < 3; ++Channel)
		{
			EXPECT_LE(Difference.MeanAbsolute[Channel], 1.5) << Name << ", channel " << Channel;
		}
		EXPECT_LE(Difference.ShareOver, 0.02) << Name;
		int32 Drawn = 0;
		for (const FColor& Pixel : Software.Pixels)
		{
			Drawn += Pixel != Software.Pixels[0] ? 1 : 0;
		}
		EXPECT_GT(Drawn, Side * Side / 20) << Name << ": the scene shows hardly anything";
		return Software;
	}
};

TEST_F(StandinGlRenderTest, ScenesLookAsTheSoftwareRendererDrawsThem)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(2.0f);
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-30.0, 20.0, 0.0));
	Sun->GetComponent()->SetIntensity(6.0f);
	// A far wall, a near square in front of it, and one facing away that
	// must not show.
	AMeshTestActor* Walls = SpawnMesh();
	AddQuad(*Walls->Mesh, 0, FVector(800, 0, 0), 3000, FLinearColor(0.2f, 0.4f, 0.9f, 1.0f));
	AddQuad(*Walls->Mesh, 1, FVector(400, -60, 40), 200, FLinearColor(0.9f, 0.3f, 0.1f, 1.0f));
	AddQuad(*Walls->Mesh, 2, FVector(300, 80, -60), 150, FLinearColor(0.1f, 0.9f, 0.1f, 1.0f), false, true);
	struct FCase
	{
		const char* Name;
		std::function<void()> Change;
		std::function<void(FYelkStandinView&)> Look;
	};
	AActor* Lamp = nullptr;
	UMaterial* Glass = NewObject<UMaterial>();
	Glass->BlendMode = BLEND_Translucent;
	UMaterial* TwoSided = NewObject<UMaterial>();
	TwoSided->TwoSided = true;
	const FCase Cases[] = {
		{ "lit faces, one facing away", [] {}, [](FYelkStandinView&) {} },
		{ "a turned, scaled actor", [&] { Walls->SetActorTransform(FTransform(FRotator(0.0, 8.0, 5.0), FVector(50, 20, -10), FVector(1.2, 0.8, 1.1))); },
			[](FYelkStandinView&) {} },
		{ "the back face of a two-sided section", [&] { Walls->Mesh->SetMaterial(2, TwoSided); }, [](FYelkStandinView&) {} },
		{ "a translucent square", [&] {
			 Walls->Mesh->SetMaterial(1, Glass);
			 AddQuad(*Walls->Mesh, 1, FVector(400, -60, 40), 200, FLinearColor(0.9f, 0.3f, 0.1f, 0.5f)); }, [](FYelkStandinView&) {} },
		// Faces near a light at a point: the software renderer cuts them
		// and lights the corners, the card lights every pixel.
		{ "a point light before the near square", [&] {
			 Lamp = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
			 UPointLightComponent* Point = NewObject<UPointLightComponent>(Lamp);
			 Point->SetupAttachment(Lamp->GetRootComponent());
			 Point->RegisterComponent();
			 Point->SetWorldLocation(Walls->GetActorTransform().TransformPosition(FVector(400, -60, 40)) - FVector(150, 0, 0));
			 Point->SetIntensity(40.0f);
			 Point->SetAttenuationRadius(350.0f); },
			[](FYelkStandinView&) {} },
		{ "fog, the sky and the view turned up", [&] {
			 Lamp->Destroy();
			 World->SpawnActor<ASkyAtmosphere>(FVector::ZeroVector, FRotator::ZeroRotator);
			 World->SpawnActor<AExponentialHeightFog>(FVector::ZeroVector, FRotator::ZeroRotator); },
			[](FYelkStandinView& View) { View.Rotation = FRotator(25.0, 0.0, 0.0); } },
		{ "a snow flake, a rain streak and a soft puff", [&] {
			 AMeshTestActor* Flakes = SpawnMesh();
			 const FVector At(300, 20, 10);
			 const FVector Drop(350, -40, 30);
			 Flakes->Mesh->CreateMeshSection_LinearColor(0, { At, At, At, At }, { 0, 1, 2, 0, 2, 3 }, {}, {}, {}, {}, false);
			 Flakes->Mesh->CreateMeshSection_LinearColor(1, { Drop, Drop, Drop, Drop }, { 0, 1, 2, 0, 2, 3 }, {}, {}, {}, {}, false);
			 UMaterial* Flake = NewObject<UMaterial>();
			 Flake->StandinSprite.bEnabled = true;
			 Flake->StandinSprite.Width = 60.0f;
			 Flake->StandinSprite.Length = 60.0f;
			 Flake->StandinSprite.Opacity = 0.9f;
			 UMaterial* Streak = NewObject<UMaterial>();
			 Streak->StandinSprite = Flake->StandinSprite;
			 Streak->StandinSprite.bStreak = true;
			 Streak->StandinSprite.Width = 12.0f;
			 Streak->StandinSprite.Length = 120.0f;
			 Flakes->Mesh->SetMaterial(0, Flake);
			 Flakes->Mesh->SetMaterial(1, Streak);
			 AMeshTestActor* Puff = SpawnMesh();
			 AddQuad(*Puff->Mesh, 0, FVector(250, 40, -40), 80, FLinearColor(1.0f, 1.0f, 1.0f, 0.8f));
			 UMaterial* Soft = NewObject<UMaterial>();
			 Soft->BlendMode = BLEND_Translucent;
			 Soft->bStandinSoftQuads = true;
			 Puff->Mesh->SetMaterial(0, Soft); },
			[](FYelkStandinView&) {} },
		{ "debug lines, thin and thick, and a text in the world", [&] {
			 ALineTestActor* Lines = World->SpawnActor<ALineTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
			 Lines->Lines->DrawLine(FVector(600, -300, -50), FVector(600, 300, 80), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f), SDPG_World);
			 Lines->Lines->DrawLine(FVector(500, 0, -300), FVector(500, 50, 300), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), SDPG_Foreground, 5.0f);
			 World->SpawnActor<ATagTestActor>(FVector(350, 0, -20), FRotator::ZeroRotator); },
			[](FYelkStandinView&) {} },
		{ "exposure, saturation and tint", [&] {
			 APostProcessVolume* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector, FRotator::ZeroRotator);
			 Volume->bUnbound = true;
			 Volume->Settings.bOverride_AutoExposureMinBrightness = true;
			 Volume->Settings.bOverride_AutoExposureMaxBrightness = true;
			 Volume->Settings.AutoExposureMinBrightness = -0.5f;
			 Volume->Settings.AutoExposureMaxBrightness = -0.5f;
			 Volume->Settings.bOverride_ColorSaturation = true;
			 Volume->Settings.ColorSaturation = FVector4(0.4, 0.4, 0.4, 1.0);
			 Volume->Settings.bOverride_SceneColorTint = true;
			 Volume->Settings.SceneColorTint = FLinearColor(1.0f, 0.8f, 0.6f, 1.0f); },
			[](FYelkStandinView&) {} },
		{ "black bars", [] {},
			[](FYelkStandinView& View) {
				View.bConstrainAspectRatio = true;
				View.AspectRatio = 2.0f;
			} },
	};
	FYelkStandinView View = Ahead();
	FYelkStandinImage Before;
	for (const FCase& Case : Cases)
	{
		Case.Change();
		Case.Look(View);
		const FYelkStandinImage Software = ExpectSamePicture(World, View, Case.Name);
		// Each change shows, so that its case is tried at all.
		FYelkImageDifference Change;
		if (YelkCompareStandinImages(Before, Software, 24, Change))
		{
			EXPECT_GT(Change.ShareOver, 0.002) << Case.Name << " changes nothing to see";
		}
		Before = Software;
	}
}

TEST_F(StandinGlRenderTest, AMeshSectionUploadsOnceAndAgainOnlyWhenItChanges)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	AMeshTestActor* Actor = SpawnMesh();
	AddQuad(*Actor->Mesh, 0, FVector(500, 0, 0), 400, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	const FYelkStandinView View = Ahead();
	const int64 Before = GGl->Renderer.GetMeshUploads();
	EXPECT_EQ(Centre(DrawGl(World, View)), FColor(255, 0, 0, 255));
	EXPECT_EQ(GGl->Renderer.GetMeshUploads(), Before + 1);
	// Moving the actor moves its instance, not its vertices.
	Actor->SetActorLocation(FVector(0, 30, 0));
	DrawGl(World, View);
	EXPECT_EQ(GGl->Renderer.GetMeshUploads(), Before + 1);
	// New vertices of the same count (a dent, a new colour) upload again.
	AddQuad(*Actor->Mesh, 0, FVector(500, 0, 0), 400, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
	EXPECT_EQ(Centre(DrawGl(World, View)), FColor(0, 255, 0, 255));
	EXPECT_EQ(GGl->Renderer.GetMeshUploads(), Before + 2);
	ExpectSamePicture(World, View, "the changed section");
	EXPECT_EQ(GGl->Renderer.GetMeshUploads(), Before + 2);
}

TEST_F(StandinGlRenderTest, WorldTextsHideBehindTheSurfacesTheCardDrew)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	// A tall name behind a wall that covers half the view, its left half.
	AMeshTestActor* Wall = SpawnMesh();
	AddQuad(*Wall->Mesh, 0, FVector(400, -500, 0), 1000, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	ATagTestActor* Hidden = World->SpawnActor<ATagTestActor>(FVector(700, -150, -100), FRotator::ZeroRotator);
	Hidden->Tag->SetWorldSize(300.0f);
	ATagTestActor* Shown = World->SpawnActor<ATagTestActor>(FVector(700, 250, -100), FRotator::ZeroRotator);
	Shown->Tag->SetWorldSize(300.0f);
	const FYelkStandinView View = Ahead();
	const FYelkStandinImage Card = DrawGl(World, View);
	const FYelkStandinImage Software = ExpectSamePicture(World, View, "texts before and behind a wall");
	int32 OnWall = 0;
	int32 Beside = 0;
	for (int32 Y = 0; Y < Side; ++Y)
	{
		for (int32 X = 0; X < Side; ++X)
		{
			const bool bLit = Card.At(X, Y).R > 128;
			OnWall += X < Side / 2 && bLit ? 1 : 0;
			Beside += X >= Side / 2 && bLit ? 1 : 0;
		}
	}
	EXPECT_EQ(OnWall, 0) << "the text behind the wall shows through it";
	EXPECT_GT(Beside, 20) << "the text beside the wall is drawn";
}
