// The vegetation's cost on the sample track VELKA: placing the site, a
// whole build (trees, far tufts, the first near fill) and one near-streaming
// tick, warm and while the viewer crosses tiles.
#include "Camera/CameraActor.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformMisc.h"
#include "Misc/Paths.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "Environment/YelkVegAssets.h"
#include "Environment/YelkVegetation.h"
#include "YelkGameVegetationContent.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace
{
	// Measures the vegetation in one scene that is booted once and shared by the benchmarks. The
	// constructor sets the data root, project folder, content and variables first, then boots an
	// empty level, makes a camera the player's view target and spawns the vegetation for VELKA.
	// Moving that camera is how a benchmark moves the viewer. As the vegetation actor is shared,
	// each near-streaming benchmark first refreshes it outside its timed loop.
	struct FScene
	{
		FYelkStandinLoop Loop;
		ACameraActor* Camera = nullptr;
		AYelkVegetation* Veg = nullptr;

		FScene()
		{
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
			FPaths::SetProjectDir(FString(std::filesystem::temp_directory_path().string().c_str()) / TEXT("yelk_veg_bench"));
			YelkRegisterVegetationContent();
			for (const auto& [Name, Value] : { std::pair{ TEXT("yelk.Vegetation"), 2 }, std::pair{ TEXT("yelk.Flowers"), 1 }, std::pair{ TEXT("yelk.Quality"), 3 } })
			{
				// Called before the lookup, whose result is used without a null check, so the
				// variable has to exist by then.
				GetVegCVar(Name, Value);
				IConsoleManager::Get().FindConsoleVariable(Name)->Set(*FString::Printf(TEXT("%d"), Value), ECVF_SetByCode);
			}
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Veg"), nullptr, [](UWorld&) {} });
			Loop.Boot(TEXT("Veg"));
			// Track coordinates become world ones by a factor of 5 with Y negated: (3832, 9576)
			// lands at (19160, -47880).
			Camera = Loop.GetWorld()->SpawnActor<ACameraActor>(FVector(5 * 3832.0, -5 * 9576.0, 500), FRotator::ZeroRotator);
			Loop.GetWorld()->GetFirstPlayerController()->SetViewTarget(Camera);
			// Deferred, so that the track name is set before the spawn finishes and play begins
			// for the actor.
			Veg = Loop.GetWorld()->SpawnActorDeferred<AYelkVegetation>(AYelkVegetation::StaticClass(), FTransform::Identity);
			Veg->TrackName = TEXT("VELKA");
			Veg->FinishSpawning(FTransform::Identity);
		}
	};

	FScene& Scene()
	{
		// Built on the first call, so benchmarks fetch the scene before their loop to keep the
		// boot out of the timing.
		static FScene Instance;
		return Instance;
	}

	void BM_PlaceVegetationSite(benchmark::State& State)
	{
		// The result is not needed, but placing the site relies on the folders and content that
		// the scene sets up.
		Scene();
		for (auto _ : State)
		{
			FString Error;
			benchmark::DoNotOptimize(AYelkVegetation::PlaceVegetation(TEXT("VELKA"), Error));
		}
	}
	BENCHMARK(BM_PlaceVegetationSite)->Unit(benchmark::kMillisecond);

	void BM_BuildVegetation(benchmark::State& State)
	{
		AYelkVegetation* Veg = Scene().Veg;
		for (auto _ : State)
		{
			Veg->Build();
		}
		// Counted after the loop, so it is the size of the last build and not a sum over the
		// iterations.
		State.counters["instances"] = [&] {
			double N = 0;
			for (UInstancedStaticMeshComponent* C : Veg->Comps) N += C->GetInstanceCount();
			for (UInstancedStaticMeshComponent* C : Veg->NearComps) N += C->GetInstanceCount();
			return N;
		}();
	}
	BENCHMARK(BM_BuildVegetation)->Unit(benchmark::kMillisecond);

	void BM_NearTickWarm(benchmark::State& State)
	{
		AYelkVegetation* Veg = Scene().Veg;
		// Run untimed, so the loop measures ticks for a viewer who stands still.
		Veg->UpdateNear(true);
		for (auto _ : State)
		{
			Veg->UpdateNear(false);
		}
	}
	BENCHMARK(BM_NearTickWarm)->Unit(benchmark::kMicrosecond);

	// The viewer steps one tile east and back: every tick releases a column
	// of tiles and fills up to three from the pool.
	void BM_NearTickCrossingTiles(benchmark::State& State)
	{
		FScene& S = Scene();
		S.Veg->UpdateNear(true);
		int32 Step = 0;
		for (auto _ : State)
		{
			// The viewer stays eight ticks at each place: steps 0 to 7 use X = 3832, steps 8 to 15
			// use 7928, then it goes back. One move is 4096 * 5 = 20480 world units, and the
			// average includes the ticks between moves.
			const double X = 3832.0 + ((Step++ / 8) % 2 ? 4096.0 : 0.0);
			S.Camera->SetActorLocation(FVector(5 * X, -5 * 9576.0, 500));
			S.Veg->UpdateNear(false);
		}
	}
	BENCHMARK(BM_NearTickCrossingTiles)->Unit(benchmark::kMicrosecond);
}
