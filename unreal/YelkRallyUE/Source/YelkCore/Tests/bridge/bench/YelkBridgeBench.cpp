// What the bridge adds to a simulation step: UYelkSimulation::Advance of one
// 0.05 s frame against the bare Session::step_frame of the same race, at
// 1000 Hz (50 sub-steps), with the readers' per-frame queries on top.
#include "YelkCoreLibrary.h"
#include "YelkSessionHolder.h"
#include "YelkSimulation.h"

#include "HAL/PlatformMisc.h"

#include "rivlox/json.hpp"
#include "rivlox/race_start.hpp"

#include <benchmark/benchmark.h>

namespace
{
	const TCHAR* const Options = TEXT("{\"hz\":1000,\"tm\":false}");
	// The race restarts after this many frames, outside the timing.
	constexpr int32 RaceFrames = 1000;

	// Repeats every 200 frames: throttle in frames 0 to 149, right in 60 to 79, coasting from 150
	// on. A race of 1000 frames is five whole cycles, so each restart meets the pattern at its
	// beginning.
	FYelkInput Driver(int64 Frame)
	{
		FYelkInput Input;
		Input.bThrottle = Frame % 200 < 150;
		Input.bRight = Frame % 200 >= 60 && Frame % 200 < 80;
		return Input;
	}

	// The same pattern as Driver in packed form, throttle as 1 and right as 4. Change both
	// together, or the two benchmarks drive different races and their times cannot be compared.
	uint8 DriverByte(int64 Frame)
	{
		return static_cast<uint8>((Frame % 200 < 150 ? 1 : 0) | (Frame % 200 >= 60 && Frame % 200 < 80 ? 4 : 0));
	}

	// Has to run before StartTrack, so that the variable is set by the time the bridge looks for
	// its data.
	void UseSourceTree()
	{
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
	}

	void BM_SessionStepFrame(benchmark::State& State)
	{
		race::RaceRequest Request;
		race::RaceStart Start;
		std::string Error;
		if (!race::build_race_start(YELK_SOURCE_DIR, Request, Start, Error))
		{
			// SkipWithError only marks the run as failed and does not leave the function, hence
			// the return.
			State.SkipWithError(Error.c_str());
			return;
		}
		rivlox::ModeSettings Defaults;
		rivlox::default_mode_settings(Defaults);
		rivlox::ModeSettings Settings;
		rivlox::read_mode_settings(Settings, rivlox::parse_json(FString(Options).ToUtf8()), Defaults);
		const std::string Physics = rivlox::physics_settings_json(Settings, rivlox::default_phys_active(), 1);
		rivlox::Session Session;
		Session.start(Start.image, Start.layer, Physics, &Error);
		Session.oppSubSteps = Settings.subai;
		// Worked out once before the loop, so the timing holds the stepping and not the settings.
		const int32 SubSteps = Settings.substeps_per_frame();
		int64 Frame = 0;
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(Session.step_frame(DriverByte(Frame), SubSteps));
			// Counts first, so the restart follows frames 999, 1999 and so on, and not the very
			// first frame.
			if (++Frame % RaceFrames == 0)
			{
				State.PauseTiming();
				Session.build_world();
				State.ResumeTiming();
			}
		}
		State.SetItemsProcessed(State.iterations());
	}

	void BM_BridgeAdvance(benchmark::State& State)
	{
		UseSourceTree();
		UYelkSimulation* Sim = NewObject<UYelkSimulation>();
		FString Error;
		if (!Sim->StartTrack(TEXT("OKRUH"), TEXT("ZUBR"), false, Options, Error))
		{
			State.SkipWithError(Error.ToUtf8().c_str());
			return;
		}
		// Argument 0 times Advance alone and 1 adds the queries; the difference between the two
		// runs is what the readers cost.
		const bool bReaders = State.range(0) != 0;
		int64 Frame = 0;
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(Sim->Advance(0.05f, Driver(Frame), 5));
			if (bReaders)
			{
				// What the pawn, the camera, the audio and the effects ask every frame.
				benchmark::DoNotOptimize(Sim->GetPose());
				benchmark::DoNotOptimize(Sim->GetTelemetry());
				benchmark::DoNotOptimize(Sim->GetTelemetry());
				// A new record on each pass, so building it and filling its arrays from empty is
				// part of the measured time.
				FYelkAudioState Audio;
				benchmark::DoNotOptimize(Sim->GetAudioState(Audio));
				FYelkWheelContacts Contacts;
				benchmark::DoNotOptimize(Sim->GetWheelContacts(Contacts));
			}
			if (++Frame % RaceFrames == 0)
			{
				State.PauseTiming();
				Sim->ResetRace();
				State.ResumeTiming();
			}
		}
		State.SetItemsProcessed(State.iterations());
		Sim->ConditionalBeginDestroy();
		delete Sim;
	}
}

BENCHMARK(BM_SessionStepFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeAdvance)->Arg(0)->Arg(1)->ArgNames({ "readers" })->Unit(benchmark::kMicrosecond);
