// The cost of one frame of the car effects at their caps (see FxFullFrame.h).
#include "FxFullFrame.h"

#include <benchmark/benchmark.h>

static void BM_EffectsFrameAtCaps(benchmark::State& State)
{
	FYelkFxFullFrame Fx;
	Fx.Setup();
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Fx.Frame());
	}
	State.counters["marks"] = double(Fx.Marks.TotalQuads);
	State.counters["puffs"] = double(Fx.Particles.Num());
	State.counters["sparks"] = double(Fx.Sparks.Num());
}
BENCHMARK(BM_EffectsFrameAtCaps);
