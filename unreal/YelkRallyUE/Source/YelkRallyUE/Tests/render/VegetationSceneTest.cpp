// The vegetation of the sample tracks: the same instances on every run and
// with every compiler (their transforms' hash goes to the compared hashes),
// none on a road triangle, every cell's counts by the placement rules, and
// a race's screenshot through the debug view with trees standing above the
// horizon, gone when the vegetation is switched off.
#include "RenderFixture.h"
#include "../Common/YelkProcessReset.h"

#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "UnrealClient.h"
#include "Environment/YelkVegAssets.h"
#include "Environment/Testing/YelkVegAssetsForTests.h"
#include "Environment/YelkVegetation.h"
#include "Standin/StandinReset.h"
#include "Track/YelkMeshLibrary.h"
#include "Track/YelkTrackFile.h"
#include "GameData/YelkJsonFile.h"
#include "YelkGameVegetationContent.h"

#include <cstring>

using namespace RenderTest;

namespace
{
	const TCHAR* const SampleTracks[] = { TEXT("OKRUH"), TEXT("VELKA"), TEXT("PORUCHA"), TEXT("TEST") };

	// Folds bytes into a running FNV-1a hash, modulo 2^32. Hash is carried from call to call, so
	// the order of the calls matters as much as the data.
	void Fnv(uint32& Hash, const void* Data, size_t Size)
	{
		const uint8* Bytes = static_cast<const uint8*>(Data);
		for (size_t K = 0; K < Size; ++K)
		{
			Hash = (Hash ^ Bytes[K]) * 16777619u;
		}
	}

	void HashTransform(uint32& Hash, const FTransform& T)
	{
		const FQuat Q = T.GetRotation();
		// The ten doubles are copied into one array so that just their 80 bytes are hashed,
		// whatever the layout of FTransform. The hash is of exact bits: a difference in the last
		// place of one value already changes it.
		const double Values[10] = { T.GetLocation().X, T.GetLocation().Y, T.GetLocation().Z, Q.X, Q.Y, Q.Z, Q.W, T.GetScale3D().X,
			T.GetScale3D().Y, T.GetScale3D().Z };
		Fnv(Hash, Values, sizeof Values);
	}

	// The road-grey triangles of a track in game units (x, z per corner).
	struct FRoadTri
	{
		double X[3], Z[3];
	};
	// Builds the track's meshes from the library and keeps what AppendLibraryMesh puts into the
	// separate Road buffer; Other is filled but not read. The height of each piece is set to 0,
	// since the triangles are used only in plan.
	TArray<FRoadTri> RoadTriangles(const FString& Track)
	{
		FString Error;
		TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
		EXPECT_TRUE(Library.IsValid()) << Error.ToUtf8();
		const TSharedPtr<FJsonObject> File = LoadJsonObjectFromFile(YelkTrackFile::PathFor(Library->Folder, Track));
		EXPECT_TRUE(File.IsValid());
		FYelkMeshBuffers Other, Road;
		for (const FYelkTrackInstance& Instance : YelkTrackFile::ReadInstances(*File))
		{
			AppendLibraryMesh(*Library, Instance.Mesh, Instance.QuarterTurns, FVector(Instance.Position.X, 0, Instance.Position.Z), Other,
				FVector::ZeroVector, &Road);
		}
		TArray<FRoadTri> Out;
		for (int32 K = 0; K + 2 < Road.Triangles.Num(); K += 3)
		{
			FRoadTri T;
			for (int32 C = 0; C < 3; ++C)
			{
				// From engine to game units: five engine units make one game unit, and engine y
				// runs against game z. A vertex at (5120, -10240) becomes x 1024, z 2048.
				T.X[C] = Road.Vertices[Road.Triangles[K + C]].X / 5.0;
				T.Z[C] = Road.Vertices[Road.Triangles[K + C]].Y / -5.0;
			}
			Out.Add(T);
		}
		return Out;
	}

	// Counts how many edges a ray from the point towards larger x crosses; an odd count means
	// inside. For corners (0,0), (4,0), (0,4) and the point (1,1), the slanted edge is crossed at
	// x = 3 and the edge at x = 0 lies behind, so one crossing gives true. An edge of constant z
	// fails the first comparison, which also keeps the division from having a zero divisor.
	bool Inside(const FRoadTri& T, double X, double Z)
	{
		bool bIn = false;
		for (int32 I = 0, J = 2; I < 3; J = I++)
		{
			if ((T.Z[I] > Z) != (T.Z[J] > Z) && X < (T.X[J] - T.X[I]) * (Z - T.Z[I]) / (T.Z[J] - T.Z[I]) + T.X[I])
			{
				bIn = !bIn;
			}
		}
		return bIn;
	}

	class VegetationScene : public RenderTestBase
	{
	protected:
		void SetUp() override
		{
			// The base goes first because it resets the process; the content and switches set
			// below have to come after that.
			RenderTestBase::SetUp();
			ResetVegSwitchesForTests();
			YelkRegisterVegetationContent();
			const std::pair<const TCHAR*, const TCHAR*> Defaults[] = { { TEXT("yelk.Vegetation"), TEXT("2") }, { TEXT("yelk.Flowers"), TEXT("1") },
				{ TEXT("yelk.Quality"), TEXT("3") } };
			for (const auto& [Name, Value] : Defaults)
			{
				// The variable has to exist before the next statement, which uses the result of
				// FindConsoleVariable without a null check.
				GetVegCVar(Name, 0);
				// By console: a YelkVeg= of an earlier case set it so.
				IConsoleManager::Get().FindConsoleVariable(Name)->Set(Value, ECVF_SetByConsole);
			}
		}
		void TearDown() override
		{
			// Tests shut the loop down themselves, but a failed assertion leaves the test early
			// with the world still running. It is closed before the base resets the process and
			// deletes the project folder.
			if (Loop.IsRunning())
			{
				Loop.Shutdown();
			}
			ResetVegSwitchesForTests();
			RenderTestBase::TearDown();
		}

		// A world holding only the vegetation of the track, seen from above its middle.
		AYelkVegetation* Spawn(const FString& Track)
		{
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Veg"), nullptr, [](UWorld&) {} });
			// EXPECT instead of ASSERT, because a fatal assertion needs a function returning void.
			// The returned actor lives in this loop's world, so it must not be used after
			// Loop.Shutdown.
			EXPECT_TRUE(Loop.Boot(TEXT("Veg")));
			AYelkVegetation* Veg = Loop.GetWorld()->SpawnActorDeferred<AYelkVegetation>(AYelkVegetation::StaticClass(), FTransform::Identity);
			Veg->TrackName = Track;
			Veg->FinishSpawning(FTransform::Identity);
			return Veg;
		}

		// Hashes the world transforms of each component's instances, followed by that component's
		// custom floats, first for Comps and then for NearComps. The same instances in another
		// order therefore give another hash.
		static uint32 HashInstances(const AYelkVegetation& Veg)
		{
			uint32 Hash = 2166136261u;
			for (const TArray<UInstancedStaticMeshComponent*>* List : { &Veg.Comps, &Veg.NearComps })
			{
				for (const UInstancedStaticMeshComponent* C : *List)
				{
					for (int32 I = 0; I < C->GetInstanceCount(); ++I)
					{
						FTransform T;
						C->GetInstanceTransform(I, T, true);
						HashTransform(Hash, T);
					}
					Fnv(Hash, C->PerInstanceSMCustomData.GetData(), sizeof(float) * size_t(C->PerInstanceSMCustomData.Num()));
				}
			}
			return Hash;
		}

		FYelkStandinLoop Loop;
	};
}

// Compares the hash after spawning with the hash after a second Build on the same actor, so
// instances left over from the first build would show up as a difference. The first hash is
// recorded for the comparison between compilers. Each track gets its own boot and shutdown of the
// loop.
TEST_F(VegetationScene, SampleTracksPlaceTheSameInstancesOnEveryBuild)
{
	for (const TCHAR* Track : SampleTracks)
	{
		SCOPED_TRACE(FString(Track).ToUtf8());
		AYelkVegetation* Veg = Spawn(Track);
		ASSERT_TRUE(Veg->GetSite().IsValid());
		const uint32 First = HashInstances(*Veg);
		Veg->Build();
		EXPECT_EQ(HashInstances(*Veg), First) << "a rebuild gives the same vegetation";
		EXPECT_GT(Veg->Comps.Num(), 4);
		RecordHash(FString(TEXT("vegetation_instances_")) + Track, First);
		Loop.Shutdown();
	}
}

// Tests the origin of each instance against the road in plan; how far a crown or bush reaches out
// from that point is not looked at.
TEST_F(VegetationScene, NoInstanceStandsOnARoadTriangle)
{
	for (const TCHAR* Track : { TEXT("OKRUH"), TEXT("VELKA") })
	{
		SCOPED_TRACE(FString(Track).ToUtf8());
		const TArray<FRoadTri> Road = RoadTriangles(Track);
		ASSERT_GT(Road.Num(), 100);
		// The road triangles by tile, for a quick look-up.
		TArray<TArray<int32>> ByTile;
		// 30 x 30 tiles of 1024 game units each, indexed by z tile * 30 + x tile.
		ByTile.SetNum(900);
		for (int32 K = 0; K < Road.Num(); ++K)
		{
			const double MinX = FMath::Min(Road[K].X[0], FMath::Min(Road[K].X[1], Road[K].X[2]));
			const double MaxX = FMath::Max(Road[K].X[0], FMath::Max(Road[K].X[1], Road[K].X[2]));
			const double MinZ = FMath::Min(Road[K].Z[0], FMath::Min(Road[K].Z[1], Road[K].Z[2]));
			const double MaxZ = FMath::Max(Road[K].Z[0], FMath::Max(Road[K].Z[1], Road[K].Z[2]));
			// A triangle is entered in each tile that its bounding box touches, so an instance has
			// to be tested only against the list of its own tile. A box from x 1000 to 1030 goes
			// into x tiles 0 and 1. The limits 0 and 29 keep the index within the 900 lists.
			for (int32 TZ = FMath::Max(0, int32(std::floor(MinZ / 1024))); TZ <= FMath::Min(29, int32(std::floor(MaxZ / 1024))); ++TZ)
			{
				for (int32 TX = FMath::Max(0, int32(std::floor(MinX / 1024))); TX <= FMath::Min(29, int32(std::floor(MaxX / 1024))); ++TX)
				{
					ByTile[TZ * 30 + TX].Add(K);
				}
			}
		}
		AYelkVegetation* Veg = Spawn(Track);
		int64 Checked = 0;
		for (const TArray<UInstancedStaticMeshComponent*>* List : { &Veg->Comps, &Veg->NearComps })
		{
			for (const UInstancedStaticMeshComponent* C : *List)
			{
				for (int32 I = 0; I < C->GetInstanceCount(); ++I)
				{
					FTransform T;
					C->GetInstanceTransform(I, T, true);
					const double X = T.GetLocation().X / 5.0;
					const double Z = T.GetLocation().Y / -5.0;
					// Rounded down, not towards zero: x = -3 gives tile -1 and fails the range
					// check below, where a plain cast would put it into tile 0.
					const int32 TX = int32(std::floor(X / 1024));
					const int32 TZ = int32(std::floor(Z / 1024));
					ASSERT_TRUE(TX >= 0 && TX < 30 && TZ >= 0 && TZ < 30) << X << ", " << Z;
					for (const int32 K : ByTile[TZ * 30 + TX])
					{
						ASSERT_FALSE(Inside(Road[K], X, Z)) << C->GetName().ToUtf8() << " instance " << I << " at " << X << ", " << Z;
					}
					++Checked;
				}
			}
		}
		// Keeps the test from passing merely because there was little or nothing to check; the
		// count is made for each track separately.
		EXPECT_GT(Checked, 50000);
		Loop.Shutdown();
	}
}

// Works on the placement data alone, without booting a world: random trees and bushes are counted
// per tile and compared with what the cell's own fields allow.
TEST_F(VegetationScene, EveryCellFollowsThePlacementRules)
{
	for (const TCHAR* Track : SampleTracks)
	{
		SCOPED_TRACE(FString(Track).ToUtf8());
		FString Error;
		const TSharedPtr<FYelkVegSite> Site = AYelkVegetation::PlaceVegetation(Track, Error);
		ASSERT_TRUE(Site.IsValid()) << Error.ToUtf8();
		TArray<FYelkVegItem> Items;
		Site->AddRandomTrees(4, Items);
		TArray<int32> Trees, Bushes;
		Trees.SetNumZeroed(900);
		Bushes.SetNumZeroed(900);
		for (const FYelkVegItem& Item : Items)
		{
			// Cells are stored with the highest z row first, unlike the tile lists of the road
			// test. An item at x 2100, z 100 is in x tile 2 and z tile 0, which gives (29 - 0) *
			// 30 + 2 = 872.
			const int32 Index = (29 - int32(std::floor(Item.Z / 1024))) * 30 + int32(std::floor(Item.X / 1024));
			ASSERT_TRUE(Index >= 0 && Index < 900);
			// KeyB 7 is counted as a tree and 9 as a bush; items with another key take no part in
			// the counts.
			if (Item.KeyB == 7 || Item.KeyB == 9)
			{
				++(Item.KeyB == 9 ? Bushes : Trees)[Index];
			}
		}
		int32 Grown = 0;
		for (int32 Index = 0; Index < 900; ++Index)
		{
			const FYelkVegCell& Cell = Site->Cells[Index];
			SCOPED_TRACE(testing::Message() << "cell " << Index);
			// Random trees only two tiles or more from elements, at most six a tile.
			if (Cell.Class == 0 || Cell.ElementDistance < 2)
			{
				EXPECT_EQ(Trees[Index], 0);
			}
			EXPECT_LE(Trees[Index], 6);
			Grown += Trees[Index] > 0;
			// Desert scenery: no random bushes anywhere.
			if (Site->Horizon == 0 || Cell.VegMark == 1 || Cell.Class == 0)
			{
				EXPECT_EQ(Bushes[Index], 0);
			}
			// A lake tile holds nothing; a tile without road takes the whole grid.
			EXPECT_EQ(Cell.Class == 0, Cell.TerrainKind == FYelkVegCell::TerrainLake);
			if (Cell.Class == 0)
			{
				EXPECT_TRUE(Cell.RoadTris.IsEmpty() && Cell.GreenTris.IsEmpty());
			}
			TArray<FYelkVegScatter> Tufts;
			Cell.ScatterGrass(350, 0, Tufts);
			if (Cell.RoadTris.IsEmpty())
			{
				EXPECT_EQ(Tufts.Num(), 361);
			}
			EXPECT_LE(Tufts.Num(), 361);
			EXPECT_EQ(Cell.ElementDistance == 0, Cell.Occupied);
		}
		// The per-cell limits would also hold with no trees at all, so more than 100 tiles must
		// have grown at least one.
		EXPECT_GT(Grown, 100);
	}
}

namespace
{
	// Brown means falling channels with a clear distance between red and blue: (120, 90, 60)
	// passes, while a near grey such as (100, 95, 90) fails on its difference of 10.
	bool IsBark(const FColor& C) { return C.R > C.G && C.G > C.B && C.R - C.B >= 25 && C.R < 200; }
	bool IsLeafGreen(const FColor& C) { return C.G > C.R + 20 && C.G > C.B + 20 && C.G < 200; }
}

// Takes the same view twice, with vegetation level 2 and then level 0, and measures the same
// rectangle in both. The second picture shows that the brown and green found in the first come
// from the vegetation and not from the scenery.
TEST_F(VegetationScene, RaceScreenshotThroughTheDebugViewShowsTreesAboveTheHorizon)
{
	// A palm of VELKA's wide corner, seen from 400 units south at eye height 60.
	FString Error;
	const TSharedPtr<FYelkVegSite> Site = AYelkVegetation::PlaceVegetation(TEXT("VELKA"), Error);
	ASSERT_TRUE(Site.IsValid());
	// Stays on the first match, so the view is the same on each run. It points into Site->Items
	// and is valid only while that array is unchanged.
	const FYelkVegItem* Palm = nullptr;
	for (const FYelkVegItem& Item : Site->Items)
	{
		if (Item.Code == 663 && Palm == nullptr)
		{
			Palm = &Item;
		}
	}
	ASSERT_NE(Palm, nullptr);
	// Eye point and then target, each as x, height, z. For a palm at x 10000, z 20000 the eye is
	// at z 19600; both heights are 60, which makes the view level.
	const FString View = FString::Printf(TEXT("YelkVegView=%.1f,60,%.1f,%.1f,60,%.1f"), Palm->X, Palm->Z - 400, Palm->X, Palm->Z);

	// Boots the race level from a reset process, so that nothing of the first picture's run
	// carries over into the second. The content is registered again after the reset, and the
	// command line is set before the boot. The lambda returns nothing, as the fatal assertions in
	// it require.
	auto Shoot = [&](int32 Level, FYelkStandinImage& Image) {
		YelkResetProcessForTests();
		YelkRegisterVegetationContent();
		// The space after the number separates the two switches on the command line.
		FCommandLine::Set(*(FString::Printf(TEXT("YelkVeg=%d "), Level) + View));
		// The race level as the game mode builds it: lighting, track (which
		// spawns the vegetation), environment.
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), nullptr, [](UWorld& World) {
			SpawnDefaultLighting(World);
			SpawnTrackAndEnvironment(World, TEXT("VELKA"));
		} });
		ASSERT_TRUE(Loop.Boot(TEXT("Race")));
		Loop.Run(3, 0.02f);
		// This only places the request; the Tick below takes the picture at the end of its frame,
		// so the result can be read only after it.
		FScreenshotRequest::RequestScreenshot(TEXT("yelk_veg_view.png"), false, false);
		Loop.Tick(0.02f);
		const FYelkScreenshot* Shot = FScreenshotRequest::GetLastStandinScreenshot();
		ASSERT_NE(Shot, nullptr);
		ASSERT_TRUE(Shot->bWritten) << Shot->Error.ToUtf8();
		ASSERT_TRUE(YelkReadStandinPng(Shot->WrittenPath, Image));
		Loop.Shutdown();
	};
	FYelkStandinImage Trees;
	Shoot(2, Trees);
	YelkWriteStandinPng(OutputPath(TEXT("vegetation_velka_palm.png")), Trees);
	const int32 W = Trees.Width;
	const int32 H = Trees.Height;
	// A fatal assertion inside Shoot leaves only the lambda and not the test, so the picture is
	// checked here before it is measured.
	ASSERT_GT(W, 100);
	// Looking level: the horizon is the middle row. Above it stand the
	// palm's brown trunk and green fronds; beside them the sky.
	EXPECT_GT(Share(Trees, W / 3, H / 8, 2 * W / 3, H / 2 - 4, &IsBark), 0.002);
	EXPECT_GT(Share(Trees, W / 3, H / 8, 2 * W / 3, H / 2 - 4, &IsLeafGreen), 0.01);
	EXPECT_GT(Share(Trees, 0, 0, W, H / 10, &IsSkyBlue), 0.6);
	RecordHash(TEXT("vegetation_velka_palm"), YelkHashStandinImage(Trees));

	// With the vegetation off the same view holds no tree above the horizon.
	FYelkStandinImage Bare;
	Shoot(0, Bare);
	// The limits lie well below those for the picture with trees, a quarter for bark and a tenth
	// for leaves, but above zero, so a few stray pixels of such a colour do not fail the test.
	EXPECT_LT(Share(Bare, W / 3, H / 8, 2 * W / 3, H / 2 - 4, &IsBark), 0.0005);
	EXPECT_LT(Share(Bare, W / 3, H / 8, 2 * W / 3, H / 2 - 4, &IsLeafGreen), 0.001);
}
