// Chassis tyres and driver aids: stiffness, slip angle at standstill,
// lock-up, anti-lock, handbrake and the traction split.
#include <gtest/gtest.h>

#include "math/vec_math.hpp"
#include "models/chassis_rig.hpp"
#include "rivlox/det_math.hpp"

namespace {

using namespace chassis_test;

// The rear value is compared to the last bit: 18.900000000000002 and the literal 18.9 are
// different doubles, so even a reordering of the arithmetic behind it shows up here.
TEST(ChassisTyres, CorneringStiffnessIsFourteenFrontAnd18Point9AsComputedRear) {
    ChassisRig rig;
    rig.ground_under_all(420);
    // The frames and grips below are read from the contacts and loads that this step leaves in the
    // call, so it has to run first.
    rig.wheel_step();
    const chassis::TyreFrame front = chassis::tyre_frame(rig.call, 0);
    const chassis::TyreFrame rear = chassis::tyre_frame(rig.call, 2);
    EXPECT_EQ(chassis::tyre_grip(rig.call, 0, front, 0.25, 0.25).C, 14.0);
    const double C = chassis::tyre_grip(rig.call, 2, rear, 0.25, 0.25).C;
    EXPECT_EQ(C, 18.900000000000002);
    EXPECT_NE(C, 18.9);
}

// With no forward speed the angle is taken against 0.5 m/s. A sideways speed of 1 m/s then gives
// atan2(1, 0.5), about 1.107 rad or 63 degrees, instead of the full 90.
TEST(ChassisTyres, AWheelAtStandstillTakesHalfAMetrePerSecondInTheSlipAngle) {
    ChassisRig rig;
    rig.car.chassisVelocity = Vec3{1, 0, 0};  // sideways only
    rig.ground_under_all(420);
    rig.wheel_step();
    const chassis::TyreFrame fr = chassis::tyre_frame(rig.call, 2);
    ASSERT_TRUE(fr.ok);
    EXPECT_EQ(fr.vL, 0);
    const double alpha = chassis::tyre_grip(rig.call, 2, fr, 0.25, 0.25).alpha;
    EXPECT_EQ(alpha, det_atan2(fr.vT, 0.5));
    EXPECT_TRUE(std::isfinite(alpha));
}

// A car rolling at 10 m/s on all four wheels with a brake request of a m/s^2.
struct Braking {
    ChassisRig rig;
    // The speed, handbrake and request are set before wheel_step, because the step works out the
    // tyre forces from them. A request of 0 leaves brakeFlag false, so the car coasts.
    explicit Braking(const PhysConfig& phys, double a, bool handbrake = false) : rig(phys) {
        rig.car.chassisVelocity = Vec3{0, 0, 10};
        rig.car.handbrake = handbrake ? 1 : 0;
        rig.call.w = 10;
        rig.call.a = a;
        rig.call.brakeFlag = a < 0;
        rig.ground_under_all(420);
        rig.wheel_step();
    }
    // Works out a wheel's grip again from the finished step, so that a test can compare the
    // applied force with its limit. The last two arguments are the wheel's load as a share of the
    // car's weight and of the summed wheel loads.
    chassis::WheelGrip grip(int i) const {
        const Call& c = rig.call;
        const double W = c.desc.gravity * c.desc.mass;
        return chassis::tyre_grip(c, i, chassis::tyre_frame(c, i), c.step[std::size_t(i)].Fs / W,
                                  c.step[std::size_t(i)].Fs / c.loadSum);
    }
};

TEST(ChassisTyres, WithoutAbsHardBrakingLocksTheWheelAtEightTenthsOfItsGrip) {
    PhysConfig phys;
    phys.abs = 0;
    // A request of 60 m/s^2 is about six times 9.81, far more than the tyres can give, so the
    // limit decides the force and not the request.
    Braking b(phys, -60);
    const chassis::WheelGrip g = b.grip(0);
    EXPECT_TRUE(b.rig.call.sliding);
    // Locked: the force opposes the sliding velocity with 0.8 Fmax.
    EXPECT_NEAR(b.rig.call.step[0].Fx, -0.8 * g.Fmax, 1e-9 * g.Fmax);
}

TEST(ChassisTyres, WithAbsBrakingIsHeldAt95PercentOfTheLongitudinalGrip) {
    PhysConfig phys;
    phys.abs = 1;
    phys.tc = false;
    // The same request as in the lock-up test, so the difference in outcome comes from the
    // anti-lock setting. With an Flong of 8 the force would be -7.6.
    Braking b(phys, -60);
    const chassis::WheelGrip g = b.grip(0);
    EXPECT_FALSE(b.rig.call.sliding) << "never locks";
    EXPECT_DOUBLE_EQ(b.rig.call.step[0].Fx, -0.95 * g.Flong);
}

TEST(ChassisTyres, TheHandbrakeCutsRearGripTo35PercentAndBrakesWithAtLeastThatMuch) {
    PhysConfig phys;
    // The two cars differ in nothing but the handbrake, and neither has a drive or brake request.
    Braking on(phys, 0, true), off(phys, 0, false);
    const chassis::WheelGrip gOn = on.grip(2), gOff = off.grip(2);
    EXPECT_DOUBLE_EQ(gOn.mu, gOff.mu * 0.35);
    // Fmax is taken with the handbrake on, so it belongs to the grip that is already cut to 0.35,
    // and the pull is 0.35 of that.
    EXPECT_DOUBLE_EQ(on.rig.call.step[2].Fx, gOn.Fmax * -0.35) << "coasting: the handbrake's own pull";
    EXPECT_EQ(on.grip(0).mu, off.grip(0).mu) << "front wheels keep their grip";
}

TEST(ChassisTyres, LsdSplitsTheDriveByStaticWeightsOrByCurrentLoads) {
    for (const double lsd : {0.0, 100.0}) {
        PhysConfig phys;
        phys.lsd = lsd;
        // Traction control is off so that it can't trim the drive forces whose split is measured.
        phys.tc = false;
        ChassisRig rig(phys);
        rig.car.chassisVelocity = Vec3{0, 0, 5};
        rig.call.a = 2;
        rig.call.driveFlag = true;
        rig.call.driven = 2;  // the rear wheels
        // The rear wheels stand on ground of different height to load them unevenly. At equal
        // loads both ways of splitting would give the same halves.
        rig.ground_under(2, 470);
        rig.ground_under(3, 400);
        rig.ground_under(0, 420);
        rig.ground_under(1, 420);
        rig.wheel_step();
        const double f2 = rig.call.step[2].Fx, f3 = rig.call.step[3].Fx;
        if (lsd == 0) {
            EXPECT_DOUBLE_EQ(f2, f3) << "equal static shares";
            // The request of 2 m/s^2 is shared by two wheels, 1.0 each. The forces are per unit of
            // mass, so their sum equals the request.
            EXPECT_DOUBLE_EQ(f2, 1.0);
        } else {
            EXPECT_GT(f2, f3) << "the more loaded wheel drives more";
            EXPECT_DOUBLE_EQ(f2 + f3, 2.0);
        }
        EXPECT_EQ(rig.call.step[0].Fx, 0) << "front wheels are not driven";
    }
}

TEST(ChassisTyres, GroundWithoutGripGivesNoForceAndNoSlip) {
    ChassisRig rig;
    rig.car.chassisVelocity = Vec3{2, 0, 5};
    world_step_test::block_put(*rig.world, sim_block::kSurfaceGrip[2], 0);
    // The 7 is a marker: wheel 1 has no ground under it, and the value must come through the step
    // untouched.
    rig.world->wheelSlip[1] = 7;
    rig.ground_under(0, 420, Vec3{0, 1, 0}, 2);
    rig.wheel_step();
    EXPECT_EQ(rig.call.step[0].Fx, 0);
    EXPECT_EQ(rig.call.step[0].Fy, 0);
    EXPECT_EQ(rig.world->wheelSlip[0], 0);
    EXPECT_EQ(rig.world->wheelSlip[1], 7) << "a wheel without a tyre force keeps its older value";
}

}  // namespace
