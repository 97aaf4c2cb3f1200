// The exact element surfaces against the classic surface planes, through the
// session: the sample pieces name the built-in shape meshes that lie on their
// classic planes ("road", "ramp", "turn"), so on VELKA the default car model
// drives the jump, the landing, the corners and the crossing alike with and
// without "exactOn".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
namespace key = world_step_test::input;
using world_step_test::sample_start;

std::uint8_t drive(int frame) {
    if (frame < 300) return key::kThrottle;
    if (frame < 315) return key::kThrottle | key::kRight;
    if (frame < 345) return key::kBrake;
    return key::kThrottle | key::kLeft;
}

std::vector<CarPose> race(const Image& image, const std::string& settings, int frames) {
    Session s;
    std::string error;
    EXPECT_TRUE(s.start(image, "", settings, &error)) << error;
    std::vector<CarPose> poses;
    for (int f = 0; f < frames; ++f) {
        s.step_frame(drive(f), 50);
        poses.push_back(s.player_pose());
    }
    return poses;
}

// Up the ramp, over the jump, the landing and on along the straight; later
// the two cars steer into the corner at slightly different places and their
// paths part, as any two drives do.
TEST(ExactSurfaceDrive, PosesFollowTheClassicPlanes) {
    const Image image = sample_start("VELKA", "ZUBR");
    const int frames = 330;
    // The race-mode settings' collision level and element groups.
    const std::vector<CarPose> exact = race(image, R"({"coll":5,"physActive":212})", frames);
    const std::vector<CarPose> classic = race(image, R"({"coll":5,"physActive":212,"exactOn":false})", frames);
    for (int f = 0; f < frames; ++f) {
        const double dy = std::fabs(exact[f].position.y - classic[f].position.y);
        const double dxz =
            std::hypot(exact[f].position.x - classic[f].position.x, exact[f].position.z - classic[f].position.z);
        // On the flat road the exact plane differs from the classic one only
        // by its lattice point (under a unit); over the ramp and in the air
        // the two cars part by a few units, and at the landing, falling some
        // 40 units a frame, a tenth of a frame apart gives up to 8.
        const bool flat = exact[f].position.y < 8.5 && classic[f].position.y < 8.5;
        EXPECT_LT(dy, flat ? 0.75 : 8.0) << f;
        EXPECT_LT(dxz, 10.0) << f;
        // No wheel falls through the exact surface: the car never sinks.
        EXPECT_GT(exact[f].position.y, 7.5) << f;
    }
    // The jump took off on both.
    double top = 0;
    for (const CarPose& p : exact) top = std::max(top, p.position.y);
    EXPECT_GT(top, 150.0);
}

}  // namespace
