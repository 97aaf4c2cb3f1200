#include "classic/classic_move.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "classic/car_pair.hpp"
#include "classic_track_fixture.hpp"
#include "records/car_mirror.hpp"
#include "records/car_state.hpp"

namespace rivlox {
namespace {

using test::put;

constexpr int kRoadColumn = 5;
constexpr double kFine = 64;
constexpr double kRoadY = 2 * kFine;  // the road's surface: ground height 2 (a kind other than 4)
// Wheel points hang 384 fine units (6 coarse) below the car at zero travel.
constexpr double kCarY = kRoadY + 384;

// A straight road along z in column 5 (element 1, class 1, ground kind 1), the
// flat ground record 0, gravity words of 18, the player's simulation block
// with four wheels (clockwise from front left) and its box, and an empty
// scenery map.
std::unique_ptr<World> road_world(PhysConfig config = PhysConfig{}) {
    config.tm = false;
    auto world = test::track_world(config);
    Image& mem = world->memory;
    test::set_attributes(mem, 1, 0, 0, 0, 1);
    for (int zt = 0; zt < 30; ++zt) test::set_element(mem, kRoadColumn, zt, 1);
    test::set_flat_record(mem, 0, 0);
    for (std::uint32_t k = 0; k < 4; ++k) put(mem, ds::kGravityWords[k], 18);
    const int sx[4] = {0, 1, 1, 0}, sz[4] = {0, 0, 1, 1};
    for (std::uint32_t c = 0; c < 4; ++c) {
        put(mem, ds::kCornerSignX[c], sx[c]);
        put(mem, ds::kCornerSignZ[c], sz[c]);
    }
    const DsRecord<SimBlock> sim = ds::kPlayerSimBlock;
    test::put_shape(mem, sim[sim_block::kShape], 50, 20, 90, 110);
    const int wx[4] = {-3000, 3000, 3000, -3000}, wz[4] = {5000, 5000, -5000, -5000};
    for (int i = 0; i < 4; ++i) {
        put(mem, sim[sim_block::kWheels[i]][point3::kX], wx[i]);
        put(mem, sim[sim_block::kWheels[i]][point3::kZ], wz[i]);
    }
    ds_set(mem, ds::kTileJumps, FarPtr{0, 0x5200});
    lin_fill(mem, 0x52000, 0xFF, 900);
    put(mem, ds::kFramesPerSecond, 20);
    return world;
}

CarState car_at(double x, double y, double z, double speed2) {
    CarState car;
    car.carPosition = {x, y, z};
    car.car_speed = speed2;
    car.car_speed2 = speed2;
    return car;
}

double centre(int tile) { return (1024 * tile + 512) * kFine; }

TEST(MoveCar, ACarWithSpeedMovesForwardOnTheRoad) {
    auto world = road_world();
    CarState car = car_at(centre(kRoadColumn), kCarY, centre(5), 60 * 256);
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    // 60 mph covers 60 * 256 * 1408 / 15360 = 1408 fine units in a frame.
    EXPECT_NEAR(car.carPosition[2], centre(5) + 1408, 1e-6);
    EXPECT_NEAR(car.carPosition[0], centre(kRoadColumn), 1e-6);
    EXPECT_NEAR(car.carPosition[1], kCarY, 1e-6);
    EXPECT_NEAR(car.carAngles[0], 0, 1e-9);
    EXPECT_EQ(car.car_speed2, 60 * 256);
    EXPECT_EQ(car.car_crashBmpFlag, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(car.wheelSurface[i], 1);  // the road's ground kind
    EXPECT_EQ(car.car_sumSurfFrontWheels, 2);
    // The record holds the new pose.
    CarState stored;
    load_car_state(*world, kPlayerRecord, stored);
    EXPECT_EQ(stored.carPosition[2], std::floor(centre(5) + 1408));
    // The contact block of the player.
    EXPECT_EQ(world->contactCount, 4);
    EXPECT_TRUE(world->contactValid);
    EXPECT_TRUE(world->contactFlags[0]);
    EXPECT_EQ(world->contactNormals[0].y, 1);
    EXPECT_NEAR(world->wheelContacts[0].y, kRoadY + 64 * 0.3, 1e-9);
    // A second frame goes on from there.
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    EXPECT_NEAR(car.carPosition[2], centre(5) + 2 * 1408, 1e-6);
}

TEST(MoveCar, SubStepsAndTheSlowFrameRate) {
    auto world = road_world();
    CarState car = car_at(centre(kRoadColumn), kCarY, centre(5), 60 * 256);
    for (int s = 0; s < 4; ++s) move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 0.25, 20});
    EXPECT_NEAR(car.carPosition[2], centre(5) + 1408, 1e-6);
    // At 10 frames per second a frame covers twice the distance.
    CarState slow = car_at(centre(kRoadColumn), kCarY, centre(5), 60 * 256);
    move_car(SubStepContext{*world, slow, kPlayerRecord, kPlayerSimBlock, 1.0, 10});
    EXPECT_NEAR(slow.carPosition[2], centre(5) + 2816, 1e-6);
}

TEST(MoveCar, GravityPullsTheCarDownToTheGround) {
    auto world = road_world();
    CarState car = car_at(centre(kRoadColumn), kCarY + 20 * kFine, centre(5), 0);
    double lowest = car.carPosition[1];
    bool fell = false;
    for (int step = 0; step < 80; ++step) {
        const double before = car.carPosition[1];
        move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
        if (car.carPosition[1] < before) fell = true;
        lowest = std::min(lowest, car.carPosition[1]);
    }
    EXPECT_TRUE(fell);
    EXPECT_GE(lowest, kCarY - 16);  // never sunk below the road
    // At rest the wheels touch: within 0.25 coarse units (16 fine) of the road.
    EXPECT_NEAR(car.carPosition[1], kCarY, 16.0);
    const double rest = car.carPosition[1];
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    EXPECT_EQ(car.carPosition[1], rest);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.wheelWord76[i], 0) << i;  // landed: the fall speed is cleared
        EXPECT_EQ(world->probeValuesB[i], 0) << i;
    }
    EXPECT_EQ(car.car_crashBmpFlag, 0);
    EXPECT_EQ(world->stepEventBits & 0x20, 0);  // a fall of 20 units is no hard landing
}

// A box element (class 65) across the road at tile z 6 whose back face
// z' = -150 carries wall edge 161 facing the car. The tile's centre word is
// moved back so that the face lies 10 units into the tile; the tile's
// terrain kind 1 keeps the ground height at 2.
constexpr int kWallCentreZ = 6 * 1024 + 160;
constexpr double kWallZ = kWallCentreZ - 150;  // coarse

void add_wall(World& world) {
    Image& mem = world.memory;
    test::set_attributes(mem, 2, 0, 0, 0, 65);
    test::set_element(mem, kRoadColumn, 6, 2);
    test::set_terrain(mem, kRoadColumn, 6, 1);
    put(mem, ds::kTileZ[6], kWallCentreZ);
    test::set_edge(mem, 161, 256, 0, -150);
}

TEST(MoveCar, AWallStopsTheCar) {
    auto world = road_world();
    add_wall(*world);
    // Front wheels 78 coarse units ahead of the centre, 6 short of the wall.
    const double z = (kWallZ - 78 - 6) * kFine;
    CarState car = car_at(centre(kRoadColumn), kCarY, z, 20 * 256);
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    EXPECT_EQ(car.car_speed2, 0);
    EXPECT_EQ(car.car_speed, 0);
    EXPECT_EQ(car.car_crashBmpFlag, 0);
    EXPECT_NE(world->stepEventBits & 0x10, 0);
    EXPECT_NE(int(car.field_CF) & 0x10, 0);
    ASSERT_FALSE(world->stepEvents.empty());
    EXPECT_EQ(world->stepEvents[0].kind, 2);
    EXPECT_DOUBLE_EQ(world->stepEvents[0].value, 20.0 / 40);
    EXPECT_EQ(world->impactHoldOff[0], 2.0);
    // Pushed back from the wall instead of reaching it.
    EXPECT_LT(car.carPosition[2], z + 1408.0 / 3);
    EXPECT_LT(car.carPosition[2] / kFine + 78, kWallZ);
    // Without the wall the same step goes on.
    auto open = road_world();
    CarState free = car_at(centre(kRoadColumn), kCarY, z, 20 * 256);
    move_car(SubStepContext{*open, free, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    EXPECT_NEAR(free.carPosition[2], z + 1408.0 / 3, 1e-6);
}

TEST(MoveCar, WallResponsesOfTheCrashLevels) {
    const double z = (kWallZ - 78 - 6) * kFine;
    // Head-on at level 4: above 7680 (30 mph) the car crashes.
    {
        auto world = road_world();
        add_wall(*world);
        CarState car = car_at(centre(kRoadColumn), kCarY, z, 40 * 256);
        move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
        EXPECT_EQ(car.car_crashBmpFlag, 1);
        EXPECT_EQ(ds_get(world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 1);
    }
    // Level 0 has no row: below the threshold the speeds stay, and no impact event.
    {
        PhysConfig config;
        config.crash = 0;
        auto world = road_world(config);
        add_wall(*world);
        CarState car = car_at(centre(kRoadColumn), kCarY, z, 20 * 256);
        move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
        EXPECT_EQ(car.car_speed2, 20 * 256);
        EXPECT_EQ(car.car_crashBmpFlag, 0);
        EXPECT_TRUE(world->stepEvents.empty());
        EXPECT_NE(world->stepEventBits & 0x10, 0);
    }
    // A bounce blocks the next bounce of the same car within a frame.
    {
        auto world = road_world();
        add_wall(*world);
        world->impactHoldOff[0] = 0.5;
        CarState car = car_at(centre(kRoadColumn), kCarY, z, 20 * 256);
        move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 0.25, 20});
        EXPECT_EQ(world->impactHoldOff[0], 0.25);
        EXPECT_TRUE(world->stepEvents.empty());
    }
}

TEST(MoveCar, AllWheelsOnSurfaceFiveStopTheCar) {
    auto world = road_world();
    Image& mem = world->memory;
    test::set_terrain(mem, 8, 8, 1);  // terrain kind 1: ground kind 5, no element
    CarState car = car_at(centre(8), kCarY, centre(8), 0);
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    EXPECT_EQ(car.car_crashBmpFlag, 2);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 2);
}

TEST(MoveCar, NoTrackQueriesTakeThePoseWithoutWritingTheRecord) {
    auto world = road_world();
    Image& mem = world->memory;
    put(mem, ds::kFloatWorld, 2);
    put(mem, ds::kPlayerRecord[car_record::kPosition[2]], 0x1234);
    CarState car = car_at(centre(kRoadColumn), 384, centre(5), 60 * 256);
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    // The flat ground is at height 0 in this mode.
    EXPECT_NEAR(car.carPosition[1], 384, 1e-6);
    EXPECT_NEAR(car.carPosition[2], centre(5) + 1408, 1e-6);
    EXPECT_EQ(std::uint16_t(ds_get(mem, ds::kPlayerRecord[car_record::kPosition[2]])), 0x1234);
    EXPECT_EQ(car.wheelSurface[0], 1);
}

// The opponent standing on the road `gap` coarse units ahead of where the
// player's car arrives after a step of `step` fine units; the boxes (half
// length 90) overlap below a gap of 180.
std::unique_ptr<World> two_car_world(double playerZ, double step, double gap, PhysConfig config = PhysConfig{}) {
    auto world = road_world(config);
    Image& mem = world->memory;
    put(mem, ds::kRaceSetup[race_setup::kOpponent], 1);
    // The opponent takes the player's shape and wheels.
    const auto from = ds_bytes_of(ds::kPlayerSimBlock), to = ds_bytes_of(ds::kOpponentSimBlock);
    for (std::uint32_t o = sim_block::kShape.offset; o < sim_block::kWheels[4].offset; ++o)
        ds_set(mem, to[o], ds_get(mem, from[o]));
    put(mem, ds::kOpponentSimBlock[sim_block::kWeight], 1000);
    put(mem, ds::kPlayerSimBlock[sim_block::kWeight], 1000);
    CarState other = car_at(centre(kRoadColumn), kCarY, playerZ + step + gap * kFine, 0);
    store_car_state(*world, kOpponentRecord, other);
    return world;
}

TEST(CarCollisions, HardHitCrashesBothCarsAfterTheTwoImpactEvents) {
    const double z = centre(5);
    auto world = two_car_world(z, 1408, 150);
    CarState car = car_at(centre(kRoadColumn), kCarY, z, 60 * 256);
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    ASSERT_EQ(world->stepEvents.size(), 2u);
    EXPECT_EQ(world->stepEvents[0].kind, 2);
    EXPECT_NEAR(world->stepEvents[0].value, 60.0 / 50, 1e-12);
    EXPECT_EQ(world->stepEvents[0].n, 0);
    EXPECT_EQ(world->stepEvents[1].n, 2);
    EXPECT_EQ(ds_get(world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 1);
    EXPECT_EQ(ds_get(world->memory, ds::kOpponentRecord[car_record::kCrashBmpFlag]), 1);
    EXPECT_EQ(car.car_crashBmpFlag, 1);
    EXPECT_EQ(car.carPosition[2], z);  // back to the pose before the move
}

TEST(CarCollisions, ClosingAtTheThresholdPushesTheCarsApart) {
    const double z = centre(5);
    const double step = 40 * 256 * 1408 / 15360.0;
    auto world = two_car_world(z, step, 170);
    CarState car = car_at(centre(kRoadColumn), kCarY, z, 40 * 256);
    move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
    EXPECT_EQ(ds_get(world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 0);
    EXPECT_EQ(ds_get(world->memory, ds::kOpponentRecord[car_record::kCrashBmpFlag]), 0);
    ASSERT_EQ(world->stepEvents.size(), 2u);
    EXPECT_NEAR(world->stepEvents[0].value, 40.0 / 50, 1e-12);
    // The hit marks the other car and hands it speed; this car slows down.
    EXPECT_EQ(ds_get(world->memory, ds::kOpponentRecord[car_record::kHitMarker]), 1);
    EXPECT_GT(ds_get(world->memory, ds::kOpponentRecord[car_record::kSpeed2]), 0);
    EXPECT_LT(car.car_speed2, 40 * 256);
    // Pushed back until the boxes no longer touch (180 coarse apart along z).
    CarState other;
    load_car_state(*world, kOpponentRecord, other);
    EXPECT_LT(car.carPosition[2], z + step);
    EXPECT_GT(car.carPosition[2], z + step - 16 * kFine);
    EXPECT_GE(other.carPosition[2] - car.carPosition[2], 179 * kFine);
    EXPECT_EQ(car.recordByte200, 0);

    // In the other car's next move it only pushes itself apart: no impact events.
    world->stepEvents.clear();
    world->currentCar = 1;
    CarState second = other;
    second.recordByte200 = 1;
    second.carPosition[2] = car.carPosition[2] + 175 * kFine;
    second.car_speed = second.car_speed2 = 0;
    move_car(SubStepContext{*world, second, kOpponentRecord, kOpponentSimBlock, 1.0, 20});
    EXPECT_TRUE(world->stepEvents.empty());
    EXPECT_GE(second.carPosition[2] - car.carPosition[2], 179 * kFine);
    EXPECT_EQ(second.recordByte200, 0);
}

TEST(MoveCar, SuspensionExtendsInTheAirAndCompressesWhenSunk) {
    // Wheels 300 coarse units above the road: the travel grows by at most
    // 192 x share per sub-step, up to 384, and lifts the wheel points by the
    // old travel + 384.
    auto world = road_world();
    CarState car = car_at(centre(kRoadColumn), kCarY + 300 * kFine, centre(5), 0);
    const double expected[3] = {192, 384, 384};
    for (const double travel : expected) {
        move_car(SubStepContext{*world, car, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
        for (int i = 0; i < 4; ++i) EXPECT_EQ(car.wheelWord84[i], travel) << i;
    }
    // With share 0.5 the extension is at most 96.
    CarState half = car_at(centre(kRoadColumn), kCarY + 300 * kFine, centre(5), 0);
    move_car(SubStepContext{*world, half, kPlayerRecord, kPlayerSimBlock, 0.5, 20});
    EXPECT_EQ(half.wheelWord84[0], 96);

    // Wheels 300 below the road with zero travel compress by three quarters
    // of the gap; 600 below they stop at -384. (The immune level keeps the
    // sunk body corners from ending the run.)
    PhysConfig immune;
    immune.crash = 1;
    for (const auto& [depth, travel] : {std::pair{300.0, -225.0}, {600.0, -384.0}}) {
        auto sunk = road_world(immune);
        CarState low = car_at(centre(kRoadColumn), kCarY - depth * kFine, centre(5), 0);
        move_car(SubStepContext{*sunk, low, kPlayerRecord, kPlayerSimBlock, 1.0, 20});
        for (int i = 0; i < 4; ++i) EXPECT_EQ(low.wheelWord84[i], travel) << depth << " " << i;
    }
}

}  // namespace
}  // namespace rivlox
