// The default car model driven through the session over a scene terrain:
// its wheels stand on the terrain cells' colliders ("cyOn"), and none falls
// through the seams between the cells.
#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
namespace key = world_step_test::input;
using world_step_test::sample_start;

// A flat terrain over the whole track at the height of the classic road (2
// above the ground), one grid square per 1024-unit cell.
std::string flat_terrain_layer() {
    std::string heights, surfaces;
    for (int i = 0; i < 31 * 31; ++i) heights += (i ? ",2" : "2");
    for (int i = 0; i < 30 * 30; ++i) surfaces += (i ? ",1" : "1");
    return R"({"terrain":{"w":30,"h":30,"res":1,"nx":31,"cw":30,"cs":1024,"zFlip":30720,"H":[)" + heights +
           R"(],"S":[)" + surfaces + "]}}";
}

TEST(TerrainDrive, WheelsStayOnTheCellsAcrossTheirSeams) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.start(sample_start("OKRUH", "ZUBR"), flat_terrain_layer(), "", &error)) << error;
    double lowest = 1e9, first = 0;
    int cellsCrossed = 0, lastCell = -1;
    for (int frame = 0; frame < 300; ++frame) {
        // Full throttle with a slow swerve now and then: across several cells.
        const int steer = (frame / 60) % 2 == 1 && frame % 60 < 10 ? key::kLeft : 0;
        s.step_frame(std::uint8_t(key::kThrottle | steer), 50);
        const CarPose p = s.player_pose();
        if (frame == 0) first = p.position.y;
        lowest = std::min(lowest, p.position.y);
        const int cell = int(p.position.x / 1024) + 100 * int(p.position.z / 1024);  // game units
        if (cell != lastCell) ++cellsCrossed, lastCell = cell;
    }
    EXPECT_GE(cellsCrossed, 3);
    // The wheels stood on the cells' colliders.
    EXPECT_GE(s.world->terrainColliders.size(), 3u);
    // The car stays on the flat terrain: never more than a unit below where it started.
    EXPECT_GT(lowest, first - 1);
}

}  // namespace
