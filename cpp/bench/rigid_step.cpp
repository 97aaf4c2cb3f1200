// What the rigid world costs: steps per second of worlds of 0, 50 and 500
// boxes, all asleep or as an awake pile, at body rates of 200 and 1000 per
// second; and frames per second of a race on the sample track VELKA with 50
// awake boxes at 50 sub-steps.
//
// Every case counts the allocations made inside its timed loop (a counting
// operator new in this file) and reports them per step after a warm-up: a
// warmed-up rigid step allocates nothing.
//
// The pile is a grid of boxes dropped onto each other; it never falls asleep
// because the benchmark keeps its sleep timer from reaching the delay, so
// every step does the full work of an awake scene.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "records/world.hpp"
#include "rigid/body_desc.hpp"
#include "rigid/rigid_world.hpp"
#include "rivlox/session.hpp"
#include "support/sample_files.hpp"

namespace {

std::atomic<std::int64_t> g_allocations{0};

void* allocate(std::size_t size, std::size_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

// The array and no-throw forms call these by default.
void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate(size, std::size_t(alignment)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using rivlox::BodyDesc;
using rivlox::RigidWorld;
using rivlox::Vec3;

// Boxes of half size 1 on a grid, `layers` high, each layer 2.05 above the
// last; asleep on the ground or awake and dropping.
RigidWorld box_world(int count, bool awake) {
    RigidWorld world(20.0);
    const int side = 10;
    for (int i = 0; i < count; ++i) {
        BodyDesc d;
        d.kind = 0;
        d.has_centre = true;
        const int layer = i / (side * side), k = i % (side * side);
        d.centre = Vec3{2.5 * (k % side) + 0.3 * layer, 1.0 + 2.05 * layer, 2.5 * (k / side)};
        d.has_half_extents = true;
        d.half_extents = Vec3{1, 1, 1};
        d.awake = awake;
        world.add_body(d);
    }
    if (awake) world.sleep_delay = std::numeric_limits<double>::infinity();
    return world;
}

void BM_RigidStep(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool awake = state.range(1) != 0;
    const double dt = 1.0 / double(state.range(2));
    state.SetLabel(awake ? "awake pile" : "asleep");
    RigidWorld world = box_world(count, awake);
    for (int i = 0; i < 200; ++i) world.step(dt);  // warm-up: the lists reach their sizes
    const std::int64_t before = g_allocations.load();
    std::int64_t steps = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.step(dt));
        ++steps;
    }
    const std::int64_t allocations = g_allocations.load() - before;
    state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["allocs_per_step"] = double(allocations) / double(steps);
    state.counters["contacts"] = world.scratch.raw_count;
}
BENCHMARK(BM_RigidStep)
    ->ArgNames({"bodies", "awake", "dynHz"})
    ->ArgsProduct({{0, 50, 500}, {0, 1}, {200, 1000}})
    ->Unit(benchmark::kMicrosecond);

// The layer JSON of 50 boxes in five rows across the track ahead of the car.
std::string boxes_layer() {
    std::string layer = R"({"cars":{"ZUBR":{"boxes":[{"min":[-15,0,-45],"max":[15,20,40]}]}},"objBodies":[)";
    for (int i = 0; i < 50; ++i) {
        if (i) layer += ",";
        const double x = 13824 + 30.0 * (i % 10 - 5), z = 10500 + 40.0 * (i / 10);
        layer += R"({"type":"box","half":[8,8,8],"awake":true,"c":[)" + std::to_string(x) + ",40," + std::to_string(z) +
                 "]}";
    }
    return layer + "]}";
}

void BM_RaceWithAwakeBodies(benchmark::State& state) {
    const rivlox::Image image = rivlox::test::start_image(rivlox::test::request("VELKA", "ZUBR", true));
    const std::string layer = boxes_layer();
    rivlox::Session session;
    auto start = [&] {
        std::string error;
        if (!session.start(image, layer, "", &error)) throw std::runtime_error(error);
        session.step_frame(0, 50);  // the rigid world is set up in the first body step
        session.world->rigidWorld.sleep_delay = std::numeric_limits<double>::infinity();
    };
    start();
    for (int i = 0; i < 20; ++i) session.step_frame(1, 50);
    const std::int64_t before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (session.frame >= 400) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
        session.step_frame(1, 50);
        ++frames;
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = double(g_allocations.load() - before) / double(frames);
    std::int64_t awake = 0;
    for (const rivlox::RigidBody& b : session.world->rigidWorld.bodies) awake += b.awake ? 1 : 0;
    state.counters["awake_bodies"] = double(awake);
}
BENCHMARK(BM_RaceWithAwakeBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
