// The environment's ground, horizon and sky dome, with the project's
// horizon and sky assets present or missing.
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/CommandLine.h"
#include "ProceduralMeshComponent.h"
#include "../track/TrackFixture.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PostProcessVolume.h"
#include "Environment/YelkEnvironment.h"

namespace
{
	// Fixture for the mesh tests. Spawn runs the environment's BeginPlay before it returns, so a
	// test has to register its assets and set the command line first.
	class EnvironmentMeshes : public TrackTest
	{
	protected:
		AYelkEnvironment* Spawn()
		{
			UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("EnvWorld"));
			World->BeginPlay();
			// Deferred spawning holds BeginPlay back until FinishSpawning, so TrackName is already
			// NONE when the environment starts up.
			AYelkEnvironment* Environment = World->SpawnActorDeferred<AYelkEnvironment>(AYelkEnvironment::StaticClass(), FTransform::Identity);
			Environment->TrackName = TEXT("NONE");
			Environment->FinishSpawning(FTransform::Identity);
			return Environment;
		}
		void RegisterSkyAssets()
		{
			YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/M_YelkHorizon.M_YelkHorizon"), NewObject<UMaterial>());
			YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/M_YelkSky.M_YelkSky"), NewObject<UMaterial>());
			// Kept in the fixture so that a test can check that the horizon material holds this
			// very texture and not just some texture.
			Picture = UTexture2D::CreateTransient(4, 4);
			YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/T_Horizon_2.T_Horizon_2"), Picture);
		}
		static const FProcMeshSection& Section(UProceduralMeshComponent* Mesh)
		{
			// Stands in for a section that was never built: the vertex count is then 0 and the
			// test's ASSERT stops it, where a null section would crash. It is static because a
			// reference to it is returned.
			static const FProcMeshSection Empty;
			const FProcMeshSection* Found = Mesh->GetProcMeshSection(0);
			return Found ? *Found : Empty;
		}
		UTexture2D* Picture = nullptr;
	};
}

TEST_F(EnvironmentMeshes, GroundOfOneHundredTwentyCellsLeavesTheTrackOpen)
{
	const FProcMeshSection& Ground = Section(Spawn()->Ground);
	// Each of the 120 cells has four corners of its own, 120 * 4 = 480, and two triangles, 120 * 2
	// = 240.
	ASSERT_EQ(Ground.ProcVertexBuffer.Num(), 480);
	ASSERT_EQ(Ground.ProcIndexBuffer.Num(), 240 * 3);
	double MinX = 1e18, MaxX = -1e18, MinY = 1e18, MaxY = -1e18;
	for (const FProcMeshVertex& Vertex : Ground.ProcVertexBuffer)
	{
		MinX = FMath::Min(MinX, Vertex.Position.X);
		MaxX = FMath::Max(MaxX, Vertex.Position.X);
		MinY = FMath::Min(MinY, Vertex.Position.Y);
		MaxY = FMath::Max(MaxY, Vertex.Position.Y);
		EXPECT_EQ(Vertex.Position.Z, -5.0);
	}
	// The ground reaches 800000 beyond a track square of 153600 on each side: 153600 + 800000 =
	// 953600. The track lies at negative Y, so on that axis the far edge is the minimum.
	EXPECT_EQ(MinX, -800000.0);
	EXPECT_EQ(MaxX, 953600.0);
	EXPECT_EQ(MaxY, 800000.0);
	EXPECT_EQ(MinY, -953600.0);
	// No triangle's centre lies over the track's own area.
	for (int32 Index = 0; Index < Ground.ProcIndexBuffer.Num(); Index += 3)
	{
		const FVector Centre = (Ground.ProcVertexBuffer[Ground.ProcIndexBuffer[Index]].Position +
			Ground.ProcVertexBuffer[Ground.ProcIndexBuffer[Index + 1]].Position +
			Ground.ProcVertexBuffer[Ground.ProcIndexBuffer[Index + 2]].Position) / 3.0;
		// The comparisons are strict, so a centre exactly on the track's border still passes.
		EXPECT_FALSE(Centre.X > 0.0 && Centre.X < 153600.0 && Centre.Y < 0.0 && Centre.Y > -153600.0);
	}
	// ToFColor(false) turns the linear values into bytes without the sRGB curve; with true the
	// expected bytes would differ.
	EXPECT_EQ(Ground.ProcVertexBuffer[0].Color, FLinearColor(0.045186203f, 0.18782078f, 0.031896032f, 1.0f).ToFColor(false));
}

TEST_F(EnvironmentMeshes, HorizonOfNinetySevenColumnsAndDomeOfTwentyFiveRings)
{
	RegisterSkyAssets();
	FCommandLine::Set(TEXT("YelkHorizon=2"));
	AYelkEnvironment* Environment = Spawn();
	EXPECT_EQ(Environment->HorizonType, 2);

	const FProcMeshSection& Horizon = Section(Environment->Horizon);
	// The 97 columns enclose 96 strips of 4 quads: 96 * 4 * 2 = 768 triangles. A column's five
	// vertices are stored together from bottom to top, so index 4 is the top of the first column
	// and 96 * 5 the bottom of the last.
	ASSERT_EQ(Horizon.ProcVertexBuffer.Num(), 97 * 5);
	EXPECT_EQ(Horizon.ProcIndexBuffer.Num(), 768 * 3);
	EXPECT_NEAR(Horizon.ProcVertexBuffer[4].Position.Z, 120.0 / 620.0 * 600000.0, 1e-6) << "kind 2: 120 of 620 pixels";
	EXPECT_NEAR(Horizon.ProcVertexBuffer[0].Position.Z, -6000.0, 1e-9);
	EXPECT_NEAR(Horizon.ProcVertexBuffer[0].UV0.X, 0.15625, 1e-12);
	// The last column's U is exactly one more than the first's, so the picture goes round once and
	// a repeating texture meets itself at the seam.
	EXPECT_NEAR(Horizon.ProcVertexBuffer[96 * 5].UV0.X, 1.15625, 1e-12);
	UTexture* Tex = nullptr;
	ASSERT_NE(Environment->HorizonMat, nullptr);
	EXPECT_TRUE(Environment->HorizonMat->GetTextureParameterValue(TEXT("Tex"), Tex));
	EXPECT_EQ(Tex, Picture);
	EXPECT_EQ(Environment->Horizon->GetMaterial(0), Environment->HorizonMat);

	const FProcMeshSection& Dome = Section(Environment->SkyDome);
	// 24 bands of 48 quads give 24 * 48 * 2 = 2304 triangles. Rings are stored one after another,
	// so ring R starts at R * 49.
	ASSERT_EQ(Dome.ProcVertexBuffer.Num(), 25 * 49);
	EXPECT_EQ(Dome.ProcIndexBuffer.Num(), 2304 * 3);
	EXPECT_NEAR(Dome.ProcVertexBuffer[24 * 49].Position.Size(), 960000.0, 1e-6);
	EXPECT_NEAR(Dome.ProcVertexBuffer[24 * 49].UV0.Size(), 0.0, 1e-9) << "the zenith";
	EXPECT_NEAR(Dome.ProcVertexBuffer[12 * 49 + 7].UV0.Size(), 2.5, 1e-9) << "the horizon ring";
	// Below -0.6 of sine elevation the divisor stays at 0.4.
	const FProcMeshVertex& Low = Dome.ProcVertexBuffer[2 * 49];
	// The same formula gives length 2.5 on the horizon ring, where the divisor is 1. Without a
	// lower limit the divisor would shrink towards zero near the bottom and the UVs would grow
	// without bound.
	EXPECT_NEAR(Low.UV0.X, Low.Position.X / 960000.0 * 2.5 / 0.4, 1e-9);
	EXPECT_NE(Environment->SkyMat, nullptr);
}

TEST_F(EnvironmentMeshes, WithoutTheirAssetsHorizonAndDomeStayEmptyAndTheSkyObjectsAreSpawned)
{
	AYelkEnvironment* Environment = Spawn();
	EXPECT_EQ(Environment->HorizonType, 0) << "no track file: horizon 0";
	EXPECT_EQ(Environment->Horizon->GetNumSections(), 0);
	EXPECT_EQ(Environment->SkyDome->GetNumSections(), 0);
	EXPECT_EQ(Environment->HorizonMat, nullptr);
	EXPECT_EQ(Environment->SkyMat, nullptr);
	ASSERT_NE(Environment->Sun, nullptr);
	ASSERT_NE(Environment->Moon, nullptr);
	EXPECT_NE(Environment->Sun, Environment->Moon);
	EXPECT_TRUE(Environment->Moon->ActorHasTag(TEXT("Yelk_Moon")));
	EXPECT_EQ(Environment->Moon->GetActorLocation(), FVector(0.0, 0.0, 52000.0));
	EXPECT_NE(Environment->Fog, nullptr);
	EXPECT_NE(Environment->SkyLight, nullptr);
	ASSERT_NE(Environment->PostProcess, nullptr);
	// An unbound volume applies its settings wherever the camera is.
	EXPECT_TRUE(Environment->PostProcess->bUnbound);
}
