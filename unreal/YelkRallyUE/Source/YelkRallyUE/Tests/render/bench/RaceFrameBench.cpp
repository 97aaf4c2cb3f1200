// The software renderer on a race frame as the window shows it: the game's
// race level (the default track and car, the autopilot driving) a few
// seconds after the start, drawn from the player's camera with the HUD's
// canvas and the Slate interface painted over it, at 1280 x 720 and
// 1920 x 1080. The "threads" argument 1 draws on one thread, for
// comparison; 0 uses the renderer's default count.
//
// RaceFrameOpenGL draws the same frame with the window's OpenGL back end,
// through a hidden window's context (on a desktop the graphics card's
// driver, under Xvfb Mesa's software OpenGL), until the card has finished
// it; skipped with a message when no display or no OpenGL 3.3 context is
// there. Its "scene_cpu_ms" and "ui_cpu_ms" are the processor's part of the
// frame, which a graphics card does not take over: the scene gathered and
// its draws planned, and the interface painted.
//
//   bench_RaceFrameBench --benchmark_repetitions=5
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Common/YelkFlowState.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Game/YelkGameMode.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinGlOffscreenContext.h"
#include "Standin/StandinGlRenderer.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinSlatePainter.h"
#include "Standin/StandinThreads.h"
#include "YelkGameVegetationContent.h"
#include "YelkStandinContent.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
	constexpr float FrameSeconds = 1.0f / 60.0f;
	// Three seconds into the race: the car is under way, the HUD shows its
	// gauges, times and positions.
	constexpr int32 WarmUpFrames = 180;

	class FRaceFrame
	{
	public:
		FRaceFrame()
		{
			std::string Pattern = (std::filesystem::temp_directory_path() / "yelk_bench_XXXXXX").string();
			if (mkdtemp(Pattern.data()) == nullptr)
			{
				return;
			}
			Root = Pattern;
			FPaths::SetProjectDir(FString(Root));
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
			FCommandLine::Set(TEXT("-YelkDrive"));
			GYelkRaceMode = true;
			YelkRegisterVegetationContent();
			YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("YelkRace"), AYelkGameMode::StaticClass(), {} });
			YelkRegisterStandinWeatherMaterials();
			YelkRegisterStandinEffectMaterials();
			bBooted = Loop.Boot(TEXT("YelkRace")) && Loop.Run(WarmUpFrames, FrameSeconds) == WarmUpFrames;
		}

		~FRaceFrame()
		{
			Loop.Shutdown();
			if (!Root.empty())
			{
				std::filesystem::remove_all(Root);
			}
		}

		// Lays the interface out at the size for one frame, as the window's
		// frame does before it presents.
		bool SetSize(int32 Width, int32 Height)
		{
			if (!bBooted || GEngine == nullptr || GEngine->GameViewport == nullptr)
			{
				return false;
			}
			GEngine->GameViewport->SetStandinViewportSize(FVector2D(Width, Height));
			return Loop.Tick(FrameSeconds);
		}

		UWorld* GetWorld() const { return Loop.GetWorld(); }

	private:
		FYelkStandinLoop Loop;
		std::string Root;
		bool bBooted = false;
	};

	FRaceFrame& Race()
	{
		static FRaceFrame Instance;
		return Instance;
	}

	void RaceFrameWithHud(benchmark::State& State)
	{
		const int32 Width = static_cast<int32>(State.range(0));
		const int32 Height = static_cast<int32>(State.range(1));
		YelkSetRenderThreadCount(static_cast<int32>(State.range(2)));
		if (!Race().SetSize(Width, Height))
		{
			State.SkipWithError("the race level did not start");
			return;
		}
		UWorld* World = Race().GetWorld();
		double SceneSeconds = 0.0;
		double InterfaceSeconds = 0.0;
		for (auto _ : State)
		{
			const auto Start = std::chrono::steady_clock::now();
			FYelkStandinView View;
			YelkMakePlayerView(World, Width, Height, View);
			FYelkStandinImage Image;
			YelkRenderStandinView(World, View, Image);
			const auto Drawn = std::chrono::steady_clock::now();
			YelkPaintPlayerHud(World, Image);
			YelkPaintSlateElements(FSlateApplication::Get().GetStandinDrawElements(), Image);
			benchmark::DoNotOptimize(Image.Pixels.GetData());
			SceneSeconds += std::chrono::duration<double>(Drawn - Start).count();
			InterfaceSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Drawn).count();
		}
		// Where the time goes: the scene, and the HUD and Slate painted over it.
		const double Frames = static_cast<double>(State.iterations());
		State.counters["scene_ms"] = Frames > 0.0 ? SceneSeconds * 1000.0 / Frames : 0.0;
		State.counters["ui_ms"] = Frames > 0.0 ? InterfaceSeconds * 1000.0 / Frames : 0.0;
		State.counters["threads"] = YelkGetRenderThreadCount();
		YelkSetRenderThreadCount(0);
	}

	void RaceFrameOpenGL(benchmark::State& State)
	{
		const int32 Width = static_cast<int32>(State.range(0));
		const int32 Height = static_cast<int32>(State.range(1));
		if (!Race().SetSize(Width, Height))
		{
			State.SkipWithError("the race level did not start");
			return;
		}
		FYelkGlOffscreenContext Context;
		FString Error;
		FYelkGlRenderer Renderer;
		if (!Context.Open(&Error) || !Renderer.Init(&Error))
		{
			State.SkipWithError(("skipped, no OpenGL: " + Error.ToUtf8()).c_str());
			return;
		}
		UWorld* World = Race().GetWorld();
		// The first frame uploads the meshes; the window's frames after it
		// upload only what changed.
		Renderer.DrawFrame(World, Width, Height, true);
		Renderer.WaitForCard();
		double SceneSeconds = 0.0;
		double InterfaceSeconds = 0.0;
		for (auto _ : State)
		{
			Renderer.DrawFrame(World, Width, Height, true);
			Renderer.WaitForCard();
			SceneSeconds += Renderer.GetLastFrameCost().SceneSeconds;
			InterfaceSeconds += Renderer.GetLastFrameCost().InterfaceSeconds;
		}
		// The processor's part, whatever the card: the scene gathered and
		// planned, and the interface painted.
		const double Frames = static_cast<double>(State.iterations());
		State.counters["scene_cpu_ms"] = Frames > 0.0 ? SceneSeconds * 1000.0 / Frames : 0.0;
		State.counters["ui_cpu_ms"] = Frames > 0.0 ? InterfaceSeconds * 1000.0 / Frames : 0.0;
		State.SetLabel(Renderer.GetDescription().ToUtf8());
	}
}

BENCHMARK(RaceFrameOpenGL)
	->ArgNames({ "width", "height" })
	->Args({ 1280, 720 })
	->Args({ 1920, 1080 })
	->Unit(benchmark::kMillisecond)
	->UseRealTime();

BENCHMARK(RaceFrameWithHud)
	->ArgNames({ "width", "height", "threads" })
	->Args({ 1280, 720, 0 })
	->Args({ 1920, 1080, 0 })
	->Args({ 1280, 720, 1 })
	->Args({ 1920, 1080, 1 })
	->Unit(benchmark::kMillisecond)
	->UseRealTime();
