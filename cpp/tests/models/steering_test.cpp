// The steering of one sub-step: digital from the steering table, analog
// towards the stick, and the speed-sensitive limit.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "car/steering.hpp"
#include "records/car_state.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
using world_step_test::player_sub_step;
using world_step_test::zero_world;

constexpr DsTable<std::int8_t, 64> kTable = ds::kSteeringTable20;
// The tests shift these left by 2 before passing them on, so right arrives as 4 and left as 8.
constexpr int kNoKey = 0, kRight = 1, kLeft = 2;

// Every row {0, +k, -k, 0}; "ss" off unless asked for.
std::unique_ptr<World> steering_world(int k, bool speedSensitive = false) {
    PhysConfig phys;
    phys.ss = speedSensitive;
    auto w = zero_world(phys);
    ds_set(w->memory, ds::kSteeringTable, kTable.offset);
    // All sixteen rows are alike, so the expected angles do not depend on which row the car's
    // speed selects.
    for (int r = 0; r < 16; ++r) {
        ds_set(w->memory, kTable[4 * r + 1], std::int8_t(k));
        ds_set(w->memory, kTable[4 * r + 2], std::int8_t(-k));
    }
    return w;
}

// The default speed is 32 x 256, about 14.3 m/s by the conversion used in the last test.
CarState moving(double angle, double speed2 = 8192) {
    CarState car;
    car.car_speed2 = speed2;
    car.car_steeringAngle = angle;
    return car;
}

TEST(DigitalSteering, ReturnsToTheCentreAndSnapsInsideEight) {
    auto w = steering_world(10);
    CarState car = moving(30);
    // Back by (10 + 10) x 0.1 = 2 a sub-step until inside +-8, then snapped.
    update_steering(player_sub_step(*w, car, 0.1, 20, kNoKey << 2, nullptr));
    EXPECT_EQ(car.car_steeringAngle, 28);
    int subSteps = 1;
    // The bound of 100 ends the loop with a failed count if the angle never reaches exactly 0.
    // After eleven sub-steps it is 8, which does not snap yet.
    while (car.car_steeringAngle != 0 && subSteps < 100) {
        update_steering(player_sub_step(*w, car, 0.1, 20, kNoKey << 2, nullptr));
        ++subSteps;
    }
    EXPECT_EQ(subSteps, 12) << "30 - 2 x 12 = 6 is inside the snap";
    // A standing car keeps its angle.
    CarState parked = moving(30, 0);
    update_steering(player_sub_step(*w, parked, 0.1, 20, kNoKey << 2, nullptr));
    EXPECT_EQ(parked.car_steeringAngle, 30);
}

TEST(DigitalSteering, BackAcrossTheCentreIsFourTimesFaster) {
    auto w = steering_world(10);
    CarState with = moving(50);
    CarState against = moving(-50);
    update_steering(player_sub_step(*w, with, 0.1, 20, kRight << 2, nullptr));
    update_steering(player_sub_step(*w, against, 0.1, 20, kRight << 2, nullptr));
    // The table's 10 over 0.1 moves the angle by 1 when steering further out, and by 4 when the
    // angle lies on the other side of the centre.
    EXPECT_EQ(with.car_steeringAngle, 51);
    EXPECT_EQ(against.car_steeringAngle, -46);
    // The step is held to the rate: 8 a sub-step at 20 frames per second.
    auto fast = steering_world(100);
    CarState left = moving(0);
    update_steering(player_sub_step(*fast, left, 0.1, 20, kLeft << 2, nullptr));
    // The table asks for 100 x 0.1 = 10, more than the rate allows. The rate falls as the frame
    // rate rises: 8 at 20 and 16 at 10, both 160 divided by the frame rate.
    EXPECT_EQ(left.car_steeringAngle, -8);
    CarState slow = moving(0);
    update_steering(player_sub_step(*fast, slow, 0.1, 10, kLeft << 2, nullptr));
    EXPECT_EQ(slow.car_steeringAngle, -10) << "at 10 frames per second the rate is 16: the 10 of the table passes";
}

TEST(DigitalSteering, LimitsAndTheSteeringGain) {
    auto w = steering_world(100);
    CarState car = moving(238);
    update_steering(player_sub_step(*w, car, 0.1, 20, kRight << 2, nullptr));
    // The step of 8 would reach 246, so the full lock of 240 cuts it.
    EXPECT_EQ(car.car_steeringAngle, 240);

    // At speed the speed-sensitive limit holds the angle lower.
    auto ss = steering_world(100, true);
    CarState fast = moving(238, 30000);
    update_steering(player_sub_step(*ss, fast, 0.1, 20, kRight << 2, nullptr));
    // By the formula of the last test the limit is about 94 here. The angle drops to it from 238
    // in one sub-step, so the limit is not slowed by the rate of 8.
    EXPECT_EQ(fast.car_steeringAngle, speed_steer_limit(fast));
    EXPECT_LT(fast.car_steeringAngle, 240);

    // A gain of 0 or NaN counts as 1.
    for (double k : {0.0, std::nan("")}) {
        w->phys.steerK = k;
        CarState c = moving(0);
        update_steering(player_sub_step(*w, c, 0.01, 20, kRight << 2, nullptr));
        // The table offers 100 x 0.01 = 1, and the rate, which shrinks with the sub-step, holds it
        // to 0.8. A gain of 0 used as it stands would leave the wheel still.
        EXPECT_EQ(c.car_steeringAngle, 0.8) << k;
    }
}

TEST(AnalogSteering, MovesTowardsTheStickAtTheRate) {
    auto w = steering_world(10);
    SubStepInput a;
    a.present = 1;
    a.steeringGiven = 1;
    a.steer = 0.5;
    CarState car = moving(0);
    update_steering(player_sub_step(*w, car, 0.1, 20, kLeft << 2, &a));
    EXPECT_EQ(car.car_steeringAngle, 8) << "the keys are not read";
    for (int i = 0; i < 20; ++i) update_steering(player_sub_step(*w, car, 0.1, 20, kNoKey << 2, &a));
    // Half of the 240 lock. Twenty more steps of 8 could reach 168, so stopping at 120 shows that
    // the last step does not overshoot the stick.
    EXPECT_EQ(car.car_steeringAngle, 120);
    a.steer = -3;  // held to -1
    // From 120 to -240 is 360, or 45 sub-steps at 8 each; 60 leaves room to show that the angle
    // then stays at the lock.
    for (int i = 0; i < 60; ++i) update_steering(player_sub_step(*w, car, 0.1, 20, kNoKey << 2, &a));
    EXPECT_EQ(car.car_steeringAngle, -240);
}

TEST(SpeedSteerLimit, FullLockWhenSlow) {
    CarState car;
    car.car_speed2 = 1000;  // under 3 m/s
    EXPECT_EQ(speed_steer_limit(car), 240);
    car.car_speed2 = 256 * 100;
    const double v = 25600 * 0.44704 * 0.00390625;
    // v is about 44.7 m/s, which gives a limit near 96. The factors stand in the order that an
    // exact comparison requires.
    EXPECT_EQ(speed_steer_limit(car), (29.43 / (v * v) + 0.133) * 1024 / 6.283185307179586 * 4);
}

}  // namespace
