// Costs of the session's per-frame fingerprint and of its keyframes.
#include <malloc.h>

#include <benchmark/benchmark.h>

#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"

namespace {

using rivlox::Session;

std::unique_ptr<rivlox::World> started_world() {
    std::vector<std::uint8_t> image(rivlox::kMinImageSize, 0);
    // The product is taken before the shift, and the cast keeps bits 24 to 31 of it. For i = 1
    // that is 0x9E, for i = 2 it is 0x3C, so the image holds varied bytes.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 2654435761u >> 24);
    return std::make_unique<rivlox::World>(image.data(), image.size(), rivlox::PhysConfig{});
}

void BM_StateHashFrameRange(benchmark::State& state) {
    const auto world = started_world();
    for (auto _ : state) benchmark::DoNotOptimize(rivlox::state_hash(*world, 0, rivlox::kFrameHashEnd));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rivlox::kFrameHashEnd));
}
BENCHMARK(BM_StateHashFrameRange);

// The same bytes through a plain FNV-1a loop written here, for comparison.
void BM_BareFnv1aLoop(benchmark::State& state) {
    const auto world = started_world();
    const std::uint8_t* data = world->memory.data();
    for (auto _ : state) {
        std::uint32_t h = 0x811C9DC5u;
        // Each round needs the h of the byte before, so the rounds form one dependent chain; the
        // product wraps modulo 2^32.
        for (std::size_t i = 0; i < rivlox::kFrameHashEnd; ++i) h = (h ^ data[i]) * 16777619u;
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rivlox::kFrameHashEnd));
}
BENCHMARK(BM_BareFnv1aLoop);

void BM_KeyframeCopy(benchmark::State& state) {
    const auto world = started_world();
    // The clone is a temporary that dies at the end of the statement, so the time covers releasing
    // the copy as well as making it.
    for (auto _ : state) benchmark::DoNotOptimize(rivlox::World::clone(*world));
}
BENCHMARK(BM_KeyframeCopy)->Unit(benchmark::kMicrosecond);

// glibc serves large blocks by mmap and counts them in hblkhd, apart from uordblks; without the
// sum, big World copies could be missed.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A session holding 48 keyframes: the heap it takes, as a counter.
void BM_SessionWith48Keyframes(benchmark::State& state) {
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        auto session = std::make_unique<Session>();
        session->keyLimit = 48;
        session->start(std::vector<std::uint8_t>(rivlox::kMinImageSize, 0), "", "");
        // 960 frames at one keyframe per 20 frames make 48, just filling keyLimit. The keyframes
        // counter shows how many are really held.
        for (int f = 0; f < 48 * 20; ++f) session->step_frame(0, 10);
        state.counters["keyframes"] = double(session->keys.size());
        state.counters["bytes"] = double(heap_in_use() - before);
        state.counters["MB"] = double(heap_in_use() - before) / (1024.0 * 1024.0);
    }
}
// One pass is enough, since the result is heap size and each pass would overwrite the counters.
BENCHMARK(BM_SessionWith48Keyframes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
