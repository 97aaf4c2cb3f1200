// Rigid bodies in a race: the player's car on the sample track VELKA drives
// into a row of boxes through the session; the boxes move, the car slows by
// their push, and the race, boxes included, replays bit for bit through
// rewinds and matches its committed trace (golden_bodies_trace.txt) on every
// compiler and optimisation level.
//
// The golden trace changes only when the simulation's results change on
// purpose; regenerate it with YELK_WRITE_GOLDEN=1 and state the reason in the
// commit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

constexpr int kFrames = 140;
constexpr int kSubSteps = 10;
const char* const kGoldenPath = YELK_SOURCE_DIR "/cpp/tests/rigid/golden_bodies_trace.txt";

// The car's box, and five boxes across the road 230 units ahead of the start,
// which the car reaches at about 22 mph.
std::string layer(bool with_boxes) {
    std::string text = R"({"cars":{"ZUBR":{"boxes":[{"min":[-15,0,-45],"max":[15,20,40]}]}},"objBodies":[)";
    if (with_boxes) {
        for (int i = 0; i < 5; ++i) {
            if (i) text += ",";
            text += R"({"type":"box","half":[8,8,8],"c":[)" + std::to_string(5668 - 40 + 20 * i) + ",8,9750]}";
        }
    }
    return text + "]}";
}

void start(Session& s, bool with_boxes) {
    std::string error;
    ASSERT_TRUE(s.start(world_step_test::sample_start("VELKA", "ZUBR"), layer(with_boxes), "", &error)) << error;
}

std::uint8_t script(int frame) { return frame < 100 ? 0x01 : 0x02; }  // throttle, then brake

// The frame's state hash folded with the bits of every body's pose and
// velocities (FNV-1a over their bytes).
std::uint32_t frame_hash(const Session& s) {
    std::uint32_t h = state_hash(*s.world, 0, kFrameHashEnd);
    auto fold = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
    };
    for (const RigidBody& b : s.world->rigidWorld.bodies) {
        fold(&b.position, sizeof b.position);
        fold(&b.orientation, sizeof b.orientation);
        fold(&b.velocity, sizeof b.velocity);
        fold(&b.angular_velocity, sizeof b.angular_velocity);
        fold(&b.awake, sizeof b.awake);
    }
    return h;
}

std::vector<std::uint32_t> straight_trace() {
    Session s;
    start(s, true);
    std::vector<std::uint32_t> trace;
    for (int f = 0; f < kFrames; ++f) {
        s.step_frame(script(f), kSubSteps);
        trace.push_back(frame_hash(s));
    }
    return trace;
}

TEST(SessionBodies, TheCarPushesTheBoxesAndSlows) {
    Session with, without;
    start(with, true);
    start(without, false);
    std::vector<Vec3> at_start;
    for (int f = 0; f < 90; ++f) {
        with.step_frame(script(f), kSubSteps);
        without.step_frame(script(f), kSubSteps);
        if (f == 0)
            for (const RigidBody& b : with.world->rigidWorld.bodies) at_start.push_back(b.position);
    }
    const std::vector<RigidBody>& bodies = with.world->rigidWorld.bodies;
    ASSERT_EQ(bodies.size(), 5u);
    EXPECT_TRUE(with.world->rigidActive);
    EXPECT_FALSE(without.world->rigidActive);  // a scene without bodies
    double pushed = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) pushed = std::max(pushed, bodies[i].position.z - at_start[i].z);
    EXPECT_GT(pushed, 20.0) << "the middle box goes ahead of the car";
    EXPECT_GT(with.world->rigidCarContacts, 0);
    EXPECT_LT(with.telemetry().speedMph, without.telemetry().speedMph);
    EXPECT_LT(with.player_pose().position.z, without.player_pose().position.z);
}

TEST(SessionBodies, RewindsReplayTheBodiesFrameForFrame) {
    const std::vector<std::uint32_t> straight = straight_trace();
    Session s;
    start(s, true);
    std::vector<std::uint32_t> trace;
    bool rewound_45 = false, rewound_110 = false;
    while (s.frame < kFrames) {
        const int f = s.frame;
        s.step_frame(script(f), kSubSteps);
        if (trace.size() == std::size_t(f))
            trace.push_back(frame_hash(s));
        else
            EXPECT_EQ(frame_hash(s), trace[std::size_t(f)]) << "replayed frame " << f;
        // Back over the moment the car meets the boxes, and over their slide.
        if (s.frame == 70 && !rewound_45) {
            rewound_45 = true;
            s.rewind(25);
        }
        if (s.frame == 130 && !rewound_110) {
            rewound_110 = true;
            s.rewind(20);
        }
    }
    EXPECT_EQ(trace, straight);
}

TEST(SessionBodies, TheTraceMatchesTheCommittedOne) {
    const std::vector<std::uint32_t> trace = straight_trace();
    if (std::getenv("YELK_WRITE_GOLDEN")) {
        std::ofstream out(kGoldenPath);
        for (std::uint32_t h : trace) out << h << "\n";
        GTEST_SKIP() << "wrote " << kGoldenPath;
    }
    std::ifstream in(kGoldenPath);
    ASSERT_TRUE(in) << "missing " << kGoldenPath;
    std::vector<std::uint32_t> golden;
    for (std::uint32_t h; in >> h;) golden.push_back(h);
    ASSERT_EQ(golden.size(), trace.size());
    for (std::size_t f = 0; f < trace.size(); ++f) ASSERT_EQ(trace[f], golden[f]) << "frame " << f;
}

}  // namespace
