// A frame's step and its state hash allocate nothing once a race has run a
// few frames: the buffers a frame fills (sub-step poses, step events, the
// record snapshots, the event history, the hash memo) keep their capacity.
//
// The count comes from replacing the global operator new of this test
// program; it counts only on the thread and in the stretch that asks for it.
// What the session appends to the race record (input bytes, analog changes,
// path marks) and the World's event lists grow by amortised appends, which
// the race's rules allow: the tests reserve them. A keyframe copies the
// World, so keyframes are off except in the test that counts them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "opponent/opponent_fixture.hpp"
#include "records/world.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"

namespace {

thread_local bool tCounting = false;
thread_local std::int64_t tAllocations = 0;

[[maybe_unused]] void* allocate(std::size_t size, std::size_t alignment) {
    if (tCounting) ++tAllocations;
    if (size == 0) size = 1;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

// Allocations made on this thread while one lives.
class AllocationCount {
public:
    AllocationCount() : start_(tAllocations) { tCounting = true; }
    ~AllocationCount() { tCounting = false; }
    std::int64_t made() const { return tAllocations - start_; }

private:
    std::int64_t start_;
};

}  // namespace

// ThreadSanitizer brings its own operator new, which a program may not
// replace: built with it, the counts are not taken and the tests are skipped.
#if defined(__SANITIZE_THREAD__)
#define YELK_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define YELK_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef YELK_COUNTS_ALLOCATIONS
#define YELK_COUNTS_ALLOCATIONS 1
#endif

#if YELK_COUNTS_ALLOCATIONS
// The array and no-throw forms call these by default.
void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate(size, std::size_t(alignment)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif

namespace rivlox {
namespace {

constexpr std::int32_t kWarmUpFrames = 30;
constexpr std::int32_t kCountedFrames = 300;

struct Race {
    const char* id;  // the test's name
    const char* name;
    const char* track;
    const char* opponentCar;  // empty: no opponent
    const char* settings;
    int subSteps;
    bool opponentInSubSteps;
    bool analog;        // analog steering that changes every sub-step
    bool bike = false;  // the car made a JSON-defined bike: its block is swapped every frame
};

const Race kRaces[] = {
    {"VelkaAlone10", "VELKA alone, classic model, 10 sub-steps", "VELKA", "", R"({"tm":false})", 10, true, false},
    {"VelkaAlone64", "VELKA alone, classic model, 64 sub-steps", "VELKA", "", R"({"tm":false})", 64, true, false},
    {"OkruhOpponent50", "OKRUH against the opponent in sub-steps, 50", "OKRUH", "SRNA", R"({"tm":false})", 50, true,
     false},
    {"VelkaOpponentOnceAFrame10", "VELKA against the opponent once a frame, 10", "VELKA", "SRNA",
     R"({"tm":false,"subai":false})", 10, false, false},
    {"OkruhAnalogSteering50", "OKRUH with analog steering, 50", "OKRUH", "SRNA", R"({"tm":false})", 50, true, true},
    {"OkruhFloatingPointPhysics50", "OKRUH on the floating-point physics, 50", "OKRUH", "SRNA", "{}", 50, true, false},
    {"VelkaJsonBike10", "VELKA on a JSON-defined bike, 10", "VELKA", "", R"({"tm":false})", 10, true, false, true},
};

void PrintTo(const Race& race, std::ostream* os) { *os << race.name; }

// Throttle, a swerve each way, braking, throttle again.
std::uint8_t drive_input(std::int32_t frame) {
    const std::int32_t f = frame % 200;
    if (f < 80) return 0x01;
    if (f < 100) return 0x05;
    if (f < 120) return 0x09;
    if (f < 140) return 0x02;
    return 0x01;
}

void start(Session& s, const Race& race) {
    ASSERT_NO_FATAL_FAILURE(opponent_test::start_race(s, race.track, race.settings, "ZUBR", race.opponentCar));
    s.oppSubSteps = race.opponentInSubSteps;
    if (race.bike) {
        const char id[4] = {'B', 'K', '\0', '1'};
        for (std::uint32_t i = 0; i < 4; ++i)
            ds_set(s.world->memory, ds::kRaceSetup[race_setup::kCarId[i]], std::uint8_t(id[i]));
        s.world->jsonBikes[std::string(id, 4)] = BikeParams{};
    }
    // The amortised appends of the race record and of the World's event lists.
    const std::size_t frames = kWarmUpFrames + kCountedFrames;
    s.inputs.reserve(frames);
    s.analogChanges.reserve(frames * kMaxSubSteps);
    s.playerProgress.reachedAt.reserve(frames);
    s.opponentProgress.reachedAt.reserve(frames);
    s.world->eventHistory.reserve(1024);
    s.world->stepEvents.reserve(1024);
}

// One frame as a caller runs it: the step, then the frame hash.
void frame(Session& s, const Race& race, std::vector<RawSubStepInput>& analog) {
    if (race.analog) {
        for (int j = 0; j < race.subSteps; ++j)
            analog[std::size_t(j)] = RawSubStepInput{2, (s.frame * 64 + j) % 4000 - 2000, 0, 0, 0};
        s.step(drive_input(s.frame), analog.data(), race.subSteps);
    } else {
        s.step_frame(drive_input(s.frame), race.subSteps);
    }
    incremental_state_hash(*s.world, 0, kFrameHashEnd);
}

class StepAllocations : public ::testing::TestWithParam<Race> {};

TEST_P(StepAllocations, NoneAfterWarmUp) {
    if (!YELK_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under ThreadSanitizer";
    const Race& race = GetParam();
    Session s;
    s.keyInterval = 0;
    ASSERT_NO_FATAL_FAILURE(start(s, race));
    std::vector<RawSubStepInput> analog(kMaxSubSteps);
    while (s.frame < kWarmUpFrames) frame(s, race, analog);
    EXPECT_EQ(!s.savedBlock.empty(), race.bike) << "the block swap runs for bikes only";

    std::int32_t firstAllocating = -1;
    std::int64_t total = 0;
    while (s.frame < kWarmUpFrames + kCountedFrames) {
        const std::int32_t f = s.frame;
        AllocationCount count;
        frame(s, race, analog);
        if (count.made() != 0 && firstAllocating < 0) firstAllocating = f;
        total += count.made();
    }
    EXPECT_EQ(total, 0) << race.name << ": first in frame " << firstAllocating;
}

INSTANTIATE_TEST_SUITE_P(SampleRaces, StepAllocations, ::testing::ValuesIn(kRaces),
                         [](const ::testing::TestParamInfo<Race>& race) { return std::string(race.param.id); });

TEST(StepAllocationsWithKeyframes, OnlyTheKeyframesCopyTheWorld) {
    if (!YELK_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under ThreadSanitizer";
    // The frames that take a key allocate its World copy; every other frame
    // allocates nothing, also once the oldest keys are let go.
    const Race& race = kRaces[2];
    Session s;
    s.keyLimit = 4;
    ASSERT_NO_FATAL_FAILURE(start(s, race));
    std::vector<RawSubStepInput> analog;
    while (s.frame < kWarmUpFrames) frame(s, race, analog);
    while (s.frame < kWarmUpFrames + kCountedFrames) {
        const std::int32_t f = s.frame;
        AllocationCount count;
        frame(s, race, analog);
        if (f % s.keyInterval == 0)
            EXPECT_GT(count.made(), 0) << "frame " << f << " takes a key";
        else
            EXPECT_EQ(count.made(), 0) << "frame " << f;
    }
    EXPECT_EQ(s.keys.size(), 4u);
}

}  // namespace
}  // namespace rivlox
