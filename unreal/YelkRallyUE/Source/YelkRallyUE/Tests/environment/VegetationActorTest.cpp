// The vegetation actor on the hand-made tracks of the track fixture, with
// the headless game's vegetation assets: what a build makes at each level
// and quality, the rebuild on a console-variable change, the debug view, the
// statistics file, the fallback of a damaged carmodfix file and the near
// streaming's fill, release and pool rules.
#include "Camera/CameraActor.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformMisc.h"
#include "Logging/LogMacros.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "Standin/StandinReset.h"
#include "../Common/YelkProcessReset.h"
#include "../track/TrackFixture.h"
#include "Environment/YelkVegAssets.h"
#include "Environment/Testing/YelkVegAssetsForTests.h"
#include "Environment/YelkVegetation.h"
#include "Environment/YelkVegetationServices.h"
#include "YelkGameVegetationContent.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

// Allocation counting for the warm near tick: only on this thread while asked.
namespace
{
	thread_local bool bCountAllocations = false;
	thread_local int64 Allocations = 0;

	void* Allocate(std::size_t Size)
	{
		if (bCountAllocations)
		{
			++Allocations;
		}
		void* P = std::malloc(Size ? Size : 1);
		if (P == nullptr)
		{
			throw std::bad_alloc();
		}
		return P;
	}
}

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }

using namespace TrackFixture;

namespace
{
	// VEGA: a road piece at the corner of tiles (0 … 1, z 0 … 1), a lake on
	// (5, 5), a plateau on (7, 7) (a corner piece takes the lower tile);
	// everything else open ground of scenery 4.
	const char* const VegaTrack = "{\"horizon\":4,\"instances\":["
		"{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[1024,0,1024]},"
		"{\"kind\":\"terrain\",\"mesh\":\"G2:lake\",\"p\":[5600,0,5600]},"
		"{\"kind\":\"terrain\",\"mesh\":\"G2:high\",\"p\":[8192,0,8192]}]}";

	void SetCVar(const TCHAR* Name, int32 Value)
	{
		GetVegCVar(Name, 0);
		// By console, the highest priority a case (or YelkVeg=) sets.
		IConsoleManager::Get().FindConsoleVariable(Name)->Set(*FString::Printf(TEXT("%d"), Value), ECVF_SetByConsole);
	}

	class VegetationActor : public TrackTest
	{
	protected:
		void SetUp() override
		{
			// A fresh process's state: a case of another suite may have left
			// the quality or vegetation variables and switches set.
			YelkResetProcessForTests();
			TrackTest::SetUp();
			ResetVegSwitchesForTests();
			YelkRegisterVegetationContent();
			WriteTrack(TEXT("VEGA"), VegaTrack);
			SetCVar(TEXT("yelk.Vegetation"), 2);
			SetCVar(TEXT("yelk.Flowers"), 1);
			SetCVar(TEXT("yelk.Quality"), 3);
		}
		void TearDown() override
		{
			if (Loop.IsRunning())
			{
				Loop.Shutdown();
			}
			// The defaults at the priority the cases used, for the other suites.
			SetCVar(TEXT("yelk.Vegetation"), 2);
			SetCVar(TEXT("yelk.Flowers"), 1);
			SetCVar(TEXT("yelk.Quality"), 3);
			ResetVegSwitchesForTests();
			TrackTest::TearDown();
		}

		// A level whose only actor is the vegetation of Track, seen through a
		// camera at game position (X, 100, Z).
		AYelkVegetation* Boot(const TCHAR* Track, double X = 1536, double Z = 1536)
		{
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Veg"), nullptr, [](UWorld&) {} });
			EXPECT_TRUE(Loop.Boot(TEXT("Veg")));
			Camera = Loop.GetWorld()->SpawnActor<ACameraActor>(FVector(5 * X, -5 * Z, 500), FRotator::ZeroRotator);
			Loop.GetWorld()->GetFirstPlayerController()->SetViewTarget(Camera);
			Loop.Run(2, 0.02f);
			// Spawned once the viewer stands where the test wants it, as the
			// track build spawns it.
			FindOrSpawnVegetation(Loop.GetWorld(), Track);
			return Find();
		}
		AYelkVegetation* Find() const
		{
			AYelkVegetation* Found = nullptr;
			int32 Count = 0;
			for (TActorIterator<AYelkVegetation> It(Loop.GetWorld()); It; ++It)
			{
				Found = *It;
				++Count;
			}
			EXPECT_EQ(Count, 1);
			return Found;
		}
		void MoveViewer(double X, double Z) { Camera->SetActorLocation(FVector(5 * X, -5 * Z, 500)); }

		static int32 CountNamed(const AYelkVegetation& Veg, const TCHAR* Prefix)
		{
			int32 N = 0;
			for (UInstancedStaticMeshComponent* C : Veg.Comps)
			{
				N += C->GetName().StartsWith(Prefix);
			}
			return N;
		}

		FYelkStandinLoop Loop;
		ACameraActor* Camera = nullptr;
	};
}

TEST_F(VegetationActor, LevelQualityAndSceneryChooseTuftCountsAndDistances)
{
	struct FCase
	{
		int32 Level, Quality, Flowers, Horizon;
		int32 Grass, FlowersPerTile;
		double Near, Far;
		int32 FarComps;
	};
	const FCase Cases[] = {
		{ 2, 3, 1, 4, 1000, 260, 2700, 6300, 4 },
		{ 1, 0, 1, 0, 158, 27, 1150, 4025, 4 },
		{ 3, 3, 1, 4, 2000, 600, 5400, 12600, 4 },
		{ 2, 2, 0, 3, 600, 0, 2250, 6300, 2 },
		{ 3, 0, 1, 1, 2000, 600, 3600, 12600, 4 },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "level " << C.Level << " quality " << C.Quality << " scenery " << C.Horizon);
		WriteTrack(TEXT("SCEN"), "{\"horizon\":" + std::to_string(C.Horizon) + ",\"instances\":[]}");
		SetCVar(TEXT("yelk.Vegetation"), C.Level);
		SetCVar(TEXT("yelk.Quality"), C.Quality);
		SetCVar(TEXT("yelk.Flowers"), C.Flowers);
		AYelkVegetation* Veg = Boot(TEXT("SCEN"));
		ASSERT_NE(Veg, nullptr);
		EXPECT_EQ(Veg->GetGrassPerTile(), C.Grass);
		EXPECT_EQ(Veg->GetFlowersPerTile(), C.FlowersPerTile);
		EXPECT_EQ(Veg->GetNearDistance(), C.Near);
		EXPECT_EQ(Veg->GetFarDistance(), C.Far);
		EXPECT_EQ(CountNamed(*Veg, TEXT("YelkVegFar")), C.FarComps);
		Loop.Shutdown();
		YelkResetStandin();
		YelkRegisterVegetationContent();
	}
}

TEST_F(VegetationActor, FarTiersCoverEveryGrowingTileAtTheirDensities)
{
	AYelkVegetation* Veg = Boot(TEXT("VEGA"));
	ASSERT_NE(Veg, nullptr);
	// Tier 0 grass: 143 asked, a 12 × 12 grid per tile; tier 1: 25 → 5 × 5.
	// 899 growing tiles (the lake has none); the road tile loses some.
	TArray<int32> Counts;
	for (UInstancedStaticMeshComponent* C : Veg->Comps)
	{
		if (C->GetName().StartsWith(TEXT("YelkVegFar")))
		{
			Counts.Add(C->GetInstanceCount());
			EXPECT_EQ(C->PerInstanceSMCustomData.Num(), 2 * C->GetInstanceCount());
			EXPECT_EQ(C->NumCustomDataFloats, 2);
			EXPECT_FALSE(static_cast<UHierarchicalInstancedStaticMeshComponent*>(C)->bAutoRebuildTreeOnInstanceChanges);
			EXPECT_TRUE(static_cast<UHierarchicalInstancedStaticMeshComponent*>(C)->IsTreeFullyBuilt());
			EXPECT_FALSE(C->CastShadow);
		}
	}
	ASSERT_EQ(Counts.Num(), 4);
	// The road piece at a tile corner takes tufts off four tiles.
	EXPECT_LT(Counts[0], 899 * 144);
	EXPECT_GT(Counts[0], 895 * 144);
	EXPECT_LT(Counts[2], 899 * 25);
	EXPECT_GT(Counts[2], 895 * 25);
	// Cull distances: tier 0 from 2700 × 2.7 to 6300 × 5 engine units.
	UInstancedStaticMeshComponent* Tier0 = nullptr;
	for (UInstancedStaticMeshComponent* C : Veg->Comps)
	{
		if (C->GetName().StartsWith(TEXT("YelkVegFar")) && Tier0 == nullptr)
		{
			Tier0 = C;
		}
	}
	EXPECT_EQ(Tier0->InstanceStartCullDistance, 7290);
	EXPECT_EQ(Tier0->InstanceEndCullDistance, 31500);
	// Trees: random ones on open ground, one component per mesh used.
	EXPECT_GT(CountNamed(*Veg, TEXT("YelkTrees")), 5);
	EXPECT_EQ(CountNamed(*Veg, TEXT("YelkTrees")), Veg->TreeMeshes.Num());
	EXPECT_TRUE(Veg->GetStatText().StartsWith(TEXT("YelkVeg VEGA: Vegetation 2, Flowers 1, Quality 3: scenérie 4, stromů ")));
}

TEST_F(VegetationActor, LevelZeroBuildsNothingAndKeepsTheTrackScenery)
{
	EXPECT_TRUE(IsVegetationMesh(TEXT("g2:TREE")));
	EXPECT_FALSE(IsVegetationMesh(TEXT("T:road")));
	SetCVar(TEXT("yelk.Vegetation"), 0);
	EXPECT_FALSE(IsVegetationMesh(TEXT("G2:palm")));
	AYelkVegetation* Veg = Boot(TEXT("VEGA"));
	EXPECT_TRUE(Veg->Comps.IsEmpty());
	EXPECT_TRUE(Veg->NearComps.IsEmpty());
	EXPECT_EQ(Veg->GetStatText(), TEXT("YelkVeg VEGA: Vegetation 0, Flowers 1, Quality 3"));
	// Without the assets the scenery stays in the track as well.
	Loop.Shutdown();
	YelkResetStandin();
	ResetVegSwitchesForTests();
	SetCVar(TEXT("yelk.Vegetation"), 2);
	EXPECT_FALSE(IsVegetationMesh(TEXT("G2:cact")));
}

TEST_F(VegetationActor, ConsoleVariableChangeRebuildsWithinHalfASecondOnTheSameSite)
{
	AYelkVegetation* Veg = Boot(TEXT("VEGA"));
	const FYelkVegSite* Site = Veg->GetSite().Get();
	ASSERT_NE(Site, nullptr);
	SetCVar(TEXT("yelk.Quality"), 0);
	Loop.Run(20, 0.02f);
	EXPECT_EQ(Veg->GetBuiltQuality(), 3) << "not before half a second";
	Loop.Run(10, 0.02f);
	EXPECT_EQ(Veg->GetBuiltQuality(), 0);
	EXPECT_EQ(Veg->GetNearDistance(), 1800);
	EXPECT_EQ(Veg->GetSite().Get(), Site);
	// Flowers off: no flower component near or far.
	SetCVar(TEXT("yelk.Flowers"), 0);
	Loop.Run(30, 0.02f);
	EXPECT_EQ(CountNamed(*Veg, TEXT("YelkVegFar")), 2);
	for (const auto& Pair : Veg->GetNearCells())
	{
		EXPECT_LE(Pair.Value.Num(), 1);
	}
}

TEST_F(VegetationActor, DebugViewNeedsSixNumbersAndHoldsTheView)
{
	FCommandLine::Set(TEXT("YelkVegView=100,50,,200,300,40,400"));
	AYelkVegetation* Veg = Boot(TEXT("VEGA"));
	ASSERT_NE(Veg->ViewCam, nullptr);
	EXPECT_EQ(Veg->ViewCam->GetActorLocation(), FVector(500, -1000, 250));
	EXPECT_FALSE(Veg->ViewCam->GetCameraComponent()->bConstrainAspectRatio);
	Loop.Tick(0.02f);
	EXPECT_EQ(Loop.GetWorld()->GetFirstPlayerController()->GetViewTarget(), Veg->ViewCam);
	Loop.Shutdown();
	YelkResetStandin();
	YelkRegisterVegetationContent();
	FCommandLine::Set(TEXT("YelkVegView=1,2,3,4,5"));
	EXPECT_EQ(Boot(TEXT("VEGA"))->ViewCam, nullptr);
}

TEST_F(VegetationActor, SecondTrackBuildLeavesOneVegetationActor)
{
	AYelkVegetation* First = Boot(TEXT("VEGA"));
	AYelkVegetation* Second = FindOrSpawnVegetation(Loop.GetWorld(), TEXT("VEGA"));
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(First, Second);
	Loop.Tick(0.02f);
	EXPECT_EQ(Find(), Second);
	EXPECT_EQ(FindOrSpawnVegetation(nullptr, TEXT("VEGA")), nullptr);
}

TEST_F(VegetationActor, StatisticsFileMeasuresFromTheFourthSecond)
{
	FCommandLine::Set(TEXT("-YelkVegStat"));
	Boot(TEXT("VEGA"));
	Loop.Run(200, 0.02f);
	Loop.Shutdown();
	std::ifstream In((FPaths::ProjectSavedDir() / TEXT("yelk_veg.txt")).ToUtf8(), std::ios::binary);
	const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	ASSERT_GT(Text.size(), 3u);
	EXPECT_EQ(Text.substr(0, 3), "\xEF\xBB\xBF");
	EXPECT_NE(Text.find("YelkVeg VEGA: Vegetation 2"), std::string::npos);
	// The frames after the first 3 s, all 0.02 s long.
	EXPECT_NE(Text.find("snímků, průměr 50.0 fps (20.00 ms), nejdelší snímek 20.00 ms\n"), std::string::npos) << Text;
	const size_t At = Text.find("od 3. s: ");
	ASSERT_NE(At, std::string::npos);
	const int Frames = std::atoi(Text.c_str() + At + 9);
	EXPECT_GE(Frames, 49);
	EXPECT_LE(Frames, 52);
}

TEST_F(VegetationActor, DamagedOrMissingCarModFixGivesTheBuiltInPlacesAndOneLogLine)
{
	std::string Pattern = "/tmp/yelk_vegfix_XXXXXX";
	ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
	const std::filesystem::path Repo = Pattern;
	std::filesystem::create_directories(Repo / "cpp/include/rivlox");
	std::filesystem::create_directories(Repo / "web");
	std::ofstream(Repo / "cpp/include/rivlox/session.hpp") << "// marker";
	FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *FString(Repo.string().c_str()));
	WriteTrack(TEXT("FIXT"), "{\"instances\":[{\"kind\":\"elem\",\"mesh\":\"G1:fini\",\"p\":[2500,0,3500]}]}");
	TArray<FString> Lines;
	const int32 Sink = FYelkLog::AddSink([&Lines](const TCHAR*, ELogVerbosity::Type, const FString& Message) {
		if (Message.Contains(TEXT("carmodfix")))
		{
			Lines.Add(Message);
		}
	});
	struct FCase
	{
		const char* What;
		const char* Text;  // null: no file
		bool bDefaults;
		int32 Items;
	};
	const FCase Cases[] = {
		{ "missing", nullptr, true, 0 },
		{ "truncated", "{\"G1:fini\": {\"place\": [{\"type\": \"tree\", \"pos\": [1,", true, 0 },
		{ "not an object", "[1, 2, 3]", true, 0 },
		{ "hostile", "{\"G1:fini\": {\"veg\": \"1\", \"place\": [{\"type\": \"tree\", \"pos\": [1e308, -1e308, 5]}, "
					 "{\"type\": \"tree\", \"pos\": {\"x\": 1}}, {\"type\": 7}, \"tree\", {\"type\": \"tree\", \"pos\": [10, 0, 10]}]}, "
					 "\"G1:x\": [], \":\": {\"place\": 5}}",
			false, 1 },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		std::filesystem::remove(Repo / "web/carmodfix.json");
		if (C.Text != nullptr)
		{
			std::ofstream(Repo / "web/carmodfix.json", std::ios::binary) << C.Text;
		}
		Lines.Empty();
		FYelkCarModFix Fix;
		LoadCarModFix(Fix);
		EXPECT_EQ(Fix.bDefaults, C.bDefaults);
		EXPECT_EQ(Lines.Num(), C.bDefaults ? 1 : 0);
		FString Error;
		const TSharedPtr<FYelkVegSite> Site = AYelkVegetation::PlaceVegetation(TEXT("FIXT"), Error);
		ASSERT_TRUE(Site.IsValid());
		EXPECT_EQ(Site->Items.Num(), C.Items);
	}
	FYelkLog::RemoveSink(Sink);
	FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
	std::filesystem::remove_all(Repo);
	// A missing track file: no site, the path in the message.
	FString Error;
	EXPECT_FALSE(AYelkVegetation::PlaceVegetation(TEXT("NOPE"), Error).IsValid());
	EXPECT_EQ(Error, FString(TEXT("nelze načíst ")) + DataDir() / TEXT("track_NOPE.json"));
}

TEST_F(VegetationActor, NearTilesFillWithinTheDistanceAndReleaseBeyondItsMargin)
{
	// Level 2 at quality 3: near distance 2700, a 9 × 9 scan.
	AYelkVegetation* Veg = Boot(TEXT("VEGA"), 3 * 1024 + 512, 3 * 1024 + 512);
	const FYelkVegSite& Site = *Veg->GetSite();
	auto Distance = [&Site](int32 Index, double X, double Z) {
		const double A = FMath::Max(0.0, std::fabs(Site.Cells[Index].CenterX - X) - 512);
		const double B = FMath::Max(0.0, std::fabs(Site.Cells[Index].CenterZ - Z) - 512);
		return std::sqrt(A * A + B * B);
	};
	const double VX = 3 * 1024 + 512;
	int32 Expected = 0;
	for (int32 Index = 0; Index < 900; ++Index)
	{
		if (Distance(Index, VX, VX) < 2700 && Site.Cells[Index].Class != 0)
		{
			++Expected;
			EXPECT_TRUE(Veg->GetNearCells().Contains(Index)) << Index;
		}
	}
	EXPECT_EQ(Veg->GetNearCells().Num(), Expected);
	const int32 Under = (29 - 3) * 30 + 3;
	ASSERT_TRUE(Veg->GetNearCells().Contains(Under));
	EXPECT_EQ(Veg->GetNearCells()[Under].Num(), 2);
	UInstancedStaticMeshComponent* Grass = Veg->GetNearCells()[Under][0];
	EXPECT_EQ(Grass->GetComponentLocation(), FVector(5 * VX, -5 * VX, 0));
	EXPECT_EQ(Grass->Mobility, EComponentMobility::Movable);
	EXPECT_EQ(Grass->InstanceEndCullDistance, 13500);
	EXPECT_EQ(Grass->WorldPositionOffsetDisableDistance, 12500);
	EXPECT_EQ(Grass->GetInstanceCount(), 1024);
	// The lake (5, 5) is 1024 away, yet never filled.
	EXPECT_FALSE(Veg->GetNearCells().Contains((29 - 5) * 30 + 5));

	// The tile of column 9 in the viewer's row: its square begins at x 9216.
	const int32 Edge = (29 - 3) * 30 + 9;
	struct FStep
	{
		double X;
		bool bFilled;
	};
	// 2800 away: not filled; 2000: filled; 2800 again: kept; 3216: released.
	const FStep Steps[] = { { 9216 - 2800, false }, { 9216 - 2000, true }, { 9216 - 2800, true }, { 9216 - 3216, false } };
	for (const FStep& Step : Steps)
	{
		MoveViewer(Step.X, VX);
		Loop.Run(10, 0.02f);
		EXPECT_NEAR(Distance(Edge, Step.X, VX), 9216 - Step.X, 1e-9);
		EXPECT_EQ(Veg->GetNearCells().Contains(Edge), Step.bFilled) << Step.X;
	}
	// Away and back twice: the second round trip makes no new component, and
	// the refilled tile holds the tufts it held.
	int32 Made[2] = { 0, 0 };
	for (int32& Count : Made)
	{
		MoveViewer(25 * 1024, 25 * 1024);
		Loop.Run(40, 0.02f);
		EXPECT_FALSE(Veg->GetNearCells().Contains(Under));
		MoveViewer(VX, VX);
		Loop.Run(40, 0.02f);
		Count = Veg->NearComps.Num();
	}
	EXPECT_EQ(Made[0], Made[1]);
	ASSERT_TRUE(Veg->GetNearCells().Contains(Under));
	UInstancedStaticMeshComponent* Again = Veg->GetNearCells()[Under][0];
	ASSERT_EQ(Again->GetInstanceCount(), 1024);
	TArray<FYelkVegScatter> Tufts;
	Site.Cells[Under].ScatterGrass(Veg->GetGrassPerTile(), 0, Tufts);
	for (int32 I = 0; I < 1024; I += 97)
	{
		FTransform Shown;
		Again->GetInstanceTransform(I, Shown);
		EXPECT_TRUE(Shown.Equals(MakeScatterInstance(Tufts[I], Site.Cells[Under], 1.0f, false, false).Transform, 1e-9)) << I;
	}
}

TEST_F(VegetationActor, AfterFiveTicksAtMostThreeTilesFillPerFrameAndAWarmTickAllocatesNothing)
{
	AYelkVegetation* Veg = Boot(TEXT("VEGA"), 3 * 1024 + 512, 3 * 1024 + 512);
	Loop.Run(6, 0.02f);
	MoveViewer(20 * 1024 + 512, 20 * 1024 + 512);
	// The old tiles go at once; never more than three new ones a frame.
	int32 Most = 0;
	for (int32 Frame = 0; Frame < 40; ++Frame)
	{
		TArray<int32> Before;
		for (const auto& Pair : Veg->GetNearCells())
		{
			Before.Add(Pair.Key);
		}
		Loop.Tick(0.02f);
		int32 Added = 0;
		for (const auto& Pair : Veg->GetNearCells())
		{
			Added += !Before.Contains(Pair.Key);
		}
		EXPECT_LE(Added, 3);
		Most = FMath::Max(Most, Added);
	}
	EXPECT_EQ(Most, 3);
	EXPECT_GT(Veg->GetNearCells().Num(), 20);
	// Nothing left to fill or release: the tick allocates nothing.
	Allocations = 0;
	bCountAllocations = true;
	Veg->UpdateNear(false);
	bCountAllocations = false;
	EXPECT_EQ(Allocations, 0);

	// A tile whose every tuft falls on road is entered without components
	// and is not scattered again while it stays.
	const int32 Index = (29 - 20) * 30 + 27;
	ASSERT_FALSE(Veg->GetNearCells().Contains(Index));
	FYelkVegCell& Cell = Veg->GetSite()->Cells[Index];
	Cell.RoadTris.Add(FYelkVegTri::Make(-600, -600, 0, 600, -600, 0, 600, 600, 0));
	Cell.RoadTris.Add(FYelkVegTri::Make(-600, -600, 0, 600, 600, 0, -600, 600, 0));
	MoveViewer(27 * 1024 + 512, 20 * 1024 + 512);
	Loop.Run(30, 0.02f);
	ASSERT_TRUE(Veg->GetNearCells().Contains(Index));
	EXPECT_TRUE(Veg->GetNearCells()[Index].IsEmpty());
}
