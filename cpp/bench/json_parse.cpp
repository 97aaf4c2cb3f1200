// Parse throughput of the core's JSON reader on a scene-sized document.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "rivlox/json.hpp"

namespace {

// A custom scene of the shape the layer files have: pieces with transforms
// and physics data, meshes of vertex and index arrays, terrain heights, and
// rigid bodies. Values come from a fixed linear congruential sequence.
std::string make_scene_document() {
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    const auto real = [&] { return std::to_string(int(next() % 200000) - 100000) + "." + std::to_string(next() % 1000); };
    const auto integer = [&](std::uint32_t range) { return std::to_string(next() % range); };

    std::string s = "{\"version\":3,\"name\":\"bench scene\",\"pieces\":[";
    for (int i = 0; i < 600; ++i) {
        if (i) s += ',';
        s += "{\"id\":" + integer(100000) + ",\"type\":\"road_" + integer(40) + "\",\"pos\":[" + real() + "," + real() +
             "," + real() + "],\"rot\":[" + real() + "," + real() + "," + real() + "," + real() +
             "],\"phys\":{\"grip\":" + real() + ",\"bounce\":" + real() + ",\"solid\":" +
             (next() & 1 ? "true" : "false") + ",\"surface\":\"Road\"}}";
    }
    s += "],\"meshes\":{";
    for (int m = 0; m < 40; ++m) {
        if (m) s += ',';
        s += "\"mesh" + std::to_string(m) + "\":{\"v\":[";
        for (int k = 0; k < 600; ++k) s += (k ? "," : "") + real();
        s += "],\"t\":[";
        for (int k = 0; k < 600; ++k) s += (k ? "," : "") + integer(200);
        s += "]}";
    }
    s += "},\"terrain\":{\"w\":64,\"h\":64,\"res\":256,\"H\":[";
    for (int k = 0; k < 64 * 64; ++k) s += (k ? "," : "") + integer(4096);
    s += "]},\"bodies\":[";
    for (int b = 0; b < 200; ++b) {
        if (b) s += ',';
        s += "{\"shape\":\"box\",\"mass\":" + real() + ",\"size\":[" + real() + "," + real() + "," + real() +
             "],\"pos\":[" + real() + "," + real() + "," + real() + "]}";
    }
    s += "]}";
    return s;
}

// Building the tree; the previous document is released outside the timing.
void BM_ParseSceneDocument(benchmark::State& state) {
    const std::string text = make_scene_document();
    rivlox::Json root;
    for (auto _ : state) {
        root = rivlox::parse_json(text);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        root = rivlox::Json();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["doc_KiB"] = double(text.size()) / 1024.0;
}
BENCHMARK(BM_ParseSceneDocument)->Unit(benchmark::kMillisecond);

// The whole life of a parsed document: building and releasing the tree.
void BM_ParseAndReleaseSceneDocument(benchmark::State& state) {
    const std::string text = make_scene_document();
    for (auto _ : state) {
        rivlox::Json root = rivlox::parse_json(text);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseAndReleaseSceneDocument)->Unit(benchmark::kMillisecond);

}  // namespace
