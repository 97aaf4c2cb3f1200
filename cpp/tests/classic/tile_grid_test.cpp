/*
 * Tests how world coordinates select track tiles, and how wheels, landings and element records
 * respond to what lies there. Most cases build a small world, write the tile, piece or memory
 * record they need, call one function and then read the results back from the world, the car state
 * and the output arrays. Tiles are 1024 units wide on a grid of 30 by 30, and a collider is cached
 * under a key made from its tile index and tile centre. Wheel points are stored at 64 times that
 * scale.
 */
#include "classic/tile_grid.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "classic_track_fixture.hpp"
#include "collision/track_collider.hpp"
#include "math/vec_math.hpp"
#include "records/custom_scene.hpp"
#include "rivlox/json.hpp"

namespace rivlox {
namespace {

// A custom scene whose pieces at the given tiles have cached colliders: one
// piece with (empty) collision data on every tile.
void add_piece_collider(World& world, int column, int row) {
    // The scene and its single piece are created on the first call and reused afterwards, so
    // repeated calls add tiles to one scene.
    if (!world.customScene) world.customScene = DeepPtr<CustomScene>(std::make_unique<CustomScene>());
    if (world.customScene->pieces.empty()) {
        world.customScene->pieces.emplace_back();
        world.customScene->pieces.back().collision = std::make_shared<const Json>(parse_json("{}"));
    }
    // The value 0 is the index of that single piece, so all tiles added here share it.
    world.customScene->tiles[column + row * 30] = 0;
    // Tile index, then the centre of the tile in x and z: column 1, row 0 gives "1:1536,512". The
    // lookup compares collider addresses, so both helpers must build the same text.
    const std::string key = std::to_string(column + row * 30) + ":" + std::to_string(1024 * column + 512) + "," +
                            std::to_string(1024 * row + 512);
    world.pieceColliders[key] = TrackCollider{};
}

const TrackCollider* collider(const World& world, int column, int row) {
    const std::string key = std::to_string(column + row * 30) + ":" + std::to_string(1024 * column + 512) + "," +
                            std::to_string(1024 * row + 512);
    // at() throws for a tile that was not added, where an inserting lookup would hide the mistake
    // behind an empty collider.
    return &world.pieceColliders.at(key);
}

TEST(TileCollidersInBox, TilesUnderTheBoxRowsByZThenX) {
    auto world = test::track_world();
    for (const auto& [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {29, 29}}) add_piece_collider(*world, c, r);
    // The list starts with a stale null entry, so the first comparison also proves that the call
    // replaces old content instead of appending to it.
    std::vector<const TrackCollider*> out{nullptr};
    // Minimum x, y, z, then maximum x, y, z. 1000 lies in tile 0 and 1100 in tile 1 on both axes,
    // which gives four tiles.
    const double box[6] = {1000, 0, 1000, 1100, 0, 1100};
    tile_colliders_in_box(*world, box, out);
    EXPECT_EQ(out, (std::vector<const TrackCollider*>{collider(*world, 0, 0), collider(*world, 1, 0),
                                                      collider(*world, 0, 1), collider(*world, 1, 1)}));
    // Negative minimum coordinates skip the tiles of index -1.
    const double negative[6] = {-500, 0, -500, 100, 0, 100};
    tile_colliders_in_box(*world, negative, out);
    EXPECT_EQ(out, (std::vector<const TrackCollider*>{collider(*world, 0, 0)}));
    // Beyond the map nothing; a huge box is clamped to the grid.
    const double beyond[6] = {30720, 0, 30720, 40000, 0, 40000};
    tile_colliders_in_box(*world, beyond, out);
    EXPECT_TRUE(out.empty());
    const double huge[6] = {-1e9, 0, -1e9, 1e9, 0, 1e9};
    tile_colliders_in_box(*world, huge, out);
    // Only the five tiles that were given colliders appear, not all 900 of the grid.
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(out.back(), collider(*world, 29, 29));
}

TEST(TileIndex, FloorThenArithmeticShift) {
    EXPECT_EQ(tile_index(1023.9), 0);
    EXPECT_EQ(tile_index(1024), 1);
    // Flooring gives -1, and the shift keeps it at -1. Truncating toward zero would put points
    // just outside the map into tile 0.
    EXPECT_EQ(tile_index(-0.5), -1);
    EXPECT_EQ(tile_index(std::nan("")), 0);
}

TEST(LandingImpact, CrashLevelsDecideBetweenAnEventAndACrash) {
    struct Case {
        int crash;
        double speed;
        bool crashes;
        std::size_t events;
        bool hardBit;
    };
    // The 23275 and 23276 rows at level 0 pin the limit as exclusive. The hard bit is independent
    // of the outcome: it is set with a crash, with an event and with neither, and stays clear only
    // in the row at speed 250.
    const Case cases[] = {
        {1, 30000, false, 1, true},                             // level 1 never crashes but still queues the 0.6 event
        {0, 23276, true, 0, true},                              // no level: crash above 23275, never an event
        {0, 23275, false, 0, true}, {4, 23276, true, 0, true},  // level 4 limit 23275
        {2, 30000, false, 1, true},                             // level 2 limit 34912.5
        {2, 250, false, 0, false},  {6, 20000, true, 0, true},  // level 6 limit 18620
    };
    for (const Case& c : cases) {
        PhysConfig config;
        config.crash = c.crash;
        // Events and event bits are stored in the world, so each case needs a fresh one to keep
        // earlier results out of its counts.
        auto world = test::track_world(config);
        CarState car;
        car.wheelWord76[2] = c.speed;
        landing_impact(*world, kPlayerRecord, car, 2);
        // The landing uses up the wheel's speed, whether or not it crashes.
        EXPECT_EQ(car.wheelWord76[2], 0);
        EXPECT_EQ(ds_get(world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), c.crashes ? 1 : 0)
            << c.crash << " " << c.speed;
        std::size_t impacts = 0;
        // The comparison adds 0 or 1, so only events with both this kind and this value count, and
        // others may be queued unnoticed.
        for (const StepEvent& e : world->stepEvents) impacts += e.kind == 2 && e.value == 0.6;
        EXPECT_EQ(impacts, c.events) << c.crash << " " << c.speed;
        EXPECT_EQ((world->stepEventBits & 0x20) != 0, c.hardBit);
        EXPECT_EQ((int(car.field_CF) & 0x20) != 0, c.hardBit);
    }
}

TEST(ElementPointTransform, CarFrameAndElementFrame) {
    auto world = test::track_world();
    CarState car;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Element -1 selects the car frame. Angles run 1024 to the full turn, so the 256 used below is
    // a quarter.
    Vec3 v = element_point_transform(*world, car, identity, -1, 100, 0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.z, 100);
    // A NaN angle acts as 0, leaving the point unrotated.
    v = element_point_transform(*world, car, identity, -1, 100, std::nan(""));
    EXPECT_EQ(v.z, 100);
    // Turned by a quarter: +z becomes -x.
    v = element_point_transform(*world, car, identity, -1, 100, 256);
    EXPECT_NEAR(v.x, -100, 1e-9);
    EXPECT_NEAR(v.z, 0, 1e-9);
    // Through the car's matrix: a car turned by a quarter heading.
    double turned[9];
    rotation_from_car_angles(turned, 0, 0, -256, 0);
    v = element_point_transform(*world, car, turned, -1, 100, 0);
    EXPECT_NEAR(v.x, -100, 1e-9);

    // A flat element whose angle words match the car: the car heading, turned.
    test::set_flat_record(world->memory, 8, 0);
    car.carAngles = {256, 0, 0};
    v = element_point_transform(*world, car, identity, 8, 100, 0);
    EXPECT_NEAR(v.x, -100, 1e-9);
    EXPECT_NEAR(v.y, 0, 1e-9);
    EXPECT_NEAR(v.z, 0, 1e-9);
    // Angle words that differ: the heading of the car's forward axis in the element frame (0 here).
    test::set_record_word(world->memory, 8, 2, 40);
    v = element_point_transform(*world, car, identity, 8, 100, 0);
    EXPECT_NEAR(v.z, 100, 1e-9);
}

TEST(ElementPlaneHeight, FlatIdsAndPlanes) {
    auto world = test::track_world();
    Image& mem = world->memory;
    test::put(mem, ds::kGroundHeight, 2);
    test::put(mem, ds::kTileCentreX, 1000);
    test::put(mem, ds::kTileCentreZ, 2000);
    test::set_record_word(mem, 3, 6, 10);
    // A flat id subtracts the record's height and the ground height: 20 - 10 - 2 = 8.
    EXPECT_EQ(element_plane_height(*world, 3, Vec3{5, 20, 5}), 8);
    // A plane rising along x: normal (-4096, 8192, 0) / 8192, origin y 10 + 2.
    test::set_record_word(mem, 9, 4, 0);
    test::set_record_word(mem, 9, 6, 10);
    test::set_record_word(mem, 9, 10, -4096);
    test::set_record_word(mem, 9, 12, 8192);
    // Relative to the origin the point is (100, 0, 0), so the result is 100 * -4096 / 8192 = -50.
    // The normal is not unit length, so this is a scaled height and not the perpendicular
    // distance.
    EXPECT_EQ(element_plane_height(*world, 9, Vec3{1100, 12, 2000}), -50);
    EXPECT_EQ(element_plane_height(*world, 9, Vec3{1000, 30, 2000}), 18);
}

TEST(CollideWheelWithTrack, NoColliderLeavesTheWheelToTheClassicLogic) {
    auto world = test::track_world();
    CarState car;
    car.wheelContact[1] = 0.3;
    std::array<Vec3, 8> points{};
    // 5000 / 1024 falls in tile 4 on both axes, the tile that gets a collider further down.
    points[1] = Vec3{64 * 5000.0, 0, 64 * 5000.0};
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Shared by all the calls through the context. The mark left by the second call is what stops
    // the third from applying gravity again.
    int settled[8] = {};
    WheelWall walls[8];
    WheelTrackContext ctx{*world,  kPlayerRecord, car, points.data(), identity, Vec3{0, 1, 0},
                          nullptr, 1.0,           20,  settled,       walls};
    EXPECT_FALSE(collide_wheel_with_track(ctx, 1));
    // The contact value is reset from 0.3 even though the call declines the wheel.
    EXPECT_EQ(car.wheelContact[1], 1.0);
    EXPECT_EQ(settled[1], 0);
    // With a collider that has no contacts the wheel settles once under gravity.
    test::put(world->memory, ds::kGravityWords[1], 18);
    add_piece_collider(*world, 4, 4);
    EXPECT_TRUE(collide_wheel_with_track(ctx, 1));
    EXPECT_EQ(settled[1], 1);
    EXPECT_EQ(car.wheelWord76[1], 18);
    EXPECT_EQ(points[1].y, -18);
    EXPECT_FALSE(world->contactFlags[1]);
    EXPECT_EQ(car.wheelContact[1], 1.0);
    EXPECT_EQ(world->probeValuesB[1], 64);
    EXPECT_FALSE(walls[1].hit);
    EXPECT_TRUE(collide_wheel_with_track(ctx, 1));
    EXPECT_EQ(car.wheelWord76[1], 18);  // at most once per sub-step
}

TEST(CollideWheelWithTrack, WheelOnAPieceColliderIsPushedOntoItsSurface) {
    auto world = test::track_world();
    auto scene = std::make_unique<CustomScene>();
    scene->pieces.emplace_back();
    // Two triangles form a flat square that covers the whole tile at y = 0, both with surface 3.
    // No collider is cached here, so it has to come from this data.
    scene->pieces.back().collision = std::make_shared<const Json>(
        parse_json(R"({"phys":{"v":[-512,0,-512, 512,0,-512, 512,0,512, -512,0,512],"t":[0,1,2, 0,2,3],"s":[3,3]}})"));
    scene->tiles[4 + 4 * 30] = 0;
    world->customScene = DeepPtr<CustomScene>(std::move(scene));
    CarState car;
    std::array<Vec3, 8> points{};
    // Half a unit into the surface, which the lift puts at y = 2.
    points[0] = Vec3{64.0 * (4 * 1024 + 512), 64 * 1.5, 64.0 * (4 * 1024 + 512)};
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int settled[8] = {};
    WheelWall walls[8];
    WheelTrackContext ctx{*world,  kPlayerRecord, car, points.data(), identity, Vec3{0, 1, 0},
                          nullptr, 1.0,           20,  settled,       walls};
    ASSERT_TRUE(collide_wheel_with_track(ctx, 0));
    EXPECT_NEAR(points[0].y, 64 * 2.0, 1e-6);
    EXPECT_TRUE(world->contactFlags[0]);
    EXPECT_EQ(car.wheelSurface[0], 3);
    EXPECT_EQ(car.wheelContact[0], 1.0);
    EXPECT_NEAR(world->probeValuesB[0], -0.5, 1e-9);  // the gap before the push-out: half a unit inside
    EXPECT_FALSE(walls[0].hit);
}

}  // namespace
}  // namespace rivlox
