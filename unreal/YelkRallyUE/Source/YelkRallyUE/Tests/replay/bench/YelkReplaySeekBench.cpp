// The cost of seeking across a two-minute replay the way the replay player
// does it: batches of four replay steps while less than 12 ms of the tick
// have passed, the rest left to the next tick. Each case reports the whole
// seek's time, the ticks it spread over and the longest tick's work.
//
// The replay is made first: a 2400-frame race (two minutes at 20 frames a
// second) of OKRUH driven with the autopilot's input, saved and loaded back
// into the same race, with the player's keyframe policy (one a second, 48
// kept).
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformTime.h"
#include "Misc/Paths.h"
#include "Pawn/YelkCarPawn.h"
#include "Replay/YelkReplayControl.h"
#include "YelkSimulation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
	constexpr int32 ReplayFrames = 2400;

	UYelkSimulation* MakeReplay()
	{
		static UYelkSimulation* Sim = nullptr;
		if (Sim != nullptr)
		{
			return Sim;
		}
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
		Sim = NewObject<UYelkSimulation>(nullptr, TEXT("SeekBenchSim"));
		Sim->AddToRoot();
		FString Error;
		if (!Sim->StartTrack(TEXT("OKRUH"), TEXT("ZUBR"), false, TEXT("{\"ch6\":true,\"hz\":1000}"), Error))
		{
			std::fprintf(stderr, "bench_replay: %s\n", Error.ToUtf8().c_str());
			std::exit(1);
		}
		for (int32 Frame = 0; Frame < ReplayFrames; ++Frame)
		{
			Sim->StepFrame(AYelkCarPawn::AutopilotInput(Frame));
		}
		const std::string Folder = std::filesystem::temp_directory_path().string() + "/yelk_bench_replay";
		std::filesystem::create_directories(Folder);
		const FString Base = FString(Folder) + TEXT("/TWO_MINUTES");
		if (!Sim->SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error) || !Sim->LoadReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error))
		{
			std::fprintf(stderr, "bench_replay: %s\n", Error.ToUtf8().c_str());
			std::exit(1);
		}
		std::filesystem::remove_all(Folder);
		Sim->SetKeyframePolicy(20, 48);
		// Play it once so the keyframes of the last 48 seconds exist, as after watching.
		Sim->SeekReplay(Sim->GetReplayLength(), -1);
		return Sim;
	}

	// One seek as the player runs it; the ticks it took and its longest tick.
	struct FSeekRun
	{
		int32 Ticks = 0;
		double LongestTick = 0.0;
	};

	FSeekRun SeekLikeThePlayer(UYelkSimulation& Sim, int32 Target)
	{
		FSeekRun Run;
		for (bool bDone = false; !bDone;)
		{
			const double Start = FPlatformTime::Seconds();
			while (!(bDone = Sim.SeekReplay(Target, ReplaySeekBatch)) && FPlatformTime::Seconds() - Start < ReplaySeekBudgetSeconds)
			{
			}
			++Run.Ticks;
			Run.LongestTick = FMath::Max(Run.LongestTick, FPlatformTime::Seconds() - Start);
		}
		return Run;
	}

	void Seek(benchmark::State& State, int32 From, int32 To)
	{
		UYelkSimulation* Sim = MakeReplay();
		FSeekRun Last;
		double Longest = 0.0;
		for (auto _ : State)
		{
			State.PauseTiming();
			Sim->SeekReplay(From, -1);
			State.ResumeTiming();
			Last = SeekLikeThePlayer(*Sim, To);
			Longest = FMath::Max(Longest, Last.LongestTick);
		}
		State.counters["ticks"] = Last.Ticks;
		State.counters["longest_tick_ms"] = Longest * 1000.0;
		State.counters["frames"] = Sim->GetReplayLength();
	}
}

// The longest seek: from the start to the end, every frame replayed.
static void BM_SeekStartToEnd(benchmark::State& State)
{
	Seek(State, 0, ReplayFrames);
}
BENCHMARK(BM_SeekStartToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Back from the end to the start: the race is rebuilt from its start.
static void BM_SeekEndToStart(benchmark::State& State)
{
	Seek(State, ReplayFrames, 0);
}
BENCHMARK(BM_SeekEndToStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Back 45 s from the end: a kept keyframe, then the frames after it.
static void BM_SeekBack45Seconds(benchmark::State& State)
{
	Seek(State, ReplayFrames, ReplayFrames - 900);
}
BENCHMARK(BM_SeekBack45Seconds)->Unit(benchmark::kMillisecond)->UseRealTime();

// Back 60 s from the end: before the oldest kept keyframe.
static void BM_SeekBack60Seconds(benchmark::State& State)
{
	Seek(State, ReplayFrames, ReplayFrames - 1200);
}
BENCHMARK(BM_SeekBack60Seconds)->Unit(benchmark::kMillisecond)->UseRealTime();
