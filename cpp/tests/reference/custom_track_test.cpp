// The custom track STAVBA raced through the session from its reference
// scripts: the default car model and the chassis model each drive the lap
// over the custom pieces, climb the hump, push the loose boxes aside and stop
// on the start straight, with a scene that loads without a problem.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "committed_lap.hpp"
#include "race/input_script.hpp"
#include "race/race_drive.hpp"
#include "race/race_settings.hpp"
#include "records/world.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/session.hpp"

namespace {

const std::string kRoot = YELK_SOURCE_DIR;

// What a lap showed, frame by frame through the session's queries.
struct Lap {
    std::string warnings;
    std::int32_t problems = -1;
    double highest = -1e9;         // the car's highest point, game units
    double endX = 0, endZ = 0;     // where it stopped
    std::vector<double> boxMoves;  // how far each loose box was pushed
    std::int32_t slotsTaken = 0;   // records the piece surface query made
    std::size_t pieceColliders = 0;
};

Lap race_lap(const std::string& name) {
    Lap lap;
    rivlox::Session s;
    const CommittedLap committed = start_committed_lap(kRoot, name, "STAVBA", "ZUBR", s);
    if (!s.world) return lap;
    lap.warnings = s.warnings;
    const int n = committed.settings.mode.substeps_per_frame();
    std::vector<rivlox::Vec3> boxesAtStart;
    for (std::uint8_t input : committed.inputs) {
        s.step(input, nullptr, n);
        if (boxesAtStart.empty() && !s.world->rigidWorld.bodies.empty())
            for (const rivlox::RigidBody& b : s.world->rigidWorld.bodies) boxesAtStart.push_back(b.position);
        const rivlox::CarPose pose = s.player_pose();
        lap.highest = std::max(lap.highest, pose.position.y);
        lap.endX = pose.position.x;
        lap.endZ = pose.position.z;
    }
    const auto& bodies = s.world->rigidWorld.bodies;
    for (std::size_t i = 0; i < bodies.size() && i < boxesAtStart.size(); ++i)
        lap.boxMoves.push_back(
            std::hypot(bodies[i].position.x - boxesAtStart[i].x, bodies[i].position.z - boxesAtStart[i].z));
    lap.problems = s.telemetry().problemCount;
    lap.slotsTaken = s.world->customElementCount;
    lap.pieceColliders = s.world->pieceColliders.size();
    return lap;
}

void expect_a_lap(const Lap& lap, const char* what) {
    EXPECT_EQ(lap.warnings, "") << what;
    EXPECT_EQ(lap.problems, 0) << what;
    // The hump lifts the car 24 units above the road.
    EXPECT_GT(lap.highest, 30) << what;
    // Back on the start straight (column 13, tile rows 13 .. 16).
    EXPECT_NEAR(lap.endX, 13824, 120) << what;
    EXPECT_GT(lap.endZ, 14336) << what;
    EXPECT_LT(lap.endZ, 16384) << what;
    EXPECT_EQ(lap.pieceColliders, 5u) << what;
    // The plank on the hump and the three boxes; the car pushes a box aside.
    ASSERT_EQ(lap.boxMoves.size(), 4u) << what;
    double pushed = 0;
    for (std::size_t i = 1; i < lap.boxMoves.size(); ++i) pushed = std::max(pushed, lap.boxMoves[i]);
    EXPECT_GT(pushed, 20) << what;
}

TEST(CustomTrack, TheDefaultModelLapsOverThePiecesAndPushesTheBoxes) {
    const Lap lap = race_lap("YKREF_STAVBA_ZUBR_TM");
    expect_a_lap(lap, "default model");
    // The classic movement asks the classic query on the pieces, which makes
    // their triangles' and lazy surfaces' records.
    EXPECT_GT(lap.slotsTaken, 0);
}

TEST(CustomTrack, TheChassisModelLapsOverThePiecesAndPushesTheBoxes) {
    expect_a_lap(race_lap("YKREF_STAVBA_ZUBR_CHASSIS"), "chassis model");
}

}  // namespace
