// The motorbike OREL of the sample set on the SKOK demo track, seen through
// the session's queries: both bike models ride, the bike's 88 state values
// stay finite and agree with the car's pose, the basic bike crashes on the
// jump and hands the crash to the classic car, the full bike lands it, and a
// rewind replays the bike bit for bit.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/session.hpp"
#include "session/session_fixture.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
using rivlox::test::frame_hash;
using world_step_test::sample_file;
using world_step_test::sample_start;
namespace input = world_step_test::input;

constexpr int kSubSteps = 50;
constexpr double kFinePerGameUnit = 64;
constexpr double kFinePerMetre = 1049.8687664041995;

void start_bike(Session& s, bool full) {
    const std::vector<std::uint8_t> layer = sample_file("start/SKOK.layer.json");
    std::string error;
    ASSERT_TRUE(s.start(sample_start("SKOK", "OREL"), std::string(layer.begin(), layer.end()),
                        full ? R"({"hz":1000,"sim":true})" : R"({"hz":1000})", &error))
        << error;
    s.bikeVariant = full ? 2 : 1;
    ASSERT_TRUE(s.player_car_is_bike());
}

// Steps one frame and checks what a frame of a riding bike shows.
struct Frame {
    std::vector<double> state;  // the 88 values, empty before the bike wrote them
    Vec3 position{};            // the car's pose, game units
    int crash = 0;
};

Frame step(Session& s, std::uint8_t in) {
    s.step_frame(in, kSubSteps);
    Frame f;
    if (const double* v = s.bike_state()) f.state.assign(v, v + 88);
    f.position = s.player_pose().position;
    f.crash = s.telemetry().crash;
    return f;
}

void expect_consistent(const Frame& f, int frame) {
    ASSERT_EQ(f.state.size(), 88u) << frame;
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(std::isfinite(f.state[std::size_t(i)])) << frame << " pose " << i;
    // The bike frame's origin is where the car stands: the classic position
    // lies 384 fine units above the ground point.
    const double x = f.state[34] * kFinePerMetre / kFinePerGameUnit;
    const double y = (f.state[35] * kFinePerMetre + 384) / kFinePerGameUnit;
    const double z = f.state[36] * kFinePerMetre / kFinePerGameUnit;
    EXPECT_NEAR(f.position.x, x, 0.05) << frame;
    EXPECT_NEAR(f.position.y, y, 0.05) << frame;
    EXPECT_NEAR(f.position.z, z, 0.05) << frame;
    // The body axes are unit vectors.
    for (int a = 3; a < 12; a += 3) {
        const double l = (f.state[a] * f.state[a] + f.state[a + 1] * f.state[a + 1]) + f.state[a + 2] * f.state[a + 2];
        EXPECT_NEAR(l, 1.0, 1e-9) << frame;
    }
}

TEST(BikeRide, BasicBikeAcceleratesShiftsJumpsAndCrashesIntoTheClassicCrash) {
    Session s;
    start_bike(s, false);
    EXPECT_TRUE(step(s, input::kThrottle).state.empty()) << "the first frame runs before the bike model";
    double lastSpeed = 0, topGear = 0, highest = 0;
    int crashFrame = -1;
    for (int frame = 1; frame < 320; ++frame) {
        const Frame f = step(s, frame < 120 ? input::kThrottle : (frame >= 200 ? input::kBrake : 0));
        expect_consistent(f, frame);
        // Faster every second of throttle (a shift pauses the drive briefly).
        if (frame < 120 && frame % 20 == 0) {
            EXPECT_GT(f.state[31], lastSpeed) << frame;
            lastSpeed = f.state[31];
        }
        topGear = std::max(topGear, f.state[33]);
        highest = std::max(highest, f.state[1]);
        if (crashFrame < 0 && f.state[29] != 0) {
            crashFrame = frame;
            // The bike's crash became the classic car's in the same frame.
            EXPECT_NE(f.crash, 0) << frame;
        }
    }
    EXPECT_GT(lastSpeed, 25.0);
    EXPECT_GE(topGear, 3.0);
    EXPECT_GT(highest, 5.0) << "the ramp throws the bike into the air";
    EXPECT_GT(crashFrame, 200) << "the landing crashes";
    EXPECT_NE(s.telemetry().crash, 0);
}

TEST(BikeRide, FullBikeFliesOverTheGapAndLandsOnItsWheels) {
    Session s;
    start_bike(s, true);
    step(s, input::kThrottle);
    int airborne = 0, landedAfterFlight = 0;
    double maxSpeed = 0;
    for (int frame = 1; frame < 380; ++frame) {
        const Frame f = step(s, frame <= 160 ? input::kThrottle : (frame >= 260 ? input::kBrake : 0));
        expect_consistent(f, frame);
        ASSERT_EQ(f.state[29], 0.0) << "no crash, frame " << frame << ", kind " << f.state[40 + 40];
        maxSpeed = std::max(maxSpeed, f.state[31]);
        if (f.state[37] == 3) airborne += 1;
        if (airborne > 10 && f.state[37] == 0) landedAfterFlight += 1;
    }
    EXPECT_GT(airborne, 20) << "frames with both wheels in the air";
    EXPECT_GT(landedAfterFlight, 50);
    EXPECT_GT(maxSpeed, 30.0);
    const double* v = s.bike_state();
    ASSERT_NE(v, nullptr);
    EXPECT_LT(v[31], 5.0) << "the brakes slowed it down";
    EXPECT_EQ(s.telemetry().crash, 0);
}

TEST(BikeRide, TheSwappedBlockKeepsItsStartContentBetweenFrames) {
    Session s;
    start_bike(s, false);
    const auto ranges = [&] {
        const Image& m = s.world->memory;
        std::vector<std::uint8_t> r(m.begin(), m.begin() + 0x600);
        r.insert(r.end(), m.begin() + 0x1DF0, m.begin() + 0x2D870);
        return r;
    };
    const std::vector<std::uint8_t> atStart = ranges();
    s.step_frame(input::kThrottle, kSubSteps);
    EXPECT_TRUE(s.savedBlock.empty()) << "the first frame does not swap";
    for (int frame = 1; frame < 60; ++frame) {
        s.step_frame(input::kThrottle, kSubSteps);
        ASSERT_EQ(s.savedBlock.size(), 0x2C080u) << frame;
        ASSERT_EQ(ranges(), atStart) << frame;
    }
}

TEST(BikeRide, RewindReplaysTheBikeBitForBit) {
    for (const bool full : {false, true}) {
        Session s;
        start_bike(s, full);
        std::vector<std::uint32_t> hashes;
        for (int frame = 0; frame < 90; ++frame) {
            s.step_frame(frame < 70 ? input::kThrottle : input::kBrake, kSubSteps);
            hashes.push_back(frame_hash(s));
        }
        const std::vector<double> before(s.bike_state(), s.bike_state() + 88);
        // Back 33 frames, between two keyframes, and forward again.
        s.rewind(33);
        for (int frame = 90 - 33; frame < 90; ++frame) {
            s.step_frame(frame < 70 ? input::kThrottle : input::kBrake, kSubSteps);
            ASSERT_EQ(frame_hash(s), hashes[std::size_t(frame)]) << full << " frame " << frame;
        }
        EXPECT_EQ(std::vector<double>(s.bike_state(), s.bike_state() + 88), before) << full;
    }
}

}  // namespace
