// The cost of one second of car sound at 48 kHz: 94 blocks of 512 frames
// with the engine at full throttle, squeal, gravel, wind and rumble, and
// impacts, scrapes and hits. The target is under 2 % of one core
// (20 ms of CPU per second of audio).
#include "Misc/ScopeLock.h"
#include "Audio/YelkCarSoundState.h"
#include "Audio/YelkEngineProfiles.h"

#include <benchmark/benchmark.h>

#include <vector>

// A rough race: one material impact, one synthesised crash and a running
// wall scrape each second. A pile-up: ten of each a second, which keeps
// every voice cap full.
static void RenderOneSecond(benchmark::State& Bench, bool bPileUp, bool bEvents = true)
{
	auto State = MakeShared<CarSoundState, ESPMode::ThreadSafe>(MakeShared<SfxSampleBank, ESPMode::ThreadSafe>());
	State->CarId = TEXT("JEZE"); // twelve cylinders on two pipes: the dearest profile
	State->bReload = true;
	CarAudioParams P;
	P.Rpm = 6500.0f;
	P.SpeedMph = 90.0f;
	P.SlipRoad = 1.2f;
	P.SlipOff = 1.4f;
	P.bThrottle = 1;
	P.bEngineOn = 1;
	P.bSkidO = 1;
	P.Surface = 2;
	P.MasterVolume = 1.0f;
	State->Params = P;
	std::vector<float> Out(1024);
	for (auto _ : Bench)
	{
		for (int32 Block = 0; Block < 94; ++Block)
		{
			if (bEvents && Block % (bPileUp ? 10 : 94) == 0)
			{
				FScopeLock Lock(&State->ParamLock);
				MaterialImpactEvent E;
				E.Kind = Block % 7;
				E.Strength = 1.0f;
				E.Speed = 15.0f;
				E.Other = 6;
				State->MaterialImpacts.push_back(E);
				State->RollUpdates.push_back({ 1, 3, 0, 0, 15.0f, 1.0f, 1.0f, 0.7071f, 0.7071f, 1.0f });
				State->RollUpdates.push_back({ 0, 1, 0, 6, 15.0f, 1.0f, 1.0f, 0.7071f, 0.7071f, 1.0f });
				State->Hits.push_back({ 0, 1.0f, 1.0f, 0.7071f, 0.7071f });
			}
			RenderCarSound(*State, Out.data(), 512, 2, 48000.0f);
		}
		benchmark::DoNotOptimize(Out.data());
	}
	Bench.SetLabel("one second of audio per iteration");
}

static void BM_RenderOneSecondRoughRace(benchmark::State& Bench)
{
	RenderOneSecond(Bench, false);
}
static void BM_RenderOneSecondPileUp(benchmark::State& Bench)
{
	RenderOneSecond(Bench, true);
}
static void BM_RenderOneSecondEngineAndTyres(benchmark::State& Bench)
{
	RenderOneSecond(Bench, false, false);
}
// The two voices that always sound, alone: the twelve-cylinder engine at
// full throttle and the synthesised squeal, gravel, rumble and wind.
static void BM_EngineVoiceOneSecond(benchmark::State& Bench)
{
	EngineVoice Voice;
	Voice.Profile = &FindEngineProfile(TEXT("JEZE"));
	std::vector<float> Bus(512);
	for (auto _ : Bench)
	{
		for (int32 Block = 0; Block < 94; ++Block)
		{
			Voice.RenderEngine(Bus.data(), 512, 48000.0f, 6500.0f, true, false, false, true);
		}
		benchmark::DoNotOptimize(Bus.data());
	}
}
static void BM_SurfaceVoiceOneSecond(benchmark::State& Bench)
{
	SurfaceVoice Voice;
	SfxSampleBank Empty;
	SoundRandom Random(YelkSoundSeeds::Shared);
	CarAudioParams P;
	P.SpeedMph = 90.0f;
	P.SlipRoad = 1.2f;
	P.SlipOff = 1.4f;
	P.bSkidO = 1;
	P.Surface = 2;
	std::vector<float> Bus(512);
	for (auto _ : Bench)
	{
		for (int32 Block = 0; Block < 94; ++Block)
		{
			Voice.RenderSurface(Bus.data(), 512, 48000.0f, P, Empty, Random);
		}
		benchmark::DoNotOptimize(Bus.data());
	}
}
BENCHMARK(BM_EngineVoiceOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceVoiceOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOneSecondEngineAndTyres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOneSecondRoughRace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOneSecondPileUp)->Unit(benchmark::kMillisecond);
