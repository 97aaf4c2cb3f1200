// The classic car model in floating point, the load transfer and the
// surface query for a floating-point point.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "records/car_state.hpp"
#include "records/world_queries.hpp"
#include "rivlox/state_hash.hpp"
#include "support/world_step_fixture.hpp"
#include "vehicle/car_models.hpp"

namespace {

using namespace rivlox;
using world_step_test::block_put;
using world_step_test::player_sub_step;
using world_step_test::zero_world;

std::unique_ptr<World> grip_world(bool lt) {
    PhysConfig phys;
    phys.tm = false;
    phys.lt = lt;
    phys.wg = lt;
    auto w = zero_world(phys);
    block_put(*w, sim_block::kGripScale, 200);        // grip scale
    block_put(*w, sim_block::kSurfaceGrip[1], 200);   // road
    block_put(*w, sim_block::kSurfaceGrip[4], 120);   // grass
    ds_set(w->memory, ds::kSlowdownDivisors[2], 40);  // slowdown with two wheels on grass
    return w;
}

CarState rolling_car(double speed) {
    CarState car;
    car.handbrake = 0;
    car.car_speed = car.car_speed2 = speed;
    car.wheelSurface = {1, 1, 1, 1};
    car.car_sumSurfFrontWheels = car.car_sumSurfRearWheels = 2;
    car.car_sumSurfAllWheels = 4;
    car.speedChange = OptDouble{true, 0};
    return car;
}

TEST(ClassicFloatModel, NoWheelOnASurfaceOnlyClearsTheFrontWheelAngle) {
    auto w = grip_world(true);
    CarState car = rolling_car(9000);
    car.car_sumSurfAllWheels = 0;
    car.car_40MfrontWhlAngle = 12;
    car.car_slidingFlag = 1;
    car.field_42 = 33;
    update_car_classic(player_sub_step(*w, car, 0.1, 20, 0, nullptr, true));
    EXPECT_EQ(car.car_40MfrontWhlAngle, 0);
    EXPECT_EQ(car.car_slidingFlag, 0);
    EXPECT_EQ(car.car_speed2, 9000);
    EXPECT_EQ(car.field_42, 33) << "nothing else happens";
    EXPECT_FALSE(car.slideFactor.set);
}

TEST(ClassicFloatModel, WithoutLoadTransferEveryWheelCarriesAQuarter) {
    auto w = grip_world(false);
    CarState car = rolling_car(9000);
    car.speedChange = OptDouble{true, 300};
    update_car_classic(player_sub_step(*w, car, 0.1, 20, 0, nullptr, true));
    EXPECT_EQ(car.loadShareState, 1);
    EXPECT_FALSE(car.smoothedLongAccel.set);
    EXPECT_FALSE(car.smoothedLatAccel.set);
    // Grip: (200 x 2) x (4 x 200) / 1024.
    EXPECT_EQ(car.car_surfacegrip_sum, ((200 * 2) * 800.0) * 0.0009765625);

    auto wl = grip_world(true);
    CarState loaded = rolling_car(9000);
    loaded.speedChange = OptDouble{true, 300};
    update_car_classic(player_sub_step(*wl, loaded, 0.1, 20, 0, nullptr, true));
    EXPECT_EQ(loaded.loadShareState, 2);
    EXPECT_TRUE(loaded.smoothedLongAccel.set);
    EXPECT_GT(loaded.loadShares[2] + loaded.loadShares[3], 0.5) << "acceleration loads the rear wheels";
}

TEST(ClassicFloatModel, HeadingDriftsOntoAQuarterTurn) {
    auto w = grip_world(true);
    CarState car = rolling_car(2000);
    car.carAngles[0] = 1027;
    update_car_classic(player_sub_step(*w, car, 1.0, 20, 0, nullptr, true));
    EXPECT_EQ(car.carAngles[0], 1026);
    // Ten sub-steps of a frame: one unit per frame as well.
    CarState sub = rolling_car(2000);
    sub.carAngles[0] = 1027;
    for (int i = 0; i < 10; ++i) update_car_classic(player_sub_step(*w, sub, 0.1, 20, 0, nullptr, i == 0));
    EXPECT_NEAR(sub.carAngles[0], 1026, 1e-9);
    // Steering or a heading 8 units away keeps it.
    CarState far = rolling_car(2000);
    far.carAngles[0] = 264;
    update_car_classic(player_sub_step(*w, far, 1.0, 20, 0, nullptr, true));
    EXPECT_EQ(far.carAngles[0], 264);
}

TEST(ClassicFloatModel, SlideLossLargerThanTheSpeedStopsWithoutASkid) {
    auto w = grip_world(true);
    CarState car = rolling_car(30);
    // A hard steering lock at speed: the front slides and field_42 grows.
    car.car_speed = 30;
    car.car_speed2 = 30;
    car.car_slidingFlag = 1;
    car.car_steeringAngle = 240;
    block_put(*w, sim_block::kGripScale, 0);  // no grip: the front slides
    update_car_classic(player_sub_step(*w, car, 1.0, 20, 0, nullptr, true));
    EXPECT_EQ(car.car_speed, 0);
    EXPECT_EQ(car.car_speed2, 0);
    EXPECT_EQ(w->stepEventBits, 0);
    EXPECT_EQ(car.field_CF, 0);

    // The same slide at speed loses speed and marks a skid on the road.
    CarState fast = rolling_car(40000);
    fast.car_steeringAngle = 240;
    update_car_classic(player_sub_step(*w, fast, 1.0, 20, 0, nullptr, true));
    EXPECT_LT(fast.car_speed2, 40000);
    EXPECT_GT(fast.car_speed2, 0);
    EXPECT_EQ(w->stepEventBits, 2);
    EXPECT_EQ(fast.field_CF, 2);
    EXPECT_EQ(fast.field_42, 0) << "a per-call value";
}

TEST(ClassicFloatModel, GrassSlowsTheCarByItsDivisor) {
    auto w = grip_world(false);
    CarState car = rolling_car(10000);
    car.wheelSurface = {1, 4, 4, 1};
    update_car_classic(player_sub_step(*w, car, 1.0, 20, 0, nullptr, true));
    EXPECT_EQ(car.car_speed2, (1 - 1.0 / 40) * 10000);
    // A divisor of 0 means no slowdown instead of a NaN speed.
    ds_set(w->memory, ds::kSlowdownDivisors[2], 0);
    CarState zero = rolling_car(10000);
    zero.wheelSurface = {1, 4, 4, 1};
    update_car_classic(player_sub_step(*w, zero, 1.0, 20, 0, nullptr, true));
    EXPECT_EQ(zero.car_speed2, 10000);
}

TEST(LoadTransfer, SharesFollowTheAccelerations) {
    PhysConfig phys;
    auto w = zero_world(phys);
    block_put(*w, sim_block::kWheels[0][point3::kX], -830);
    block_put(*w, sim_block::kWheels[1][point3::kX], 830);
    block_put(*w, sim_block::kGripScale, 210);
    CarState car = rolling_car(9000);
    car.speedChange = OptDouble{true, -400};  // braking
    car.latAccel = OptDouble{true, -5};       // turning: load moves off wheels 1 and 2
    for (int i = 0; i < 20; ++i) update_load_transfer(player_sub_step(*w, car, 0.1));
    ASSERT_EQ(car.loadShareState, 2);
    const auto& s = car.loadShares;
    EXPECT_DOUBLE_EQ(s[0] + s[1] + s[2] + s[3], 1.0);
    EXPECT_GT(s[0] + s[1], 0.5) << "braking loads the front";
    EXPECT_LT(s[1] + s[2], s[0] + s[3]) << "the turn loads one side";
}

TEST(SurfaceAtFloatPoint, OutsideTheMapAndAQueryLeaveTheImageAlone) {
    auto w = zero_world();
    const std::uint32_t before = state_hash(*w, 0, w->memory.size());
    double height = -1;
    int surface = -1;
    EXPECT_FALSE(surface_at_float_point(*w, 59.9, 0, 5000, height, surface));
    EXPECT_EQ(height, -1);
    EXPECT_EQ(surface, -1);
    EXPECT_EQ(state_hash(*w, 0, w->memory.size()), before);

    // On the base ground of a zero image: a surface at the tile's height.
    ds_set(w->memory, ds::kGroundHeight, 77);  // a stale result of an earlier query
    const std::uint32_t stale = state_hash(*w, 0, w->memory.size());
    EXPECT_TRUE(surface_at_float_point(*w, 5000.5, 40, 5000.5, height, surface));
    EXPECT_EQ(state_hash(*w, 0, w->memory.size()), stale);
}

}  // namespace
