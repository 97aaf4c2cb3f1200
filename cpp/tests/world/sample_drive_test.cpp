// The player's car on the classic model over the sample tracks, driven by
// scripted input through the session; outcomes read from the session's
// poses and telemetry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "rivlox/session.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
namespace key = world_step_test::input;
using world_step_test::kClassicSettings;
using world_step_test::place_player;
using world_step_test::sample_start;
using world_step_test::start_sample;

constexpr int kSubSteps = 10;

struct Sample {
    double z;  // game units, the car drives north (+z) from the start
    double y;
    double heading;
    double mph;
    double rpm;
    int gear;
    int crash;
    bool airborne;  // no wheel on a surface
};

Sample drive(Session& s, std::uint8_t input) {
    s.step_frame(input, kSubSteps);
    const CarPose p = s.player_pose();
    const SessionTelemetry t = s.telemetry();
    bool airborne = true;
    for (double w : t.wheelSurfaces) airborne = airborne && w == 0;
    return Sample{p.position.z, p.position.y, p.angles[0], t.speedMph, t.rpm, t.gear, t.crash, airborne};
}

TEST(SampleDrive, ThrottleRaisesSpeedAndRpmAndTheGearboxShifts) {
    Session s;
    start_sample(s);
    const Sample start = drive(s, 0);
    EXPECT_EQ(start.mph, 0);
    EXPECT_EQ(start.gear, 1);
    Sample last = start;
    int rises = 0;
    for (int f = 0; f < 120; ++f) {
        const Sample now = drive(s, key::kThrottle);
        rises += now.mph > last.mph ? 1 : 0;
        EXPECT_EQ(now.crash, 0) << "frame " << f;
        last = now;
    }
    EXPECT_EQ(rises, 120) << "the speed rises in every frame under throttle";
    EXPECT_GT(last.mph, 45);
    EXPECT_GT(last.rpm, 5000);
    EXPECT_GT(last.z, start.z + 800) << "the car drove north";
    EXPECT_EQ(last.heading, 0);
    // The automatic gearbox shifts up above 6200 rpm.
    for (int f = 0; f < 20; ++f) last = drive(s, key::kThrottle);
    EXPECT_EQ(last.gear, 2);
}

TEST(SampleDrive, ManualGearboxFollowsTheShiftBits) {
    std::string message;
    Session s;
    ASSERT_TRUE(s.start(sample_start("VELKA", "ZUBR", true), "", kClassicSettings, &message)) << message;

    Sample now{};
    for (int f = 0; f < 60; ++f) now = drive(s, key::kThrottle);
    EXPECT_EQ(now.gear, 1) << "no shift without the bits";
    now = drive(s, key::kThrottle | key::kShiftUp);
    EXPECT_EQ(now.gear, 2);
    for (int f = 0; f < 30; ++f) now = drive(s, key::kThrottle);
    now = drive(s, key::kThrottle | key::kShiftUp);
    EXPECT_EQ(now.gear, 3);
    for (int f = 0; f < 30; ++f) now = drive(s, key::kThrottle);
    now = drive(s, key::kShiftDown);
    EXPECT_EQ(now.gear, 2);
}

TEST(SampleDrive, SteeringTurnsTheCar) {
    Session s;
    start_sample(s);
    for (int f = 0; f < 40; ++f) drive(s, key::kThrottle);
    const CarPose before = s.player_pose();
    for (int f = 0; f < 20; ++f) drive(s, key::kThrottle | key::kRight);
    const CarPose right = s.player_pose();
    EXPECT_GT(right.steer, 100);
    // A right turn lowers the heading (heading 0 looks north, 256 west) and moves the car east.
    const double turned = std::fmod(before.angles[0] - right.angles[0] + 1024, 1024);
    EXPECT_GT(turned, 40);
    EXPECT_LT(turned, 300);
    EXPECT_GT(right.position.x, before.position.x + 20);
    for (int f = 0; f < 40; ++f) drive(s, key::kThrottle | key::kLeft);
    const CarPose left = s.player_pose();
    EXPECT_LT(left.steer, -100);
    EXPECT_GT(std::fmod(left.angles[0] - right.angles[0] + 1024, 1024), 40) << "the heading rises again";
    // Without a key the steering returns to the centre.
    for (int f = 0; f < 20; ++f) drive(s, key::kThrottle);
    EXPECT_EQ(s.player_pose().steer, 0);
}

TEST(SampleDrive, BrakingStopsTheCar) {
    Session s;
    start_sample(s);
    for (int f = 0; f < 80; ++f) drive(s, key::kThrottle);
    Sample now = drive(s, key::kThrottle);
    ASSERT_GT(now.mph, 25);
    int frames = 0;
    while (now.mph > 0 && frames < 200) {
        now = drive(s, key::kBrake);
        ++frames;
    }
    EXPECT_EQ(now.mph, 0);
    EXPECT_LT(frames, 60) << "the brake stops the car within three seconds";
    const double z = now.z;
    for (int f = 0; f < 10; ++f) now = drive(s, key::kBrake);
    EXPECT_EQ(now.z, z) << "a stopped car stays";
    EXPECT_EQ(now.crash, 0);
}

TEST(SampleDrive, ClimbsTheRampJumpsAndLands) {
    // VELKA: the ramp at tile row 17 lifts the car over the empty row 16 onto
    // the landing at row 15; row 14 begins at z = 15360.
    Session s;
    start_sample(s, "VELKA");
    double top = 0;
    bool flew = false;
    Sample now{};
    int f = 0;
    for (; f < 400 && now.z < 15600; ++f) {
        now = drive(s, key::kThrottle);
        ASSERT_EQ(now.crash, 0) << "frame " << f;
        top = std::max(top, now.y);
        flew = flew || now.airborne;
    }
    ASSERT_GE(now.z, 15600) << "the car got past the landing";
    EXPECT_TRUE(flew) << "all four wheels left the ground";
    EXPECT_GT(top, 150) << "the ramp and the flight lift the car well above the road";
    EXPECT_FALSE(now.airborne);
    EXPECT_LT(now.y, 20) << "back on the road beyond the landing";
    EXPECT_GT(now.mph, 60);
}

// The car placed on the grass east of the VELKA ramp, heading west (256)
// at `speed` (mph x 256), its wheel points on the car like a start.
Image beside_the_ramp(double speed) {
    Image m = sample_start("VELKA", "ZUBR");
    place_player(m, 5932, 8, 12800, 256, int(speed));
    return m;
}

TEST(SampleDrive, HeadOnIntoTheRampWallAboveTheCrashSpeed) {
    // Head-on the wall crashes a car above 30 mph (7680).
    Session s;
    std::string error;
    ASSERT_TRUE(s.start(beside_the_ramp(40 * 256), "", kClassicSettings, &error)) << error;
    int crashFrame = -1;
    std::int32_t poses = 0;
    for (int f = 0; f < 20 && crashFrame < 0; ++f) {
        poses = s.step_frame(key::kThrottle, kSubSteps);
        if (s.telemetry().crash != 0) crashFrame = f;
    }
    ASSERT_GE(crashFrame, 0) << "the car crashed into the wall";
    EXPECT_LT(poses, kSubSteps) << "the crash ended the car's sub-steps";
    EXPECT_GE(poses, 1);
    EXPECT_LT(s.player_pose().position.x, 5932) << "it got there driving west";
    EXPECT_GT(s.player_pose().position.x, 5752) << "and stopped at the wall";
    bool crashEvent = false;
    for (const CoreEvent& e : s.world->eventHistory)
        crashEvent = crashEvent || (e.kind == 2 && e.frame == crashFrame + 1);
    EXPECT_TRUE(crashEvent) << "the crash is in the event history of its frame";
    // The record holds the crash: it was written back after the early stop.
    EXPECT_NE(ds_get(s.world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 0);
    // Once crashed the car runs every sub-step again.
    EXPECT_EQ(s.step_frame(key::kThrottle, kSubSteps), kSubSteps);
}

TEST(SampleDrive, SlowerThanTheCrashSpeedTheWallOnlyStopsTheCar) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.start(beside_the_ramp(15 * 256), "", kClassicSettings, &error)) << error;
    double minX = 1e9;
    for (int f = 0; f < 40; ++f) {
        EXPECT_EQ(s.step_frame(0, kSubSteps), kSubSteps);
        EXPECT_EQ(s.telemetry().crash, 0) << "frame " << f;
        minX = std::min(minX, s.player_pose().position.x);
    }
    EXPECT_GT(minX, 5752 - 40) << "the wall held the car";
}

TEST(SampleDrive, WreckModeKeepsTheCarMovingThroughTheCrash) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.start(beside_the_ramp(40 * 256), "", R"({"tm":false,"wreck":true})", &error)) << error;
    bool crashed = false;
    for (int f = 0; f < 20; ++f) {
        EXPECT_EQ(s.step_frame(key::kThrottle, kSubSteps), kSubSteps) << "frame " << f;
        crashed = crashed || s.telemetry().crash != 0;
    }
    EXPECT_TRUE(crashed);
}

// A lap of OKRUH with an opponent on the track (the session counts track
// progress while an opponent is present), steered towards the centre of the
// next tile of the ring at up to 40 mph.
TEST(SampleDrive, ALapOfTheRingCrossesTheStartLine) {
    const Image image = rivlox::test::start_image(rivlox::test::request_with_opponent("OKRUH", "ZUBR", "SRNA"));
    std::string message;
    Session s;
    ASSERT_TRUE(s.start(image, "", kClassicSettings, &message)) << message;

    const int ring[12][2] = {{13, 14}, {13, 13}, {14, 13}, {15, 13}, {16, 13}, {16, 14},
                             {16, 15}, {16, 16}, {15, 16}, {14, 16}, {13, 16}, {13, 15}};
    int next = 0, frames = 0, lapFrame = -1;
    for (; frames < 1300 && lapFrame < 0; ++frames) {
        const CarPose p = s.player_pose();
        const double tx = ring[next][0] * 1024 + 512, tz = (29 - ring[next][1]) * 1024 + 512;
        const double dx = tx - p.position.x, dz = tz - p.position.z;
        if (dx * dx + dz * dz < 400.0 * 400.0) next = (next + 1) % 12;
        // Heading of the target: 0 north (+z), 256 west (-x).
        const double want = std::atan2(-dx, dz) / (2 * 3.141592653589793) * 1024;
        const double error = std::fmod(want - p.angles[0] + 2560, 1024) - 512;
        std::uint8_t bits = 0;
        if (error < -6) bits |= key::kRight;
        if (error > 6) bits |= key::kLeft;
        if (s.telemetry().speedMph < 40) bits |= key::kThrottle;
        s.step_frame(bits, kSubSteps);
        ASSERT_EQ(s.telemetry().crash, 0) << "frame " << frames;
        if (s.playerProgress.laps >= 1) lapFrame = frames;
    }
    ASSERT_GE(lapFrame, 0) << "the car came round to the start again";
    EXPECT_EQ(s.playerProgress.total, 12);
    EXPECT_GT(lapFrame, 600) << "twelve tiles of 1024 game units at 40 mph at most";
}

}  // namespace
