/*
 * Gives each picture test a reset process and its own temporary project folder, fills a world with
 * light and scenery, and judges pictures by the share of pixels in a colour class. Pictures and
 * hashes go under the build folder, so they outlive the project folder that the teardown deletes.
 * A test lights the world, adds the track, renders, and then measures rectangles of the picture
 * with one of the colour checks.
 */
#include "RenderFixture.h"

#include "../Common/YelkProcessReset.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/SkyLight.h"
#include "Engine/World.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Standin/StandinReset.h"
#include "Environment/YelkEnvironment.h"
#include "Track/YelkTrackActor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace RenderTest
{
	FString OutputPath(const FString& Name)
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out";
		std::filesystem::create_directories(Folder);
		return FString((Folder / Name.ToUtf8()).string().c_str());
	}

	void RecordHash(const FString& Name, uint32 Hash)
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
		std::filesystem::create_directories(Folder);
		char Text[16];
		// Always eight digits with leading zeros, so equal hashes give equal text; 0x1a2b is
		// written as 00001a2b.
		std::snprintf(Text, sizeof(Text), "%08x", Hash);
		std::ofstream(Folder / (Name.ToUtf8() + ".txt")) << Text << '\n';
	}

	void SpawnDefaultLighting(UWorld& World)
	{
		ADirectionalLight* Sun = World.SpawnActor<ADirectionalLight>(FVector(0.0, 0.0, 50000.0), FRotator(-48.0, 35.0, 0.0));
		Sun->GetComponent()->SetIntensity(8.0f);
		Sun->GetComponent()->SetAtmosphereSunLight(true);
		World.SpawnActor<ASkyAtmosphere>(FVector::ZeroVector, FRotator::ZeroRotator);
		ASkyLight* Sky = World.SpawnActor<ASkyLight>(FVector(0.0, 0.0, 2000.0), FRotator::ZeroRotator);
		Sky->GetLightComponent()->SetIntensity(1.0f);
		World.SpawnActor<AExponentialHeightFog>(FVector::ZeroVector, FRotator::ZeroRotator);
	}

	void SpawnTrackAndEnvironment(UWorld& World, const FString& Track)
	{
		// Spawning is deferred because the name has to be set before FinishSpawning, which runs
		// the actor's construction and start-up.
		AYelkTrackActor* TrackActor = World.SpawnActorDeferred<AYelkTrackActor>(AYelkTrackActor::StaticClass(), FTransform::Identity);
		TrackActor->TrackName = Track;
		TrackActor->FinishSpawning(FTransform::Identity);
		AYelkEnvironment* Environment = World.SpawnActorDeferred<AYelkEnvironment>(AYelkEnvironment::StaticClass(), FTransform::Identity);
		Environment->TrackName = Track;
		Environment->FinishSpawning(FTransform::Identity);
	}

	bool IsRoadGrey(const FColor& C)
	{
		const int32 Max = FMath::Max(C.R, FMath::Max(C.G, C.B));
		const int32 Min = FMath::Min(C.R, FMath::Min(C.G, C.B));
		// Grey means that the channels lie close together: (90, 96, 100) has a spread of 10 and a
		// maximum of 100 and passes, while (90, 110, 90) has a spread of 20 and fails.
		return Max - Min <= 14 && Max >= 45 && Max <= 130;
	}

	bool IsGrassGreen(const FColor& C)
	{
		return C.G > C.R * 1.2 && C.G > C.B * 1.2 && C.G >= 40;
	}

	bool IsSkyBlue(const FColor& C)
	{
		return C.B > C.R + 30 && C.B >= C.G && C.B >= 120;
	}

	// X1 and Y1 are exclusive, and the rectangle is clipped to the picture, so only pixels inside
	// it count. A rectangle with no pixels gives 0 instead of dividing by zero.
	double Share(const FYelkStandinImage& Image, int32 X0, int32 Y0, int32 X1, int32 Y1, bool (*Test)(const FColor&))
	{
		int64 Count = 0;
		int64 Passed = 0;
		for (int32 Y = FMath::Max(Y0, 0); Y < FMath::Min(Y1, Image.Height); ++Y)
		{
			for (int32 X = FMath::Max(X0, 0); X < FMath::Min(X1, Image.Width); ++X)
			{
				++Count;
				Passed += Test(Image.At(X, Y)) ? 1 : 0;
			}
		}
		return Count == 0 ? 0.0 : double(Passed) / double(Count);
	}
}

void RenderTestBase::SetUp()
{
	// A fresh process's state: a console variable or once-per-run switch an
	// earlier case set (the weather's snow, say) would otherwise tint this
	// case's pictures.
	YelkResetProcessForTests();
	std::string Pattern = "/tmp/yelk_render_XXXXXX";
	// mkdtemp replaces the X characters in Pattern itself, so the folder's real name can be read
	// from it only after this call.
	ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
	ProjectRoot = FString(Pattern.c_str());
	FPaths::SetProjectDir(ProjectRoot);
	FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
	FCommandLine::Set(TEXT(""));
}

void RenderTestBase::TearDown()
{
	YelkResetProcessForTests();
	FPaths::SetProjectDir(FString());
	std::filesystem::remove_all(ProjectRoot.ToUtf8());
}
