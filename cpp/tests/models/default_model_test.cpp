// The default model of a classic car with its simple tyre model, one sub-step
// at a time on a fixture World: the frozen start, the low-speed roll, the
// reverse logic, the airborne car, the handbrake, the differential, the
// anti-lock brakes, soft ground and the repair of a non-finite sub-step.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "car/wheel_balance.hpp"
#include "rivlox/det_math.hpp"
#include "tyre_world_fixture.hpp"
#include "vehicle/default_model_steps.hpp"
#include "vehicle/wheel_load_shares.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;
using namespace tyre_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kThrottle = 1, kBrake = 2;
constexpr double kS = 0.1;         // ten sub-steps a frame
constexpr double kDt = kS * 0.05;  // s

void step(World& w, CarState& car, double oldSpeed2, int inputBits) {
    SubStepContext ctx = world_step_test::player_sub_step(w, car, kS, 20, inputBits);
    ctx.speed0 = oldSpeed2;
    update_car_default_model(ctx);
}

// One sub-step that starts from the car's own speed words.
void step(World& w, CarState& car, int inputBits) { step(w, car, car.car_speed2, inputBits); }

double mps(const CarState& car) { return car.forwardSpeed.value; }

TEST(DefaultModel, FrozenStartHoldsTheCarWhateverTheInput) {
    auto w = tyre_world();
    ds_set(w->memory, ds::kFloatWorld, 0);
    CarState car = rolling_car(9000);
    car.car_wheelAngle = 40;
    car.yawRate = OptDouble{true, 0.7};
    car.wheelSpinState = 2;
    car.wheelEngine[kWheelSpin] = 30;
    car.wheelEngine[kClutchEngage] = 1;
    step(*w, car, 9000, kThrottle);
    EXPECT_EQ(car.car_speed, 0);
    EXPECT_EQ(car.car_speed2, 0);
    EXPECT_EQ(car.car_wheelAngle, 0);
    EXPECT_EQ(car.yawRate, (OptDouble{true, 0.0}));
    EXPECT_EQ(car.forwardSpeed, (OptDouble{true, 0.0}));
    EXPECT_EQ(car.reversing, 0);
    EXPECT_EQ(car.wheelEngine[kWheelSpin], 0);
    EXPECT_EQ(car.wheelEngine[kClutchEngage], 0);
    EXPECT_EQ(car.wheelEngine[kEngineSpin], 900 * 3.141592653589793 / 30) << "the engine idles";
}

TEST(DefaultModel, FromStandstillTheThrottleRollsTheCarAlongItsSteering) {
    auto w = tyre_world();
    CarState car = rolling_car(0);
    car.forwardSpeed = OptDouble{};
    car.car_speed2 = 200;  // what the classic engine made of the throttle
    car.car_steeringAngle = -100;
    const CarConstants k = car_constants(*w, car, kPlayerSimBlock, 0);
    EXPECT_EQ(k.L, 1.75);
    step(*w, car, 0, kThrottle);

    // Below 1 m/s no tyre forces: the demand moves the car, the yaw follows the steering.
    const double vx = 0 + (200 * 0.00174625 / kDt) * k.m3 * kDt * 1.0;
    const double delta = -(-100.0) * 0.25 / 162.97466172610083;
    EXPECT_EQ(mps(car), vx);
    EXPECT_EQ(car.yawRate.value, det_tan(delta) * vx / k.L);
    EXPECT_EQ(car.car_wheelAngle, 0);
    EXPECT_GT(car.car_angle_z, 0) << "steering left turns the heading up";
}

TEST(DefaultModel, TheBrakePedalReversesFromStandstillAndTheThrottleBrakesBackwards) {
    auto w = tyre_world();
    CarState car = rolling_car(0);
    car.forwardSpeed = OptDouble{};

    // The brake at a standstill reverses at 3 m/s^2 ...
    step(*w, car, kBrake);
    EXPECT_EQ(car.reversing, 1);
    EXPECT_DOUBLE_EQ(mps(car), -3 * kDt);
    EXPECT_EQ(car.car_wheelAngle, 512) << "a slow car going backwards points its drift angle back";

    // ... up to 6.7 m/s.
    for (int i = 0; i < 1000 && mps(car) > -6.7; ++i) step(*w, car, kBrake);
    const double top = mps(car);
    EXPECT_LE(top, -6.7);
    EXPECT_GT(top, -6.7 - 3 * kDt);
    step(*w, car, kBrake);
    EXPECT_NEAR(mps(car), top, 1e-9) << "no demand past the reverse limit";

    // Released, the reversing car slows at up to 0.4 m/s^2; the throttle brakes at up to 9.
    step(*w, car, 0);
    const double coast = mps(car) - top;
    EXPECT_GT(coast, 0);
    EXPECT_LE(coast, 0.4 * kDt + 1e-12);
    const double before = mps(car);
    step(*w, car, kThrottle);
    EXPECT_EQ(car.reversing, 1);
    EXPECT_GT(mps(car) - before, 2 * coast);
    EXPECT_LE(mps(car) - before, 9 * kDt + 1e-12);
}

TEST(DefaultModel, InTheAirTheVelocityIsKeptAndTheYawDecays) {
    auto w = tyre_world();
    CarState car = rolling_car(8000);
    car.car_sumSurfAllWheels = 0;
    car.car_wheelAngle = 30;
    car.yawRate = OptDouble{true, 0.5};
    step(*w, car, kThrottle);
    EXPECT_EQ(car.yawRate.value, 0.5 * det_pow(0.98, kS));
    EXPECT_NEAR(car.car_speed2, 8000, 1e-9);
    EXPECT_NEAR(car.car_wheelAngle, 30, 1e-9);
    EXPECT_EQ(car.longG, 0);
    EXPECT_EQ(car.latG, 0);
}

TEST(DefaultModel, TheHandbrakeDragsTheRearWheelsAtAThirdOfTheirGrip) {
    auto w = tyre_world();
    CarState free = rolling_car(6000);
    step(*w, free, 0);
    EXPECT_NEAR(free.longG, 0, 1e-12) << "coasting asks for no force";

    CarState pulled = rolling_car(6000);
    pulled.handbrake = 1;
    const CarConstants k = car_constants(*w, pulled, kPlayerSimBlock, 0);
    double L[4];
    wheel_load_shares(0, 0, k.m1, k.s, 1.0, L);
    const WheelBalanceContext ctx{k.mu, L, k.m1, k.s, 0.0, w.get(), &pulled, kPlayerSimBlock};
    const double fz2 = wheel_balance_factor(ctx, 2) * L[2] * 9.81;
    const double fz3 = wheel_balance_factor(ctx, 3) * L[3] * 9.81;
    step(*w, pulled, 0);
    EXPECT_DOUBLE_EQ(pulled.longG, (-0.35 * fz2 + -0.35 * fz3) / 9.81);
}

// Rear-wheel drive with wheel 3 on ice: an open differential gives both rear
// wheels the weaker wheel's force, a locked one lets each pull by itself.
TEST(DefaultModel, AnOpenDifferentialPullsWithTheWeakerRearWheel) {
    double pull[2];
    const double lsd[2] = {0, 100};
    for (int i = 0; i < 2; ++i) {
        PhysConfig phys;
        phys.lsd = lsd[i];
        phys.tc = false;
        auto w = tyre_world(phys);
        CarState car = rolling_car(6000);
        car.wheelSurface[3] = kIce;
        car.car_speed2 = 6000 + 40;
        step(*w, car, 6000, kThrottle);
        pull[i] = car.longG;
    }
    EXPECT_GT(pull[0], 0);
    EXPECT_LT(pull[0], 0.9 * pull[1]);
}

TEST(DefaultModel, AntiLockBrakesKeepTheWheelsFromLocking) {
    for (double abs : {0.0, 1.0}) {
        PhysConfig phys;
        phys.abs = abs;
        auto w = tyre_world(phys);
        CarState car = rolling_car(9000);
        car.car_speed2 = 9000 - 600;  // the classic brake asks for about 21 m/s^2
        step(*w, car, 9000, kBrake);
        if (abs == 0) {
            EXPECT_EQ(car.car_slidingFlag, 1) << "the wheels lock";
            EXPECT_NE(w->stepEventBits & 2, 0) << "a skid on the road";
        } else {
            EXPECT_EQ(car.car_slidingFlag, 0);
            EXPECT_LT(car.longG, -0.5) << "and still brake";
        }
    }
}

TEST(DefaultModel, SoftGroundDragsByTheNumberOfWheelsOnIt) {
    struct Case {
        const char* what;
        int wheelsOnGrass;
        std::uint16_t dragWord;  // 0: keep the fixture's table
        bool airborne;
        double factor;  // expected speed factor
    };
    const Case cases[] = {
        {"two wheels", 2, 0, false, quick_pow(1 - 1.0 / 100, kS)},
        {"four wheels", 4, 0, false, quick_pow(1 - 1.0 / 50, kS)},
        {"a drag word of 0 is no drag", 2, 0xFFFF, false, 1.0},
        {"no drag in the air", 4, 0, true, 1.0},
    };
    for (const Case& c : cases) {
        auto w = tyre_world();
        if (c.dragWord == 0xFFFF) ds_set(w->memory, ds::kSlowdownDivisors[2], 0);
        CarState car = rolling_car(8000);
        for (int k = 0; k < c.wheelsOnGrass; ++k) car.wheelSurface[std::size_t(k)] = kGrass;
        if (c.airborne) car.car_sumSurfAllWheels = 0;
        CarState reference = car;
        for (double& s : reference.wheelSurface) s = kRoad;
        reference.car_sumSurfAllWheels = car.car_sumSurfAllWheels;
        step(*w, car, 0);
        step(*w, reference, 0);
        EXPECT_TRUE(std::isfinite(car.car_speed2)) << c.what;
        EXPECT_NEAR(car.car_speed2 / reference.car_speed2, c.factor, 1e-12) << c.what;
    }
}

// Car and trailer integrated together: the trailer's mass holds the car
// back, and in a turn the trailer swings out and follows within its limit.
TEST(DefaultModel, ATowedTrailerHoldsTheCarBackAndFollowsItRoundATurn) {
    auto w = tyre_world();
    CarState solo = rolling_car(6000);
    CarState towing = solo;
    towing.hasTrailer = true;
    towing.trailerLoad = OptDouble{true, 600};
    for (CarState* car : {&solo, &towing}) {
        car->car_speed2 = 6000 + 40;
        step(*w, *car, 6000, kThrottle);
    }
    EXPECT_LT(towing.forwardSpeed.value, solo.forwardSpeed.value);
    EXPECT_GT(towing.forwardSpeed.value, 6000 * 0.00174625);

    double most = 0;
    towing.car_steeringAngle = -120;
    for (int i = 0; i < 400; ++i) {
        step(*w, towing, kThrottle);
        ASSERT_TRUE(std::isfinite(towing.trailerAngle));
        most = std::max(most, std::fabs(towing.trailerAngle));
    }
    EXPECT_GT(most, 0.05);
    EXPECT_LE(most, 1.35);
    EXPECT_GT(towing.yawRate.value, 0.1) << "the car still turns left";
}

TEST(DefaultModel, ANonFiniteSubStepKeepsTheVelocityOfTheClassicRecord) {
    PhysConfig phys;
    phys.cmb = kNaN;  // the camber factors turn every tyre force into NaN
    auto w = tyre_world(phys);
    CarState car = rolling_car(8000);
    car.car_wheelAngle = -20;
    car.yawRate = OptDouble{true, 0.3};
    step(*w, car, 0);
    EXPECT_EQ(car.yawRate, (OptDouble{true, 0.0}));
    EXPECT_NEAR(car.car_speed2, 8000, 1e-9);
    EXPECT_NEAR(car.car_wheelAngle, -20, 1e-9);
    EXPECT_TRUE(std::isfinite(car.latAccel.value));
}

}  // namespace
