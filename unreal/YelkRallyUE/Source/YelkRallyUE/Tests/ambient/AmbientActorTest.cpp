// The ambient actor in a running world: what it spawns and shows by day, at
// dusk and at night, with ambient life off, the demo placement, the clamped
// frame time, and the animation's hash at fixed times.
#include "AmbientFixture.h"
#include "Materials/Material.h"
#include "Track/YelkGameMaterials.h"
#include "UObject/UObjectGlobals.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
	uint64 Fnv(uint64 H, const void* Data, size_t Size)
	{
		const uint8* P = static_cast<const uint8*>(Data);
		for (size_t I = 0; I < Size; ++I)
		{
			H = (H ^ P[I]) * 1099511628211ull;
		}
		return H;
	}

	uint64 HashMesh(uint64 H, const UProceduralMeshComponent* Mesh)
	{
		const bool bVisible = Mesh->IsVisible();
		H = Fnv(H, &bVisible, sizeof bVisible);
		const FVector Location = Mesh->GetComponentLocation();
		H = Fnv(H, &Location, sizeof Location);
		for (int32 S = 0; S < Mesh->GetNumSections(); ++S)
		{
			for (const FProcMeshVertex& V : Mesh->GetProcMeshSection(S)->ProcVertexBuffer)
			{
				H = Fnv(H, &V.Position, sizeof V.Position);
				H = Fnv(H, &V.Color, sizeof V.Color);
			}
		}
		return H;
	}

	uint64 HashAmbient(const AYelkAmbient& A)
	{
		uint64 H = 1469598103934665603ull;
		H = HashMesh(H, A.FlagMesh);
		H = HashMesh(H, A.PlaneMesh);
		H = HashMesh(H, A.BannerMesh);
		for (const UProceduralMeshComponent* Mesh : A.BirdComps)
		{
			H = HashMesh(H, Mesh);
		}
		for (const UProceduralMeshComponent* Mesh : A.Balloons)
		{
			H = HashMesh(H, Mesh);
		}
		return H;
	}

	int32 SectionVerts(const UProceduralMeshComponent* Mesh, int32 Section)
	{
		const FProcMeshSection* S = Mesh != nullptr ? Mesh->GetProcMeshSection(Section) : nullptr;
		return S != nullptr ? S->ProcVertexBuffer.Num() : 0;
	}
}

TEST_F(AmbientTest, ByDayFlagsWaveAndThePlaneComesAfterSixSeconds)
{
	AYelkAmbient* A = Boot(TEXT(""));
	ASSERT_NE(A, nullptr);
	// OKRUH's finish piece carries eight poles from carmodfix.json.
	ASSERT_EQ(A->DecorFlags.Num(), 8);
	EXPECT_EQ(SectionVerts(A->FlagMesh, 0), 8 * 36);
	EXPECT_EQ(A->Balloons.Num(), 7);
	EXPECT_EQ(A->CirclingBirds.Num(), 2);
	EXPECT_FALSE(A->PlaneRoot->IsVisible());

	RunSeconds(0.5);
	const int32 Cloth = SectionVerts(A->FlagMesh, 1);
	EXPECT_GT(Cloth, 0);
	const FVector Before = A->FlagMesh->GetProcMeshSection(1)->ProcVertexBuffer[100].Position;
	RunSeconds(0.5);
	EXPECT_NE(A->FlagMesh->GetProcMeshSection(1)->ProcVertexBuffer[100].Position, Before);
	EXPECT_EQ(VisibleBalloons(), 7);
	EXPECT_FALSE(A->bPlaneActive);

	// Frames of 1/30 s: the countdown of 6 s runs out in frame 180.
	RunSeconds(5.0);
	EXPECT_FALSE(A->bPlaneActive);
	Loop.Tick(1.0f / 30.0f);
	ASSERT_TRUE(A->bPlaneActive);
	EXPECT_TRUE(A->PlaneRoot->IsVisible());
	EXPECT_EQ(A->PlanePos.Z, 11000.0);
	const FVector View = Camera->GetActorLocation();
	const FVector Rel = A->PlanePos - View;
	const double Along = Rel.X * A->PlaneDir.X + Rel.Y * A->PlaneDir.Y;
	const double Across = -Rel.X * A->PlaneDir.Y + Rel.Y * A->PlaneDir.X;
	EXPECT_NEAR(Along, -100000.0 + 3200.0 / 30.0, 1e-3);
	EXPECT_NEAR(FMath::Abs(Across), 26000.0, 1e-3);
}

TEST_F(AmbientTest, TheFlagsClothAndTheBannerWearTheTwoSidedClothMaterial)
{
	// One layer of triangles each: the project's two-sided cloth material
	// shows them from both sides; the poles and the plane keep the
	// vertex-colour material.
	UMaterial* Cloth = NewObject<UMaterial>();
	Cloth->TwoSided = true;
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Materials/M_YelkCloth.M_YelkCloth"), Cloth);
	AYelkAmbient* A = Boot(TEXT(""));
	ASSERT_NE(A, nullptr);
	RunSeconds(0.5);
	ASSERT_GT(SectionVerts(A->FlagMesh, 1), 0);
	EXPECT_EQ(A->FlagMesh->GetMaterial(1), Cloth);
	EXPECT_EQ(A->BannerMesh->GetMaterial(0), Cloth);
	EXPECT_EQ(A->FlagMesh->GetMaterial(0), GetVertexColorMaterial());
	EXPECT_EQ(A->PlaneMesh->GetMaterial(0), GetVertexColorMaterial());
}

TEST_F(AmbientTest, AmbientOffShowsNothingButTheFlagsAtRest)
{
	AYelkAmbient* A = Boot(TEXT("YelkAmbient=0 -YelkAmbientDemo"));
	FYelkSettings::Get().SetValue(TEXT("ambient"), 1.0, nullptr);
	RunSeconds(12.0);
	EXPECT_FALSE(A->bEnabled);
	EXPECT_FALSE(A->PlaneRoot->IsVisible());
	EXPECT_FALSE(A->bPlaneActive);
	EXPECT_EQ(VisibleBalloons(), 0);
	EXPECT_EQ(A->BirdComps.Num(), 0);
	// The cloth was built once, in its rest pose, and then left alone.
	EXPECT_TRUE(A->bFlagsFrozen);
	EXPECT_EQ(A->FlagMesh->GetStandinMeshChanges(), 2);
	FYelkMeshBuffers Rest;
	for (const FYelkDecorFlag& Flag : A->DecorFlags)
	{
		const FVector Foot = UYelkCoreLibrary::GameToUE(FVector(Flag.X, Flag.Y, Flag.Z));
		AppendFlagCloth(Rest, Flag, 0.0, FVector::Dist(Camera->GetActorLocation(), Foot) * 0.2, false);
	}
	ASSERT_EQ(SectionVerts(A->FlagMesh, 1), Rest.Vertices.Num());
	EXPECT_NEAR(A->FlagMesh->GetProcMeshSection(1)->ProcVertexBuffer[7].Position.Z, Rest.Vertices[7].Z, 1e-3);
}

TEST_F(AmbientTest, SwitchingTheOptionOffHidesEverythingWithinHalfASecond)
{
	AYelkAmbient* A = Boot(TEXT(""));
	FYelkSettings::Get().SetValue(TEXT("ambient"), 1.0, nullptr);
	// The flock's countdown (4 s) and the plane's (6 s) have run out.
	RunSeconds(6.2);
	ASSERT_TRUE(A->bPlaneActive);
	ASSERT_TRUE(A->bFlockActive);
	EXPECT_TRUE(A->PlaneRoot->IsVisible());
	EXPECT_GT(VisibleBirds(), 0);
	EXPECT_EQ(VisibleBalloons(), 7);
	const FVector OldDir = A->PlaneDir;
	FYelkSettings::Get().SetValue(TEXT("ambient"), 0.0, nullptr);
	RunSeconds(0.55);
	EXPECT_FALSE(A->PlaneRoot->IsVisible());
	EXPECT_FALSE(A->bFlockActive);
	EXPECT_EQ(VisibleBirds(), 0);
	EXPECT_EQ(VisibleBalloons(), 0);
	// Back on: the expired countdowns start new passes at once, the plane on a new line.
	FYelkSettings::Get().SetValue(TEXT("ambient"), 1.0, nullptr);
	RunSeconds(0.55);
	EXPECT_TRUE(A->bPlaneActive);
	EXPECT_TRUE(A->bFlockActive);
	EXPECT_NE(A->PlaneDir, OldDir);
	EXPECT_EQ(VisibleBalloons(), 7);
}

TEST_F(AmbientTest, DayDuskAndNight)
{
	struct FCase
	{
		float Night;
		bool bPlane, bFlock, bBats;
		int32 Balloons;
	};
	const FCase Cases[] = {
		{ 0.0f, true, true, false, 7 },
		{ 0.3f, true, true, true, 7 },   // circling birds and bats together
		{ 0.35f, true, false, true, 7 }, // no daytime bird at exactly 0.35
		{ 0.5f, false, false, true, 7 },
		{ 0.6f, false, false, true, 0 },
		{ 0.85f, false, false, false, 0 },
	};
	for (const FCase& Case : Cases)
	{
		AYelkAmbient* A = Boot(TEXT("-YelkAmbientDemo"), Case.Night);
		RunSeconds(1.2);
		EXPECT_EQ(A->PlaneRoot->IsVisible(), Case.bPlane) << Case.Night;
		const bool bFlock = A->BirdComps.Num() > 0 && A->BirdComps[0]->IsVisible();
		EXPECT_EQ(bFlock, Case.bFlock) << Case.Night;
		EXPECT_EQ(A->Bats.Num(), Case.bBats ? 5 : 0) << Case.Night;
		if (Case.bBats)
		{
			ASSERT_EQ(A->BirdComps.Num(), 8) << Case.Night;
			for (int32 I = 3; I < 8; ++I)
			{
				EXPECT_TRUE(A->BirdComps[I]->IsVisible()) << Case.Night;
			}
		}
		EXPECT_EQ(VisibleBalloons(), Case.Balloons) << Case.Night;
		EndRun();
	}
}

TEST_F(AmbientTest, TheEnvironmentsTimeOfDayDecides)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		bool bDay;
	};
	const FCase Cases[] = { { TEXT("YelkTime=NOON -YelkAmbientDemo"), true }, { TEXT("YelkTime=NIGHT -YelkAmbientDemo"), false } };
	for (const FCase& Case : Cases)
	{
		AYelkAmbient* A = Boot(Case.CommandLine, -1.0f);
		RunSeconds(1.2);
		EXPECT_EQ(Environment->NightFactor, Case.bDay ? 0.0f : 1.0f) << FString(Case.CommandLine).ToUtf8();
		EXPECT_EQ(A->PlaneRoot->IsVisible(), Case.bDay);
		EXPECT_EQ(VisibleBalloons(), Case.bDay ? 7 : 0);
		EXPECT_EQ(VisibleBirds(), Case.bDay ? 3 : 0);
		EXPECT_EQ(A->Bats.Num(), 0);
		EndRun();
	}
}

TEST_F(AmbientTest, QualityZeroShowsLess)
{
	AYelkAmbient* A = Boot(TEXT("YelkQuality=0 -YelkAmbientDemo"), 0.3f);
	EXPECT_EQ(A->Balloons.Num(), 4);
	EXPECT_EQ(A->CirclingBirds.Num(), 1);
	RunSeconds(1.2);
	EXPECT_EQ(A->FlockBirds.Num(), 6);
	EXPECT_EQ(A->Bats.Num(), 3);
	// Component 2 exists for the bats' numbering but stays hidden.
	ASSERT_EQ(A->BirdComps.Num(), 6);
	EXPECT_FALSE(A->BirdComps[2]->IsVisible());
	EXPECT_EQ(VisibleBirds(), 1 + 1 + 3);
}

TEST_F(AmbientTest, DemoPlacementRunsOnceAfterOneSecond)
{
	AYelkAmbient* A = Boot(TEXT("-YelkAmbientDemo"));
	// Frames of 1/16 s add up to exactly 1 s: not yet more than 1.
	Loop.Run(16, 0.0625f);
	EXPECT_FALSE(A->bDemoDone);
	Loop.Tick(0.0625f);
	ASSERT_TRUE(A->bDemoDone);
	const FVector View = Camera->GetActorLocation();
	// Forward +x: the plane enters 12800 to the left, 15000 ahead, crossing right.
	EXPECT_NEAR(A->PlanePos.X, View.X + 15000.0, 1e-6);
	EXPECT_NEAR(A->PlanePos.Y, View.Y - 12800.0 + 3200.0 * 0.0625, 1e-6);
	EXPECT_NEAR(A->PlanePos.Z, View.Z + 3000.0, 1e-6);
	EXPECT_EQ(A->PlaneDir, FVector(0, 1, 0));
	EXPECT_NEAR(A->BalloonCentre.X, View.X + 110000.0, 1e-6);
	EXPECT_NEAR(A->BalloonBaseHeight, 0.01 * View.Z + 90.0, 1e-9);
	EXPECT_NEAR(A->CirclingBirds[0].Centre.X, View.X + 14000.0, 1e-6);
	// Moving the camera afterwards does not place anything again.
	const FVector Plane = A->PlanePos;
	Camera->SetActorLocation(View + FVector(50000, 0, 0));
	RunSeconds(2.0);
	EXPECT_NEAR(A->PlanePos.X, Plane.X, 1e-6);
}

TEST_F(AmbientTest, LongFramesAdvanceByATenthOfASecond)
{
	AYelkAmbient* A = Boot(TEXT(""));
	Loop.Tick(0.05f);
	Loop.Tick(2.0f);
	Loop.Tick(0.1f);
	EXPECT_FLOAT_EQ(A->AmbientTime, 0.25f);
	EXPECT_FLOAT_EQ(A->PlaneCountdown, 6.0f - 0.25f);
}

TEST_F(AmbientTest, AnimationHashAtFixedTimes)
{
	// The same start and the same times give the same meshes: twice in one
	// process here, and under both compilers through the hash file.
	TArray<uint64> Runs[2];
	for (TArray<uint64>& Hashes : Runs)
	{
		AYelkAmbient* A = Boot(TEXT("-YelkAmbientDemo"), 0.3f);
		for (int32 Step = 0; Step < 4; ++Step)
		{
			RunSeconds(1.5);
			Hashes.Add(HashAmbient(*A));
		}
		EndRun();
	}
	EXPECT_EQ(Runs[0], Runs[1]);
	for (int32 I = 1; I < 4; ++I)
	{
		EXPECT_NE(Runs[0][I], Runs[0][I - 1]) << "nothing moved between the times";
	}
	// For the compiler comparison of scripts/test.sh: one hash file, all times.
	const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
	std::filesystem::create_directories(Folder);
	std::ofstream Out(Folder / "ambient_animation.txt");
	for (const uint64 H : Runs[0])
	{
		char Text[24];
		std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(H));
		Out << Text << '\n';
	}
}
