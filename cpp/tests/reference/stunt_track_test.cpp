// The stunt track SMYCKA raced through the session from its reference
// scripts, on the default car model and on the classic one (both run on the
// element meshes): up the spiral along its walls and off its top
// onto the road beyond, through the loop upside down and out on its wheels,
// along the half-pipe, through the tunnel and over the bridge without falling
// through a surface, leaning round the banked turn, and round the lap without
// a crash back onto the start tile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "committed_lap.hpp"
#include "race/input_script.hpp"
#include "race/race_drive.hpp"
#include "race/race_settings.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/session.hpp"

namespace {

const std::string kRoot = YELK_SOURCE_DIR;

constexpr double kTile = 1024;
// The eastern leg, driven north along column 24; a tile row's southern edge.
constexpr double kLegX = 24 * kTile + 512;
constexpr double row_south(int row) { return (29 - row) * kTile; }

// The lap, frame by frame.
struct Frame {
    rivlox::CarPose pose;
    std::int32_t crash = 0;
    double mph = 0;
};

// The lap of a reference, raced once per process.
const std::vector<Frame>& lap(const std::string& reference) {
    static std::map<std::string, std::vector<Frame>> laps;
    if (const auto found = laps.find(reference); found != laps.end()) return found->second;
    std::vector<Frame>& frames = laps[reference];
    [&frames, &reference] {
        std::vector<Frame>& out = frames;
        rivlox::Session s;
        const CommittedLap committed = start_committed_lap(kRoot, reference, "SMYCKA", "ZUBR", s);
        if (!s.world) return;
        EXPECT_EQ(s.warnings, "");
        const int n = committed.settings.mode.substeps_per_frame();
        for (const std::uint8_t input : committed.inputs) {
            s.step(input, nullptr, n);
            out.push_back({s.player_pose(), s.telemetry().crash, s.telemetry().speedMph});
        }
    }();
    return frames;
}

class StuntTrack : public ::testing::TestWithParam<std::string> {
protected:
    const std::vector<Frame>& lap() const { return ::lap(GetParam()); }
};

// The frames in which the car is over the eastern leg between two heights
// of z (within a tile of the leg's centre line).
struct Span {
    std::size_t first = 0, last = 0;  // [first, last)
    bool found = false;
};
Span on_leg(const std::vector<Frame>& f, double zFrom, double zTo, std::size_t from = 0) {
    Span s;
    for (std::size_t i = from; i < f.size(); ++i) {
        const rivlox::Vec3 p = f[i].pose.position;
        const bool in = std::fabs(p.x - kLegX) < kTile && p.z >= zFrom && p.z < zTo;
        if (in && !s.found) {
            s.found = true;
            s.first = i;
        }
        if (s.found && !in) {
            s.last = i;
            return s;
        }
    }
    s.last = f.size();
    return s;
}

// On its four wheels on flat road.
void expect_on_its_wheels(const std::vector<Frame>& f, std::size_t frame, const char* where) {
    const rivlox::CarPose& p = f[frame].pose;
    EXPECT_GT(p.up.y, 0.99) << where << ", frame " << frame;
    EXPECT_LT(p.position.y, 20) << where << ", frame " << frame;
    EXPECT_EQ(p.contactCount, 4) << where << ", frame " << frame;
}

TEST_P(StuntTrack, TheLapTakesEveryPieceWithoutACrashAndStopsOnTheStartTile) {
    const std::vector<Frame>& f = lap();
    ASSERT_FALSE(f.empty());
    for (std::size_t i = 0; i < f.size(); ++i) ASSERT_EQ(f[i].crash, 0) << "frame " << i;
    // The pieces of the eastern leg in their order, south to north: the
    // spiral's block, the loop, the half-pipe, the tunnel, the bridge, the
    // bank and the banked turn's block.
    std::size_t at = 0;
    for (const auto& [zFrom, zTo, what] :
         {std::tuple{row_south(25), row_south(23), "spiral"}, std::tuple{row_south(15), row_south(14), "loop"},
          std::tuple{row_south(12), row_south(11), "half-pipe"}, std::tuple{row_south(11), row_south(10), "tunnel"},
          std::tuple{row_south(10), row_south(9), "bridge"}, std::tuple{row_south(9), row_south(8), "bank"},
          std::tuple{row_south(8), row_south(6), "banked turn"}}) {
        const Span s = on_leg(f, zFrom, zTo, at);
        ASSERT_TRUE(s.found) << what;
        at = s.first;
    }
    // Round the other legs and back onto the start tile (24, 27), stopped.
    const rivlox::CarPose& end = f.back().pose;
    EXPECT_NEAR(end.position.x, kLegX, 120);
    EXPECT_GT(end.position.z, row_south(27));
    EXPECT_LT(end.position.z, row_south(26) + 256);
    EXPECT_LT(f.back().mph, 2);
    bool west = false;
    for (const Frame& fr : f) west = west || fr.pose.position.x < 19 * kTile;
    EXPECT_TRUE(west) << "the western leg";
}

TEST_P(StuntTrack, TheCarRidesTheLoopUpsideDownAndLandsOnItsWheels) {
    const std::vector<Frame>& f = lap();
    const Span loop = on_leg(f, row_south(15), row_south(14));
    ASSERT_TRUE(loop.found);
    double lowestUp = 1, highest = 0;
    std::size_t top = loop.first;
    for (std::size_t i = loop.first; i < loop.last; ++i) {
        const rivlox::CarPose& p = f[i].pose;
        if (p.up.y < lowestUp) {
            lowestUp = p.up.y;
            top = i;
        }
        highest = std::max(highest, p.position.y);
    }
    // Upside down at the top of the ring, some 900 over the road.
    EXPECT_LT(lowestUp, -0.95);
    EXPECT_GT(highest, 900);
    EXPECT_GT(f[top].pose.position.y, 850);
    // The up vector turns through the loop: nose up on the way in, nose down
    // on the way out.
    bool noseUp = false, noseDown = false;
    for (std::size_t i = loop.first; i < top; ++i) noseUp = noseUp || f[i].pose.forward.y > 0.9;
    for (std::size_t i = top; i < loop.last; ++i) noseDown = noseDown || f[i].pose.forward.y < -0.9;
    EXPECT_TRUE(noseUp);
    EXPECT_TRUE(noseDown);
    // Out over the tile's northern edge on the exit lane's east half, and on
    // its wheels on the road beyond for the next tile.
    ASSERT_LT(loop.last, f.size());
    EXPECT_GT(f[loop.last].pose.position.x, kLegX);
    const Span beyond = on_leg(f, row_south(14), row_south(13), loop.last);
    ASSERT_TRUE(beyond.found);
    for (std::size_t i = beyond.first; i < beyond.last; ++i) expect_on_its_wheels(f, i, "beyond the loop");
}

TEST_P(StuntTrack, TheWallsCarryTheCarRoundTheSpiralAndItLandsBeyondIt) {
    // The right-hand spiral on the block of columns 23 .. 24, rows 24 .. 25:
    // its lane runs 392 to 632 round the block's centre, from its foot east
    // of the centre once round anticlockwise to 450.
    const std::vector<Frame>& f = lap();
    constexpr double kCentreX = 24 * kTile, kCentreZ = row_south(24);
    double high = 0, turned = 0, lastAngle = 0;
    std::size_t top = 0;
    for (std::size_t i = 0; i < f.size() && f[i].pose.position.z < row_south(23); ++i) {
        if (f[i].pose.position.y > high) {
            high = f[i].pose.position.y;
            top = i;
        }
    }
    bool onRamp = false;
    for (std::size_t i = 0; i < top; ++i) {
        const rivlox::Vec3 p = f[i].pose.position;
        // On the ramp: above the ground and on its wheels, not in the flight
        // off the top.
        if (p.y <= 20 || f[i].pose.contactCount == 0) continue;
        const double dx = p.x - kCentreX, dz = p.z - kCentreZ;
        const double radius = std::sqrt(dx * dx + dz * dz), angle = std::atan2(dz, dx);
        EXPECT_GT(radius, 392) << "frame " << i;
        EXPECT_LT(radius, 632) << "frame " << i;
        if (onRamp) {
            double step = angle - lastAngle;
            if (step < -3.2) step += 2 * 3.14159265358979;
            EXPECT_GE(step, 0) << "anticlockwise only, frame " << i;
            turned += step;
        }
        onRamp = true;
        lastAngle = angle;
    }
    EXPECT_GT(high, 440);
    EXPECT_GT(turned, 5.5);
    // Off the top into the air and down on its wheels north of the foot.
    std::size_t landed = top;
    while (landed < f.size() && f[landed].pose.position.y > 20) ++landed;
    ASSERT_LT(landed + 20, f.size());
    EXPECT_GT(f[landed].pose.position.z, kCentreZ);
    for (std::size_t i = landed + 10; i < landed + 20; ++i) expect_on_its_wheels(f, i, "after the spiral");
}

TEST_P(StuntTrack, TheRoadPiecesCarryTheCarWithoutFallingThrough) {
    // Each piece of the eastern leg: the band of the highest point the car
    // reaches over its tile and the least its up vector leans. Along the
    // half-pipe it runs up the pipe's west wall, leaning with it; through the
    // tunnel it stays on the road far under the vault's 180 (it comes in off
    // the pipe's wall); over the bridge it follows the hump; up the bank it
    // leans towards the west.
    struct Case {
        const char* piece;
        int row;
        double minHigh, maxHigh;
        double minUp, maxLowestUp;
    };
    const std::vector<Frame>& f = lap();
    for (const Case& c : {Case{"half-pipe", 12, 20, 80, 0.6, 0.95}, Case{"tunnel", 11, 8, 40, 0.9, 1},
                          Case{"bridge", 10, 120, 160, 0.9, 1}, Case{"bank", 9, 40, 100, 0.8, 0.99}}) {
        SCOPED_TRACE(c.piece);
        const Span s = on_leg(f, row_south(c.row), row_south(c.row - 1));
        ASSERT_TRUE(s.found);
        double high = 0, lowestUp = 1;
        for (std::size_t i = s.first; i < s.last; ++i) {
            const rivlox::CarPose& p = f[i].pose;
            high = std::max(high, p.position.y);
            lowestUp = std::min(lowestUp, p.up.y);
            // Never under the road: the lowest of these surfaces is the
            // half-pipe's bottom, level with the road.
            EXPECT_GT(p.position.y, 0) << "frame " << i;
        }
        EXPECT_GE(high, c.minHigh);
        EXPECT_LE(high, c.maxHigh);
        EXPECT_GE(lowestUp, c.minUp);
        EXPECT_LE(lowestUp, c.maxLowestUp);
    }
}

TEST_P(StuntTrack, TheCarLeansIntoTheBankedTurnOnItsLane) {
    // The banked turn: a quarter cone about the block's south-west corner
    // (23552, 21504), its lane 1416 to 1656 from that axis, the outer edge
    // 130 up. On the lane the car's up vector tilts towards the axis.
    constexpr double kAxisX = 23 * kTile, kAxisZ = row_south(8);
    double mostLean = 0, highest = 0;
    for (const Frame& fr : lap()) {
        const rivlox::CarPose& p = fr.pose;
        const double dx = p.position.x - kAxisX, dz = p.position.z - kAxisZ;
        if (dx <= 0 || dz <= 0 || dx > 2 * kTile || dz > 2 * kTile) continue;
        const double radius = std::sqrt(dx * dx + dz * dz);
        if (radius < 1416 || radius > 1656) continue;
        mostLean = std::max(mostLean, -(p.up.x * dx + p.up.z * dz) / radius);
        highest = std::max(highest, p.position.y);
    }
    EXPECT_GT(mostLean, 0.4);
    EXPECT_GT(highest, 60);
}

INSTANTIATE_TEST_SUITE_P(Laps, StuntTrack, ::testing::Values("YKREF_SMYCKA_ZUBR_TM", "YKREF_SMYCKA_ZUBR"));

}  // namespace
