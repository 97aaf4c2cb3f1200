// One ambient tick with everything flying: at dusk (night factor 0.3, when
// the circling birds and the bats are both about) after the demo placement,
// so that the plane with its fluttering banner, the flock, two circling
// birds, five bats, seven balloons and OKRUH's eight flags all animate in
// front of the camera. The counter allocs_per_tick counts heap allocations
// inside the timed ticks.
#include "Ambient/YelkAmbient.h"
#include "Camera/CameraActor.h"
#include "Engine/World.h"
#include "Environment/YelkEnvironment.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <new>

// GCC sees the replaced operator new inlined into callers and takes its
// malloc/free pairing for a mismatch; the pairing is the replacement's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace
{
	std::atomic<bool> GCounting{ false };
	std::atomic<int64_t> GAllocations{ 0 };
}

void* operator new(std::size_t Size)
{
	if (GCounting.load(std::memory_order_relaxed))
	{
		GAllocations.fetch_add(1, std::memory_order_relaxed);
	}
	if (void* P = std::malloc(Size == 0 ? 1 : Size))
	{
		return P;
	}
	throw std::bad_alloc();
}

void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace
{
	struct FScene
	{
		FYelkStandinLoop Loop;
		AYelkAmbient* Ambient = nullptr;
		FVector View;

		FScene()
		{
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
			FPaths::SetProjectDir(FString(std::filesystem::temp_directory_path().string().c_str()) / TEXT("yelk_ambient_bench"));
			FCommandLine::Set(TEXT("-YelkAmbientDemo YelkAmbient=1"));
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Ambient"), nullptr, [](UWorld&) {} });
			Loop.Boot(TEXT("Ambient"));
			UWorld* World = Loop.GetWorld();
			View = FVector(5.0 * 13824 - 2500.0, -5.0 * 14848, 600.0);
			ACameraActor* Camera = World->SpawnActor<ACameraActor>(View, FRotator::ZeroRotator);
			World->GetFirstPlayerController()->SetViewTarget(Camera);
			AYelkEnvironment* Environment = World->SpawnActorDeferred<AYelkEnvironment>(AYelkEnvironment::StaticClass(), FTransform::Identity);
			Environment->TrackName = TEXT("OKRUH");
			Environment->FinishSpawning(FTransform::Identity);
			Environment->NightFactor = 0.3f;
			Ambient = SpawnAmbientActor(World, TEXT("OKRUH"));
			Loop.Run(75, 1.0f / 60.0f);
		}
	};

	void BM_AmbientTick(benchmark::State& State)
	{
		static FScene Scene;
		AYelkAmbient* A = Scene.Ambient;
		// Warm: every mesh exists at its size.
		for (int32 I = 0; I < 10; ++I)
		{
			A->Tick(1.0f / 60.0f);
		}
		GAllocations = 0;
		int64_t Ticks = 0;
		for (auto _ : State)
		{
			// A pass that has flown its length starts again in front of the camera.
			if (!A->bPlaneActive || !A->bFlockActive)
			{
				State.PauseTiming();
				A->PlaceAmbientDemo(Scene.View, FVector(1.0, 0.0, 0.0));
				A->Tick(1.0f / 60.0f);
				State.ResumeTiming();
			}
			GCounting = true;
			A->Tick(1.0f / 60.0f);
			GCounting = false;
			++Ticks;
		}
		State.counters["allocs_per_tick"] = double(GAllocations.load()) / double(Ticks > 0 ? Ticks : 1);
		State.counters["plane"] = A->bPlaneActive ? 1 : 0;
		State.counters["flock"] = A->bFlockActive ? 1 : 0;
		State.counters["bats"] = A->Bats.Num();
		State.counters["birds"] = A->BirdComps.Num();
	}
	BENCHMARK(BM_AmbientTick)->Unit(benchmark::kMicrosecond);
}
