/*
 * Checks how a car's state passes between its floating-point form and the integer record in the
 * memory image, and how a contact is resolved on top of that. The early tests cover the parts a
 * contact relies on: the crash table, conversion to coarse units, speed from a direction, and
 * saved wheel points. ContactFixture then builds a world, a car and a context with a start-of-step
 * state to fall back to. resolve_car_pair_contact returns 1 when the car was pushed free, 0 when
 * it crashed and 2 when no free place was found.
 */
#include "classic/classic_car.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "classic/car_pair.hpp"
#include "classic_track_fixture.hpp"
#include "records/car_mirror.hpp"

namespace rivlox {
namespace {

using test::put;

TEST(CrashLevel, TableRowsAndLevelsWithoutARow) {
    EXPECT_EQ(crash_level(0), nullptr);
    EXPECT_EQ(crash_level(7), nullptr);
    EXPECT_EQ(crash_level(-1), nullptr);
    const CrashLevel* one = crash_level(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->bounceLimit, 15);
    EXPECT_TRUE(std::isinf(one->crashLimit) && std::isinf(one->carImpact) && std::isinf(one->wallFactor) &&
                std::isinf(one->landingFactor));
    EXPECT_EQ(one->immune, 1);
    struct Row {
        int level;
        double b, c, i, w, l;
    };
    // EXPECT_EQ compares doubles exactly, so the table must hold the very same values. The contact
    // tests lean on these rows too: the crashLimit of 8 at level 6 decides between crash and
    // bounce there.
    const Row rows[] = {{2, 30, 70, 80, 2.0, 1.5},
                        {3, 22, 52, 60, 1.5, 1.25},
                        {4, 15, 35, 40, 1.0, 1.0},
                        {5, 10, 24, 28, 0.85, 0.9},
                        {6, 4, 8, 20, 0.7, 0.8}};
    for (const Row& r : rows) {
        const CrashLevel* row = crash_level(r.level);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->bounceLimit, r.b);
        EXPECT_EQ(row->crashLimit, r.c);
        EXPECT_EQ(row->carImpact, r.i);
        EXPECT_EQ(row->wallFactor, r.w);
        EXPECT_EQ(row->landingFactor, r.l);
        EXPECT_EQ(row->immune, 0);
    }
}

TEST(CarToClassicInts, FloorOfThePositionAndRoundedAngles) {
    CarState car;
    // A coarse unit is 64 fine units and the division floors: -1 gives -1, where truncation would
    // give 0, and 127 gives 1.
    car.carPosition = {-1, 0, 127};
    car.carAngles = {1023.5, -3.5, std::numeric_limits<double>::quiet_NaN()};
    const ClassicPlacement p = car_to_classic_ints(car);
    // The angles come out in reverse order. NaN becomes 0, halves round upwards (-3.5 to -3), and
    // 1023.5 becomes 1024 without wrapping to 0 at the full turn.
    EXPECT_EQ(p, (ClassicPlacement{-1, 0, 1, 0, -3, 1024}));
    // -65 / 64 is just below -1 and floors to -2. The second value is exactly 2^32 after the
    // division, whose low 32 bits are 0.
    car.carPosition = {-65.0, 4294967296.0 * 64, 1e300};
    std::int32_t out[6];
    car_to_classic_ints(car, out);
    EXPECT_EQ(out[0], -2);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);  // not a 32-bit number: the ToUint32 rule gives 0 bits
}

TEST(RotateByCarAngles, ForwardAndBackward) {
    CarCollisionRecord r;
    // Starting from -1 shows that both outputs are written even when the result is 0.
    double speed = -1, turn = -1;
    rotate_by_car_angles(r, 0, 2, speed, turn);
    EXPECT_EQ(speed, 512);
    EXPECT_EQ(turn, 0);
    // A backward direction gives speed 0, not a negative speed.
    rotate_by_car_angles(r, 0, -2, speed, turn);
    EXPECT_EQ(speed, 0);
    EXPECT_EQ(turn, 0);
    // A sideways part turns the travel direction, at most 64 units, halved.
    rotate_by_car_angles(r, -100, 1, speed, turn);
    EXPECT_EQ(speed, 256);
    EXPECT_EQ(turn, 32);
}

TEST(CarPoints, SaveStoreAndShift) {
    CarState car;
    car.wheelVec116[0] = Vec3{1, 2, 3};
    car.wheelVec116[5] = Vec3{5, 5, 5};
    car.wheelVec140[3] = Vec3{7, 8, 9};
    const CarPoints saved = save_car_points(car);
    shift_car_points(car, 10, -20);
    EXPECT_EQ(car.wheelVec116[0].x, 11);
    EXPECT_EQ(car.wheelVec116[0].y, 2);
    EXPECT_EQ(car.wheelVec116[0].z, -17);
    EXPECT_EQ(car.wheelVec116[5].x, 5);  // beyond the count of 4
    EXPECT_EQ(car.wheelVec140[3].x, 17);
    EXPECT_EQ(car.wheelVec140[3].z, -11);
    // Changed after the save, so the last check proves that storing brings back the counts as well
    // as the points.
    car.wheelArrayCounts[4] = 6;
    store_car_points(car, saved);
    EXPECT_EQ(car.wheelVec116[0].x, 1);
    EXPECT_EQ(car.wheelVec140[3].x, 7);
    EXPECT_EQ(car.wheelArrayCounts[4], 4);
}

TEST(CrashAndReload, WritesTheCarRunsTheEventAndReloadsOnlyTheChangedFields) {
    auto world = test::track_world();
    Image& mem = world->memory;
    CarState car;
    car.car_speed = 3000.4;
    car.car_speed2 = 3000.4;
    car.car_currpm = 4567.25;
    // The fraction .75 cannot survive a trip through the record, which keeps whole units, so
    // finding it afterwards shows that the position was not reloaded.
    car.carPosition = {1000.75, 64, 2000};
    // The event goes to the car the World is moving.
    world->currentCar = 1;
    crash_and_reload_car(*world, kOpponentRecord, car, kCarEventFall);
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kCrashBmpFlag]), 1);
    EXPECT_EQ(car.car_crashBmpFlag, 1);
    EXPECT_EQ(car.car_speed, 0);
    EXPECT_EQ(car.car_speed2, 0);
    EXPECT_EQ(car.car_currpm, 4567.25);  // untouched by the reload
    EXPECT_EQ(car.carPosition[0], 1000.75);
    CarState player;
    // currentCar is still 1 here, yet the event must reach the player's record.
    crash_and_reload_player(*world, kPlayerRecord, player, kCarEventStop);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 2);
    EXPECT_EQ(player.car_crashBmpFlag, 2);
}

// The player's car at coarse (1000, 0, 1000), heading 0, box at the
// simulation block + 200; a post shape at DS:0x5FA.
struct ContactFixture {
    // Members are initialised in declaration order, and ctx is built from world and car, so both
    // must stay above it.
    std::unique_ptr<World> world = test::track_world();
    CarState car;
    CarContactContext ctx;

    ContactFixture(int level, int hx, int hz) : ctx{*world, kPlayerRecord, car, kPlayerSimBlock, crash_level(level)} {
        Image& mem = world->memory;
        const int sx[4] = {0, 1, 1, 0}, sz[4] = {0, 0, 1, 1};
        for (std::uint32_t c = 0; c < 4; ++c) {
            put(mem, ds::kCornerSignX[c], sx[c]);
            put(mem, ds::kCornerSignZ[c], sz[c]);
        }
        // The reach hx + hz is never less than the distance to a corner: for 8 and 20 it is 28,
        // against about 21.5.
        test::put_shape(mem, ds::kPlayerSimBlock[sim_block::kShape], hx, 30, hz, hx + hz);
        test::put_shape(mem, ds::kElementPointShape, 4, 100, 4, 8);
        car.carPosition = {64000, 0, 64000};
        // Position and heading differ from the car's current ones, so a test can tell a restored
        // car from one that never moved.
        ctx.savedPosition = {63000, 0, 63000};
        ctx.savedAngles = {5, 0, 0};
        // Taken after carPosition is set, since the placement must match the car: 64000 / 64 =
        // 1000.
        ctx.placement = car_to_classic_ints(car);
        ctx.savedPoints = save_car_points(car);
    }
};

TEST(ResolveCarPairContact, CentredObstaclePushesAlongTheAxisOfTheLargerMargin) {
    ContactFixture f(4, 8, 20);
    EXPECT_EQ(resolve_car_pair_contact(f.ctx, ClassicPoint{1000, 0, 1000}, ds::kElementPointShape), 1);
    // The margin along z (20) is the larger: the push runs along x, away from +x.
    EXPECT_LT(f.car.carPosition[0], 64000);
    EXPECT_EQ(f.car.carPosition[2], 64000);
    EXPECT_EQ(f.car.carAngles[0], 6);  // a slow bounce turns 6 units away from the side
    ASSERT_EQ(f.world->stepEvents.size(), 1u);
    EXPECT_EQ(f.world->stepEvents[0].kind, 2);
    EXPECT_EQ(f.world->stepEvents[0].a, 1);
    EXPECT_EQ(f.world->stepEvents[0].b, 0);
    EXPECT_EQ(f.world->stepEvents[0].n, 1);
    // The context's placement has to follow the car, or later overlap checks would use the old
    // place.
    EXPECT_EQ(f.ctx.placement, car_to_classic_ints(f.car));
    // The record holds the new place.
    CarState stored;
    load_car_state(*f.world, kPlayerRecord, stored);
    EXPECT_EQ(stored.carPosition[0], std::floor(f.car.carPosition[0]));

    // With the extents swapped the larger margin lies along x, so the push runs along z.
    ContactFixture g(4, 20, 8);
    EXPECT_EQ(resolve_car_pair_contact(g.ctx, ClassicPoint{1000, 0, 1000}, ds::kElementPointShape), 1);
    EXPECT_EQ(g.car.carPosition[0], 64000);
    EXPECT_LT(g.car.carPosition[2], 64000);
}

TEST(ResolveCarPairContact, CrashAboveTheLimitAndBounceBelowIt) {
    // Level 6: closing speeds above 8 crash.
    ContactFixture crash(6, 8, 20);
    // Speeds are in 1/256 mph. The post is 15 units ahead, inside the 20 + 4 of the two half
    // extents, so the boxes overlap; 9 is above the limit of 8.
    crash.car.car_speed2 = 9 * 256;
    EXPECT_EQ(resolve_car_pair_contact(crash.ctx, ClassicPoint{1000, 0, 1015}, ds::kElementPointShape), 0);
    EXPECT_EQ(ds_get(crash.world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 1);
    EXPECT_EQ(crash.car.carPosition[0], 63000);  // back to the start of the sub-step
    EXPECT_EQ(crash.car.carAngles[0], 5);
    EXPECT_EQ(crash.car.car_wheelAngle, -512);

    ContactFixture bounce(6, 8, 20);
    // Exactly at the limit still bounces, because only a speed above it crashes.
    bounce.car.car_speed2 = 8 * 256;
    EXPECT_EQ(resolve_car_pair_contact(bounce.ctx, ClassicPoint{1000, 0, 1015}, ds::kElementPointShape), 1);
    EXPECT_EQ(ds_get(bounce.world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 0);
    EXPECT_EQ(bounce.car.car_speed, 0);  // 8 mph into the post and 0.55 of it back: no forward speed
    EXPECT_LT(bounce.car.carPosition[2], 64000);

    // Level 1 never crashes.
    ContactFixture immune(1, 8, 20);
    // The crashLimit of level 1 is infinite, so even 200 mph is not above it.
    immune.car.car_speed2 = 200 * 256;
    EXPECT_EQ(resolve_car_pair_contact(immune.ctx, ClassicPoint{1000, 0, 1015}, ds::kElementPointShape), 1);
    EXPECT_EQ(ds_get(immune.world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 0);
}

TEST(ResolveCarPairContact, OpponentStartsItsRecoveryAndNoFreePlaceRestoresTheCar) {
    ContactFixture f(4, 8, 20);
    f.world->currentCar = 1;
    f.ctx.record = kOpponentRecord;
    // The fixture wrote the car's shape only at the player's block, so the opponent borrows it.
    f.ctx.simBlock = kPlayerSimBlock;
    EXPECT_EQ(resolve_car_pair_contact(f.ctx, ClassicPoint{1000, 0, 1000}, ds::kElementPointShape), 1);
    EXPECT_EQ(f.world->recoveryCountdown, 24);
    EXPECT_EQ(f.world->recoveryDirection, 1);
    EXPECT_EQ(f.world->reverseCountdown, 0);

    // A box of 60 x 100 cannot get free of a centred post within 25 tries.
    ContactFixture stuck(4, 60, 100);
    // Set after the fixture saved the points as zeros, so reading 0 below proves the restore.
    stuck.car.wheelVec116[0] = Vec3{9, 9, 9};
    EXPECT_EQ(resolve_car_pair_contact(stuck.ctx, ClassicPoint{1000, 0, 1000}, ds::kElementPointShape), 2);
    EXPECT_EQ(stuck.car.carPosition[0], 63000);
    EXPECT_EQ(stuck.car.carPosition[2], 63000);
    EXPECT_EQ(stuck.car.carAngles[0], 5);
    EXPECT_EQ(stuck.car.wheelVec116[0].x, 0);  // the saved points are back
}

}  // namespace
}  // namespace rivlox
