// The frame structure of the world step: the body-step rate, the early stop
// after a crash, a frame of no sub-steps, the event history, the write-back,
// the model choice and the sub-step poses.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/car_mirror.hpp"
#include "rivlox/session.hpp"
#include "support/world_step_fixture.hpp"
#include "world/event_history.hpp"
#include "world/world_step.hpp"

namespace {

using namespace rivlox;
namespace key = world_step_test::input;
using world_step_test::kClassicSettings;
using world_step_test::place_player;
using world_step_test::sample_start;
using world_step_test::start_sample;
using world_step_test::zero_world;

// Body steps of one frame, from the accumulator: each step takes T = 20 N
// (10 N at 10 frames per second) out of what the N sub-steps put in.
int body_steps(World& w, int input, int N) {
    const std::int64_t before = w.bodyStepAccumulator;
    step_repeat_input(w, input, N);
    const std::int64_t T = 20 * std::int64_t(N);
    return int((before + std::int64_t(w.phys.dynHz) * N - w.bodyStepAccumulator) / T);
}

TEST(BodySteps, TwoHundredFiftyHertzGivesTwelveOrThirteenAFrame) {
    for (int N : {1, 10, 64}) {
        Session s;
        start_sample(s);  // 20 frames per second, "dynHz" 250
        World& w = *s.world;
        int total = 0;
        for (int f = 0; f < 20; ++f) {
            const int n = body_steps(w, key::kThrottle, N);
            EXPECT_TRUE(n == 12 || n == 13) << "N " << N << " frame " << f << ": " << n;
            total += n;
        }
        EXPECT_EQ(total, 250) << "one second of simulated time, N " << N;
    }
}

TEST(BodySteps, RatesAreHeldToZeroAndTenThousand) {
    struct Case {
        std::int32_t dynHz;
        int perFrame;
    } cases[] = {{0, 0}, {-250, 0}, {std::numeric_limits<std::int32_t>::max(), 500}, {10000, 500}};
    for (const Case& c : cases) {
        auto w = zero_world();
        w->phys.dynHz = c.dynHz;
        ds_set(w->memory, ds::kFramesPerSecond, 20);
        const std::int32_t before = w->bodyStepAccumulator;
        step_repeat_input(*w, 0, 4);
        const std::int32_t held = c.dynHz < 0 ? 0 : (c.dynHz > 10000 ? 10000 : c.dynHz);
        EXPECT_EQ((before + std::int64_t(held) * 4 - w->bodyStepAccumulator) / 80, c.perFrame) << c.dynHz;
        EXPECT_GE(w->bodyStepAccumulator, 0);
        EXPECT_LT(w->bodyStepAccumulator, 80);
    }
}

// The car on the grass east of the VELKA ramp, heading west into its side
// wall at 40 mph.
Image crash_course() {
    Image m = sample_start("VELKA", "ZUBR");
    place_player(m, 5932, 8, 12800, 256, 40 * 256);
    return m;
}

TEST(CrashStop, TheCrashSubStepEndsTheCarsFrameButNotTheBodies) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.start(crash_course(), "", kClassicSettings, &error)) << error;
    World& w = *s.world;
    for (int f = 0; f < 20; ++f) {
        const std::int64_t before = w.bodyStepAccumulator;
        const std::int32_t poses = s.step_frame(key::kThrottle, 10);
        const std::int64_t steps = (before + 250 * 10 - w.bodyStepAccumulator) / 200;
        EXPECT_TRUE(steps == 12 || steps == 13) << "the bodies take all ten sub-steps, frame " << f;
        if (w.player.car_crashBmpFlag == 0) {
            EXPECT_EQ(poses, 10);
            continue;
        }
        // The crash sub-step is the last one with a pose.
        // This course hits the wall in sub-step 3 of 10.
        ASSERT_EQ(poses, 3);
        const SubStepPose& last = w.subStepPoses.back();
        EXPECT_EQ(last.position.x, w.player.carPosition[0]);
        EXPECT_EQ(ds_get(w.memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 1) << "written back after the stop";
        EXPECT_EQ(std::vector<std::uint8_t>(w.memory.begin() + ds_address(kPlayerRecord),
                                            w.memory.begin() + ds_address(kPlayerRecord) + kCarRecordSize),
                  w.playerSnapshot);
        // A car that starts a frame crashed never stops early.
        EXPECT_EQ(s.step_frame(key::kThrottle, 10), 10);
        return;
    }
    FAIL() << "no crash";
}

TEST(FrameOfNoSubSteps, StillWritesBackSnapshotsAndCounts) {
    auto w = zero_world();
    ds_set(w->memory, ds::kPlayerRecord[car_record::kSpeed2], 300);
    step_repeat_input(*w, 0, 0);
    EXPECT_TRUE(w->playerLoaded);
    EXPECT_TRUE(w->subStepPoses.empty());
    EXPECT_EQ(w->eventFrame, 1);
    EXPECT_EQ(w->playerSnapshot.size(), std::size_t(kCarRecordSize));
    EXPECT_EQ(w->playerSnapshot[44], 300 & 0xFF);
    EXPECT_FALSE(w->player.downforceLevel.set) << "no sub-step, no set-up";
    // The float state reaches the record even without a sub-step.
    w->player.car_speed2 = 511.6;
    step_inputs(*w, nullptr, nullptr, 0);
    EXPECT_EQ(ds_get(w->memory, ds::kPlayerRecord[car_record::kSpeed2]), 512);
    EXPECT_EQ(w->eventFrame, 2);
}

TEST(EventHistory, SeventyEventsKeepTheLastSixtyFour) {
    auto w = zero_world();
    for (int i = 0; i < 8; ++i) w->eventHistory.push_back(CoreEvent{0, 1, -1, 0, 0, 0});
    w->stepEvents.push_back(StepEvent{2, 99, 0, 0, 0});  // from before the step
    w->stepEventsAtStepStart = 1;
    for (int i = 0; i < 70; ++i) w->stepEvents.push_back(StepEvent{i % 7 == 3 ? 1 : 2, double(i), 0.5, 0.25, i});
    w->eventFrame = 41;
    collect_events(*w);
    ASSERT_EQ(w->eventHistory.size(), kEventHistoryLimit);
    // 8 earlier entries and 60 impacts of this step (every 7th event is a
    // crash and not copied): the 4 oldest go.
    EXPECT_EQ(w->eventHistory[4].frame, 42);
    EXPECT_EQ(w->eventHistory[4].value, 0);
    EXPECT_EQ(w->eventHistory.back().value, 69);
    EXPECT_EQ(w->eventHistory.back().n, 69);
    EXPECT_EQ(w->eventHistory.back().kind, 1);
    EXPECT_EQ(w->eventHistory.back().a, 0.5);
    EXPECT_EQ(w->eventHistory[3].value, -1) << "four earlier entries kept before the 60 new ones";
    EXPECT_EQ(w->eventHistory[3].frame, 0);

    // 70 new entries of one kind: only the newest 64 remain, in order.
    auto v = zero_world();
    for (int i = 0; i < 70; ++i) v->stepEvents.push_back(StepEvent{2, double(i), 0, 0, 0});
    collect_events(*v);
    ASSERT_EQ(v->eventHistory.size(), 64u);
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(v->eventHistory[i].value, double(i + 6));
}

TEST(EventHistory, CrashBitsCountersAndANegativeStart) {
    auto w = zero_world();
    w->stepEventsAtStepStart = -3;
    w->stepEvents.push_back(StepEvent{2, 1.5, 0, 0, 0});
    w->stepEventBits = 0x30;
    w->impactsAtStepStart = 4;
    w->impactCount = 7;
    w->elementContacts = 2;
    collect_events(*w);
    ASSERT_EQ(w->eventHistory.size(), 5u);
    const int kinds[5] = {1, 2, 3, 4, 5};
    const double values[5] = {1.5, 1, 1, 3, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w->eventHistory[std::size_t(i)].kind, kinds[i]);
        EXPECT_EQ(w->eventHistory[std::size_t(i)].value, values[i]);
        EXPECT_EQ(w->eventHistory[std::size_t(i)].frame, 1);
    }
}

TEST(WriteBack, RoundingClampsAndConversions) {
    auto w = zero_world();
    CarState car;
    car.car_speed = 70000;          // unsigned: held to 65535
    car.car_speed2 = std::nan("");  // NaN stays NaN through the clamp and writes 0
    car.car_lastspeed = -5;         // unsigned: held to 0
    car.car_steeringAngle = -2.5;   // ECMAScript rounding: -2
    car.car_angle_z = 70000.4;      // signed field: wrapped to 16 bits
    car.car_current_gear = -1;
    car.field_CF = 257;
    car.wheelSurface = {4.9, -1, 1, 2};
    car.carPosition = {-65536.5, 65535.9, 1.0};
    car.recordByte200 = 3.7;
    store_car_state(*w, kPlayerRecord, car);
    const Image& m = w->memory;
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kSpeed]), 65535);
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kSpeed2]), 0);
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kLastSpeed]), 0);
    EXPECT_EQ(std::uint16_t(ds_get(m, ds::kPlayerRecord[car_record::kSteeringAngle])), 0xFFFE);
    EXPECT_EQ(std::uint16_t(ds_get(m, ds::kPlayerRecord[car_record::kAngleZ])), 70000 & 0xFFFF);
    EXPECT_EQ(std::uint8_t(ds_get(m, ds::kPlayerRecord[car_record::kCurrentGear])), 0xFF);
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kFieldCF]), 1);
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kWheelSurface[0]]), 4)
        << "surface codes are truncated, not rounded";
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kWheelSurface[1]]), 0xFF);
    // x = floor(-65536.5) = -65537: low word 0xFFFF, high word 0xFFFE.
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kPosition[0]]), -65537);
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kPosition[1]]), 0xFFFF);
    EXPECT_EQ(ds_get(m, ds::kPlayerRecord[car_record::kHitMarker]), 3);
    // Loading the record back gives the stored values.
    CarState back;
    load_car_state(*w, kPlayerRecord, back);
    EXPECT_EQ(back.car_speed, 65535);
    EXPECT_EQ(back.carPosition[0], -65537);
    EXPECT_EQ(back.car_current_gear, -1);
}

TEST(ModelChoice, ABikeRunsTheEngineInItsFirstFrameOnly) {
    Session s;
    start_sample(s);
    World& w = *s.world;
    w.jsonBikes[std::string("ZUBR")] = BikeParams{};
    s.step_frame(key::kThrottle, 10);
    EXPECT_TRUE(w.player.downforceLevel.set);
    const double z = w.player.carPosition[2];
    EXPECT_GT(w.player.car_speed, 0) << "frame one: the engine ran, the bike model did not";
    EXPECT_FALSE(w.bikeActive);
    s.step_frame(key::kThrottle, 10);
    // Frame two: the bike model drives the car; placed once from the car,
    // then resumed from its state vector in every later sub-step.
    EXPECT_TRUE(w.bikeActive);
    EXPECT_EQ(w.bikeResets, 1.0);
    EXPECT_EQ(w.player.bikeStateVector.size(), 65u);
    EXPECT_GT(w.player.carPosition[2], z) << "the bike rides on northwards";
    EXPECT_EQ(w.player.car_currpm, w.bikeState[32]);
    EXPECT_FALSE(w.player.chassisActive);
}

TEST(ModelChoice, TheChassisModeSetsTheChassisBodyUp) {
    Session s;
    start_sample(s, "VELKA", "ZUBR", R"({"tm":true,"chassis":1})");
    World& w = *s.world;
    s.step_frame(key::kThrottle, 10);
    EXPECT_TRUE(w.player.chassisActive);
    EXPECT_EQ(w.player.carId, "ZUBR");
    EXPECT_EQ(w.player.downforceLevel.value, 0);
    // A frozen float world (DS:0x9119 = 2) turns the chassis mode off.
    ds_set(w.memory, ds::kFloatWorld, 2);
    s.step_frame(key::kThrottle, 10);
    EXPECT_FALSE(w.player.chassisActive);
}

TEST(ModelChoice, TheClassicModeKeepsTheAccelerationsInG) {
    Session s;
    start_sample(s);
    World& w = *s.world;
    for (int f = 0; f < 30; ++f) s.step_frame(key::kThrottle, 10);
    EXPECT_GT(w.longitudinalG, 0.05);
    EXPECT_LT(w.longitudinalG, 1.0);
    EXPECT_EQ(w.lateralG, 0);
    for (int f = 0; f < 10; ++f) s.step_frame(key::kThrottle | key::kRight, 10);
    EXPECT_GT(std::fabs(w.lateralG), 0.05);
    for (int f = 0; f < 5; ++f) s.step_frame(key::kBrake, 10);
    EXPECT_LT(w.longitudinalG, -0.05);
}

TEST(SubStepPoses, OnePerSubStepWithTheCarAsItStood) {
    Session s;
    start_sample(s);
    World& w = *s.world;
    for (int f = 0; f < 20; ++f) s.step_frame(key::kThrottle, 10);
    ASSERT_EQ(w.subStepPoses.size(), 10u);
    for (std::size_t i = 1; i < 10; ++i)
        EXPECT_GT(w.subStepPoses[i].position.z, w.subStepPoses[i - 1].position.z) << "sub-step " << i;
    const SubStepPose& last = w.subStepPoses.back();
    EXPECT_EQ(last.position.z, w.player.carPosition[2]);
    EXPECT_EQ(last.angles, w.player.carAngles);
    EXPECT_EQ(last.wheelValues[2], w.player.wheelWord84[2]);
    EXPECT_FALSE(last.trailerValid);
    EXPECT_EQ(last.trailerPose[0].x, 0);
    EXPECT_EQ(s.step_frame(key::kThrottle, 64), 64);
    EXPECT_EQ(s.step_frame(key::kThrottle, 1), 1);
}

TEST(SubStepPoses, ASimpleTrailerRecordsItsPose) {
    Session s;
    start_sample(s, "VELKA", "ZUBR", R"({"tm":true,"trl":300})");
    World& w = *s.world;
    s.step_frame(key::kThrottle, 4);
    EXPECT_TRUE(w.player.hasTrailer);
    ASSERT_TRUE(w.player.trailerLoad.set);
    EXPECT_EQ(w.player.trailerLoad.value, 300);
    ASSERT_EQ(w.subStepPoses.size(), 4u);
    EXPECT_TRUE(w.subStepPoses[0].trailerValid);
    EXPECT_TRUE(w.trailerPoseValid);
}

}  // namespace
