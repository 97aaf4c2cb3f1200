// The chassis model's frame: internal steps, reverse state and request,
// rest hold, soft ground, bounds, speed words and the guards on bad state.
#include <gtest/gtest.h>

#include "chassis/chassis_telemetry.hpp"
#include "models/chassis_rig.hpp"
#include "vehicle/car_models.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace chassis_test;
namespace ct = chassis_telemetry;

// Runs the chassis model through whole calls on an airborne car, and its single stages on a rig
// where ground contact is set by hand. In the whole calls a test changes the car or world memory
// first, runs one slice, then reads the classic fields or the diagnostics that the call wrote. The
// body's own state persists between calls, so a test that moves the car beforehand has to place
// the chassis again.
TEST(ChassisFrame, SlicesRunInStepsOfAtMost1Point25Milliseconds) {
    struct Case {
        double dt;
        int steps;
    };
    // The step count is the slice divided by 1.25 ms, rounded up and at least 1: 16.67 ms gives
    // 13.3, hence 14 steps, while a slice of 0 still runs one.
    for (const Case c : {Case{0.1, 80}, Case{0.05, 40}, Case{0.05 / 3, 14}, Case{0.00125, 1}, Case{0, 1}})
        EXPECT_EQ(chassis::internal_steps(c.dt), c.steps) << c.dt;
    EXPECT_DOUBLE_EQ((0.05 / 3) / 14, 1.0 / 840);
    EXPECT_EQ(chassis::internal_steps(std::nan("")), 1) << "a NaN slice runs one step";
}

// One whole call of the model on a car in the air (no ground answers).
struct Airborne {
    std::unique_ptr<World> world;
    CarState car;
    // The description is built after the car is positioned, and the chassis is placed last because
    // it reads both.
    explicit Airborne(const PhysConfig& phys = PhysConfig{}) : world(tyre_test::tyre_world(phys)) {
        car = tyre_test::rolling_car(0);
        car.carPosition = {600000, 20000, 600000};
        car.downforceLevel = OptDouble{true, 0};
        VehicleDesc d;
        build_vehicle_desc(*world, d, car, kPlayerSimBlock, nullptr);
        init_chassis_from_car(*world, car, d, false);
    }
    void run(double share = 0.1, int fps = 20, int input = 0) {
        const SubStepContext ctx = world_step_test::player_sub_step(*world, car, share, fps, input);
        update_car_chassis(ctx);
    }
};

TEST(ChassisFrame, FrameRateTenDoublesTheSlice) {
    Airborne a;
    // The frame rate is held in world memory as well as passed to the call, so both are set to 10.
    // A full share of one frame then lasts 0.1 s.
    ds_set(a.world->memory, ds::kFramesPerSecond, std::uint16_t(10));
    a.run(1.0, 10);
    EXPECT_EQ(a.world->chassisDiagnostics[ct::kDt], 0.1);
    EXPECT_EQ(a.world->chassisDiagnostics[ct::kValid], 1.0);
}

TEST(ChassisFrame, ReverseStateFromForwardSpeedAndPedals) {
    struct Case {
        const char* what;
        double w;  // forward speed, m/s
        int pedals;
        int before;
        int after;
    };
    // Pedal value 1 is the throttle and 2 the brake. The brake selects reverse only near a
    // standstill: at 0.5 m/s forward the same pedal clears it.
    const Case cases[] = {
        {"rolling back", -0.5, 0, 0, 1},
        {"brake at a standstill", 0.0, 2, 0, 1},
        {"rolling forward", 0.5, 2, 1, 0},
        {"throttle while nearly stopped", 0.0, 1, 1, 0},
        {"coasting slowly keeps the state", 0.1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Airborne a;
        a.car.chassisVelocity = Vec3{0, 0, c.w};
        a.car.reversing = c.before;
        a.run(0.1, 20, c.pedals);
        EXPECT_EQ(a.car.reversing, c.after) << c.what;
    }
    Airborne frozen;
    ds_set(frozen.world->memory, ds::kFloatWorld, std::uint8_t(0));
    // Both the backward speed and the brake would select reverse in a normal run, so the 0 below
    // is due to the frozen start alone.
    frozen.car.chassisVelocity = Vec3{0.3, 0, -1};
    frozen.car.chassisAngularVelocity = Vec3{0.1, 0.2, 0.3};
    frozen.run(0.1, 20, 2);
    EXPECT_EQ(frozen.car.reversing, 0) << "a frozen start never reverses";
}

TEST(ChassisFrame, AFrozenStartKeepsOnlyTheForwardMotion) {
    Airborne a;
    ds_set(a.world->memory, ds::kFloatWorld, std::uint8_t(0));
    a.car.chassisVelocity = Vec3{3, 0, 4};
    a.car.chassisAngularVelocity = Vec3{0.1, 0.2, 0.3};
    a.run();
    // Had the sideways 3 m/s survived beside the 4 m/s forward, the motion would point about 37
    // degrees off the heading.
    EXPECT_NEAR(a.car.car_wheelAngle, 0, 1e-9) << "no sideways motion left";
}

TEST(ChassisFrame, SpeedWordsNeverExceed62720) {
    Airborne a;
    // In speed words 200 m/s is about 114500, well past the limit of 62720, which is 245 mph at
    // 256 units per mph.
    a.car.chassisVelocity = Vec3{0, 0, 200};
    a.run();
    EXPECT_EQ(a.car.car_speed2, 62720);
    EXPECT_EQ(a.car.car_speed, 62720);
}

TEST(ChassisFrame, AReferencePointOutsideTheWorldIsClampedBack) {
    Airborne a;
    a.car.carPosition = {1000, -5000, 600000};
    VehicleDesc d;
    build_vehicle_desc(*a.world, d, a.car, kPlayerSimBlock, nullptr);
    // The constructor has already placed the body at the old position, so it must be placed again
    // for the new one to count.
    init_chassis_from_car(*a.world, a.car, d, false);
    // The downward speed keeps pushing the car out of bounds during the call, so the clamp has to
    // hold against motion as well as a bad start.
    a.car.chassisVelocity = Vec3{0, -4, 0};
    a.run();
    EXPECT_GE(a.car.carPosition[0], 3840);
    EXPECT_GE(a.car.carPosition[1], 0);
}

TEST(ChassisFrame, ANonFiniteBodyNeverReachesTheClassicFields) {
    Airborne a;
    a.car.car_speed2 = 1234;
    a.car.chassisVelocity = Vec3{NAN, 0, 1};
    const int before = a.world->nonFiniteWriteBacks;
    a.run();
    EXPECT_EQ(a.world->nonFiniteWriteBacks, before + 1);
    EXPECT_EQ(a.car.car_speed2, 1234) << "the classic fields keep their values";
    EXPECT_TRUE(std::isfinite(a.car.chassisVelocity.x)) << "the body restarts from them";
    // The second call must not raise the count again, which shows that the restart left a usable
    // body.
    a.run();
    EXPECT_EQ(a.world->nonFiniteWriteBacks, before + 1);
}

TEST(ChassisFrame, TheCopiesOfACallMatchTheCarUntilTheClassicLogicMovesIt) {
    Airborne a;
    a.run();
    EXPECT_FALSE(chassis_copies_differ(a.car));
    a.car.carPosition[0] += 1;
    EXPECT_TRUE(chassis_copies_differ(a.car));
    // Another call renews the copies after the move above, leaving the NaN as the only difference
    // to detect.
    a.run();
    a.car.car_wheelAngle = NAN;
    EXPECT_TRUE(chassis_copies_differ(a.car)) << "a NaN counts as different";
}

TEST(ChassisFrame, ACarAtRestOnThreeWheelsKeepsOnlyItsVerticalMotion) {
    // Three wheels in contact are enough for the hold and two are not, so the pair of values
    // brackets the limit.
    for (const int down : {3, 2}) {
        ChassisRig rig;
        for (int i = 0; i < down; ++i) rig.call.step[std::size_t(i)].inContact = true;
        rig.car.chassisVelocity = Vec3{0.1, -0.2, 0.1};
        rig.car.chassisAngularVelocity = Vec3{0.05, 0.05, 0};
        chassis::rest_hold(rig.call);
        if (down == 3) {
            EXPECT_EQ(rig.car.chassisVelocity.x, 0);
            EXPECT_EQ(rig.car.chassisVelocity.y, -0.2);
            EXPECT_EQ(rig.car.chassisAngularVelocity.y, 0);
            // Only the turning about the vertical is stopped; the other rotation stays, so the
            // body can still settle on its wheels.
            EXPECT_EQ(rig.car.chassisAngularVelocity.x, 0.05);
        } else {
            EXPECT_EQ(rig.car.chassisVelocity.x, 0.1) << "two wheels down is not at rest";
        }
    }
}

TEST(ChassisFrame, SoftGroundSlowsAndAZeroDivisorMeansNoSlowdown) {
    for (const int divisor : {50, 0}) {
        ChassisRig rig;
        // Surface 4 takes its slowdown from the divisor at index 2. The second pass stores 0
        // there, which must drop the term instead of dividing by it.
        ds_set(rig.world->memory, ds::kSlowdownDivisors[2], std::uint16_t(divisor));
        for (int i = 0; i < 2; ++i) {
            rig.call.step[std::size_t(i)].inContact = true;
            rig.call.A[std::size_t(i)].surface = 4;
        }
        rig.car.chassisVelocity = Vec3{0, -1, 10};
        chassis::soft_ground(rig.call);
        if (divisor == 0) {
            EXPECT_EQ(rig.car.chassisVelocity.z, 10) << "no term, no infinity";
        } else {
            EXPECT_LT(rig.car.chassisVelocity.z, 10);
            EXPECT_GT(rig.car.chassisVelocity.z, 9);
        }
        EXPECT_DOUBLE_EQ(rig.car.chassisVelocity.y, -1) << "the vertical motion is kept";
    }
}

TEST(ChassisFrame, ZeroInertiaAndMoreThanEightWheelsAreHeld) {
    ChassisRig rig;
    // Inverting a zero inertia would give infinity; the result has to be 0 on each axis, meaning
    // no rotation.
    rig.call.desc.inertia = {0, 0, 0};
    const Vec3 r = chassis::inverse_inertia(rig.call, Vec3{1, 2, 3});
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.z, 0);

    // A custom body claiming 12 wheels runs on the 8 wheel slots.
    Airborne a;
    VehicleDef body;
    body.N = 12;
    body.kg = 0;
    a.world->customBodies["ZUBR"] = body;
    a.car.customBody = true;
    // With the driver at 0 kg as well, the body's total would be 0, which is what forces the
    // default mass.
    a.world->phys.drvKg = 0;
    a.run();
    EXPECT_EQ(a.world->chassisDiagnostics[ct::kWheelCount], 8);
    EXPECT_GT(a.world->chassisDiagnostics[ct::kMass], 0) << "a massless body takes the default mass";
}

}  // namespace
