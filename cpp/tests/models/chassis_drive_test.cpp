// The chassis drive mode: the drivetrain block's start, its resets and the
// wheels that enter the solve without load.
#include <gtest/gtest.h>

#include "models/chassis_rig.hpp"

namespace {

using namespace chassis_test;

// Switches on the simulated drivetrain, whose state lives in a block of numbers on the car. The
// tests call setup_drive_mode to see when that block is started afresh, when it is kept and which
// values it starts with. The last test goes on through the wheel step into the drive solve, an
// order it needs because the wheel step decides which wheels are active.
PhysConfig sim_config() {
    PhysConfig phys;
    phys.sim = true;
    return phys;
}

TEST(ChassisDrive, AWheelStateSizeAbove48IsHeldToTheBlock) {
    PhysConfig phys;
    phys.sim = true;
    phys.simP.N = 60;
    ChassisRig rig(phys);
    // The old contents of 5 must not survive the reset; the check of slot 47, the last one, shows
    // that clearing reaches the end of the held size.
    rig.car.wheelEngine.fill(5);
    rig.call.w = 3;
    chassis::setup_drive_mode(rig.call);
    EXPECT_EQ(rig.car.wheelStateSize, 48);
    EXPECT_EQ(rig.car.wheelSpinState, 2);
    EXPECT_DOUBLE_EQ(rig.car.wheelEngine[kWheelSpin], 3 / phys.simP.RW) << "wheels roll at the body's speed";
    EXPECT_EQ(rig.car.wheelEngine[kAbsFactor], 1.0);
    EXPECT_EQ(rig.car.wheelEngine[47], 0);
}

TEST(ChassisDrive, TheFirstCallRollsTheWheelsAndStartsTheEngineNoSlowerThanIdle) {
    struct Case {
        const char* what;
        double w;  // forward speed, m/s
        double gear;
        double clutch;
    };
    for (const Case c :
         {Case{"moving in gear", 10, 1, 1.0}, Case{"below 2 m/s", 1.5, 1, 0.0}, Case{"in neutral", 10, 0, 0.0}}) {
        ChassisRig rig(sim_config());
        rig.car.car_current_gear = c.gear;
        rig.call.w = c.w;
        rig.call.tf2 = 1;
        chassis::setup_drive_mode(rig.call);
        const DriveSetup& d = rig.call.drive;
        const double RW = rig.world->phys.simP.RW;
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(rig.car.wheelEngine[std::size_t(kWheelSpin + i)], c.w / RW) << c.what;
        // The spin is stored in radians per second and converted to rpm here. The small margin
        // absorbs the rounding of that conversion.
        EXPECT_GE(rig.car.wheelEngine[kEngineSpin] * kRpmPerRadPerSecond, d.idleRpm * (1 - 1e-12)) << c.what;
        // The clutch starts engaged only in the row that is both in gear and above 2 m/s; failing
        // either condition leaves it open.
        EXPECT_EQ(rig.car.wheelEngine[kClutchEngage], c.clutch) << c.what;
    }
}

TEST(ChassisDrive, ChangingTheStateSizeResetsTheBlockOnce) {
    PhysConfig phys = sim_config();
    ChassisRig rig(phys);
    rig.call.w = 4;
    chassis::setup_drive_mode(rig.call);
    // The value 99 is a marker that the roll-in speed would not produce, so its survival or loss
    // tells whether the block was reset.
    rig.car.wheelEngine[kWheelSpin] = 99;
    chassis::setup_drive_mode(rig.call);
    EXPECT_EQ(rig.car.wheelEngine[kWheelSpin], 99) << "a current block is kept";
    rig.world->phys.simP.N = 30;
    chassis::setup_drive_mode(rig.call);
    EXPECT_NE(rig.car.wheelEngine[kWheelSpin], 99) << "a new size resets it";
    EXPECT_EQ(rig.car.wheelStateSize, 30);
    rig.car.wheelEngine[kWheelSpin] = 99;
    chassis::setup_drive_mode(rig.call);
    EXPECT_EQ(rig.car.wheelEngine[kWheelSpin], 99) << "once";
}

TEST(ChassisDrive, AFrozenStartParksTheWheelsWithTheEngineAtIdle) {
    ChassisRig rig(sim_config());
    rig.call.floatWorld = false;
    rig.call.w = 8;
    chassis::setup_drive_mode(rig.call);
    EXPECT_EQ(rig.car.wheelEngine[kWheelSpin + 2], 0);
    EXPECT_EQ(rig.car.wheelEngine[kClutchEngage], 0);
    // Multiplying by pi / 30 turns rpm into radians per second. A frozen start ignores the body's
    // 8 m/s, so the engine gets exactly the idle speed.
    EXPECT_EQ(rig.car.wheelEngine[kEngineSpin], rig.call.drive.idleRpm * 3.141592653589793 / 30);
}

TEST(ChassisDrive, WheelsOnTheGroundDriveThroughTheSolveAndLoadlessOnesEnterItAtRest) {
    ChassisRig rig(sim_config());
    rig.car.car_current_gear = 1;
    rig.car.chassisVelocity = Vec3{0, 0, 5};
    rig.call.w = 5;
    rig.call.driveMode = true;
    chassis::setup_drive_mode(rig.call);
    // Only three wheels get ground, so one solve contains both loaded wheels and an unloaded one.
    rig.ground_under(0, 420);
    rig.ground_under(1, 420);
    rig.ground_under(2, 420);  // wheel 3 stays in the air
    rig.wheel_step();
    EXPECT_TRUE(rig.call.driveWheels[0].active);
    EXPECT_FALSE(rig.call.driveWheels[3].active);
    chassis::solve_drive_step(rig.call);
    const chassis::DriveWheel& air = rig.call.driveWheels[3];
    EXPECT_EQ(air.kappa, 0);
    EXPECT_EQ(air.V, 1);
    EXPECT_EQ(air.Fx, 0);
    EXPECT_EQ(rig.call.step[3].Fx, 0);
    // A finite total shows that the wheel without load brings no NaN or infinity into the sum of
    // forces.
    EXPECT_TRUE(std::isfinite(rig.call.force.z));
}

}  // namespace
