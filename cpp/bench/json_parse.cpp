// Parse speed of the core's JSON reader and the memory of the tree it
// builds, on a scene-sized document and on the shapes that cost the most per
// byte of text (numbers, empty arrays, members). Each reports its speed as
// bytes per second and, from the heap the tree holds, bytes of memory per
// value and per byte of text: the figures the size caps of the readers rest on.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "rivlox/json.hpp"

// Every allocation of the process counted by the heap bytes it takes, so
// that the bytes a parsed tree holds are the difference around the parse,
// and the most the parse held at once is the peak above the start.
namespace heap {
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};
}  // namespace heap

// The replacements hand malloc's blocks to free, which GCC cannot tell from a
// mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const std::int64_t now = heap::live += std::int64_t(malloc_usable_size(p));
    for (std::int64_t high = heap::peak; now > high && !heap::peak.compare_exchange_weak(high, now);) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    heap::live -= std::int64_t(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// Values of a tree: the root and every element and member below it.
std::int64_t count_values(const rivlox::Json& v) {
    std::int64_t n = 1;
    for (const rivlox::Json& e : v.elements) n += count_values(e);
    for (const auto& member : v.members) n += count_values(member.second);
    return n;
}

// Parses `text` once outside the timing and reports the tree's memory: the
// heap it holds plus the root value itself, per value and per byte of text,
// and the most the parse held at once per byte of text.
void report_tree_memory(benchmark::State& state, const std::string& text) {
    const std::int64_t before = heap::live;
    heap::peak = before;
    const rivlox::Json root = rivlox::parse_json(text);
    const double bytes = double(heap::live - before) + double(sizeof(rivlox::Json));
    const double values = double(count_values(root));
    state.counters["values"] = values;
    state.counters["bytes_per_value"] = bytes / values;
    state.counters["tree_per_text_byte"] = bytes / double(text.size());
    state.counters["peak_per_text_byte"] = double(heap::peak - before) / double(text.size());
    state.counters["doc_KiB"] = double(text.size()) / 1024.0;
}

// One mebibyte of text in a shape that costs much per byte: `first` and then
// `next` repeated, closed by `close`.
std::string repeated_document(const std::string& first, const std::string& next, const std::string& close) {
    std::string text = first;
    while (text.size() + next.size() + close.size() <= (1u << 20)) text += next;
    return text + close;
}

// One mebibyte of an object with members of distinct short names.
std::string members_document() {
    std::string text = "{\"k0\":0";
    for (int i = 1; text.size() < (1u << 20) - 16; ++i) text += ",\"k" + std::to_string(i) + "\":0";
    return text + "}";
}

// A custom scene of the shape the layer files have: pieces with transforms
// and physics data, meshes of vertex and index arrays, terrain heights, and
// rigid bodies. Values come from a fixed linear congruential sequence.
std::string make_scene_document() {
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    const auto real = [&] {
        return std::to_string(int(next() % 200000) - 100000) + "." + std::to_string(next() % 1000);
    };
    const auto integer = [&](std::uint32_t range) { return std::to_string(next() % range); };

    std::string s = "{\"version\":3,\"name\":\"bench scene\",\"pieces\":[";
    for (int i = 0; i < 600; ++i) {
        if (i) s += ',';
        s += "{\"id\":" + integer(100000) + ",\"type\":\"road_" + integer(40) + "\",\"pos\":[" + real() + "," + real() +
             "," + real() + "],\"rot\":[" + real() + "," + real() + "," + real() + "," + real() +
             "],\"phys\":{\"grip\":" + real() + ",\"bounce\":" + real() +
             ",\"solid\":" + (next() & 1 ? "true" : "false") + ",\"surface\":\"Road\"}}";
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
    report_tree_memory(state, text);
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

// The costly shapes at the size cap of the settings and reference readers.
void BM_ParseCostlyShape(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        rivlox::Json root = rivlox::parse_json(text);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    report_tree_memory(state, text);
}
BENCHMARK_CAPTURE(BM_ParseCostlyShape, numbers_1MiB, repeated_document("{\"x\":[0", ",0", "]}"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseCostlyShape, empty_arrays_1MiB, repeated_document("[[]", ",[]", "]"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseCostlyShape, members_1MiB, members_document())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseCostlyShape, hashes_1MiB, repeated_document("{\"hash\":[4294967295", ",4294967295", "]}"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
