/*
 * Checks where track elements place their obstacles in world coordinates, and whether a car shape
 * touches them. Each test writes element, terrain and start-line values into the memory image of a
 * fresh world, then queries by column and row. Rows in the queries run opposite to z: row 22 is
 * the tile at z index 29 - 22 = 7.
 */
#include <gtest/gtest.h>

#include "classic/car_pair.hpp"
#include "classic/classic_surface.hpp"
#include "classic_track_fixture.hpp"

namespace rivlox {
namespace {

using test::put;

TEST(ElementObstaclePoints, EightPostsTurnedByTheOrientationAndRaisedOnHighGround) {
    auto world = test::track_world();
    Image& mem = world->memory;
    test::set_element(mem, 4, 7, 90);  // row 22
    test::put_point(mem, ds::kObstaclePoints18[0], 100, 50, -30);
    test::set_terrain(mem, 4, 7, 6);
    // Terrain 6 takes its height from entry 1, so the local height 50 comes out as 96 + 50 = 146.
    put(mem, ds::kGroundHeights[1], 96);
    const int x = 4 * 1024 + 512, z = 7 * 1024 + 512;
    struct Case {
        int orientation;
        std::vector<std::int32_t> first;
    };
    // With the local offset (100, -30) in x and z, 256 gives (z, -x) = (-30, -100) and 768 gives
    // (-z, x) = (30, 100).
    const Case cases[] = {
        {0, {x + 100, 146, z - 30}},
        {768, {x + 30, 146, z + 100}},
        {512, {x - 100, 146, z + 30}},
        {256, {x - 30, 146, z - 100}},
    };
    for (const Case& c : cases) {
        test::set_attributes(mem, 90, c.orientation, 0, 0, 18);
        const auto points = element_obstacle_points(*world, 4, 22);
        // Must stop the test on failure, since the next lines index into the vector.
        ASSERT_EQ(points.size(), 8u);
        EXPECT_EQ(points[0], c.first) << c.orientation;
        // The second point has a zero offset, so it stays at the tile centre for each orientation.
        EXPECT_EQ(points[1], (std::vector<std::int32_t>{x, 96, z}));
    }
    // An orientation the element cannot have gives empty entries.
    test::set_attributes(mem, 90, 100, 0, 0, 18);
    const auto odd = element_obstacle_points(*world, 4, 22);
    ASSERT_EQ(odd.size(), 8u);
    EXPECT_TRUE(odd[0].empty());
    // Classes without obstacle points, and empty tiles.
    test::set_attributes(mem, 90, 0, 0, 0, 5);
    EXPECT_TRUE(element_obstacle_points(*world, 4, 22).empty());
    // Column 9 was given no element.
    EXPECT_TRUE(element_obstacle_points(*world, 9, 22).empty());
    // Class 34 has four points, class 11 one.
    test::set_attributes(mem, 90, 0, 0, 0, 34);
    EXPECT_EQ(element_at_tile(*world, 4, 22).size(), 4u);
    test::set_attributes(mem, 90, 0, 0, 0, 11);
    EXPECT_EQ(element_at_tile(*world, 4, 22).size(), 1u);
}

TEST(ElementObstacleBoxes, OnlyAtTheStartTile) {
    auto world = test::track_world();
    Image& mem = world->memory;
    put(mem, ds::kStartColumn, 3);
    put(mem, ds::kStartOnHill, 0);
    put(mem, ds::kStartRow, 20);
    put(mem, ds::kStartHeading, 0);
    put(mem, ds::kGroundHeights[0], 8);
    EXPECT_FALSE(element_obstacle_boxes(*world, 4, 20).has_value());
    EXPECT_FALSE(element_obstacle_boxes(*world, 3, 21).has_value());
    const auto boxes = element_obstacle_boxes(*world, 3, 20);
    ASSERT_TRUE(boxes.has_value());
    // Row 20 is z index 29 - 20 = 9.
    const int x = 3 * 1024 + 512, z = 9 * 1024 + 512;
    // At heading 0 the two posts stand 126 either side of the tile centre along x, at the ground
    // height of 8.
    EXPECT_EQ((*boxes)[0], (ClassicPoint{x + 126, 8, z}));
    EXPECT_EQ((*boxes)[1], (ClassicPoint{x - 126, 8, z}));

    // A car touching the first post: the post shape and a car shape.
    test::put_shape(mem, ds::kElementPostShape, 10, 100, 10, 20);
    const DsRecord<ShapeDesc> car = test::kScratchShapeA;
    test::put_shape(mem, car, 40, 30, 80, 100);
    EXPECT_TRUE(car_hits_element_obstacle(*world, 3, 20, car, ClassicPlacement{x + 126, 8, z + 50}));
    EXPECT_FALSE(car_hits_element_obstacle(*world, 3, 20, car, ClassicPlacement{x, 8, z + 300}));
    // Same placement as the hit above; only the column differs, so the tile alone rules it out.
    EXPECT_FALSE(car_hits_element_obstacle(*world, 4, 20, car, ClassicPlacement{x + 126, 8, z + 50}));
}

}  // namespace
}  // namespace rivlox
