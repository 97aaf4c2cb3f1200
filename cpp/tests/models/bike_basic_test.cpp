// The basic bike model: torque lookup, automatic gearbox, ground following,
// flight and landing, walls and rolling back.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "models/bike_fixture.hpp"

namespace {

using namespace rivlox;
using namespace bike_test;

TEST(BikeTorque, CurveIsInterpolatedAndTheThrottleBlendsInEngineBraking) {
    const BikeModel m = bike();
    const double idle = m.params.engineIdle;
    EXPECT_EQ(m.engine_torque(idle, 0), -(idle * 0.0022 + 4));
    EXPECT_EQ(m.engine_torque(500, 1), 500 * 55.0 / 1000);  // linear from zero below the first point
    EXPECT_EQ(m.engine_torque(-10, 1), 0.0);
    EXPECT_EQ(m.engine_torque(5500, 1), (5500 - 4000.0) / (7000 - 4000.0) * (100 - 85.0) + 85);
    EXPECT_EQ(m.engine_torque(7000, 1), 100.0);
    EXPECT_EQ(m.engine_torque(12000, 1), 80.0);
    // Above the rev limit the throttle is cut.
    EXPECT_EQ(m.engine_torque(12500, 1), -(12500 * 0.0022 + 4));
    EXPECT_EQ(m.engine_torque(4000, 0.5), 85 * 0.5 - (4000 * 0.0022 + 4) * 0.5);
}

TEST(BikeTorque, GearRatiosAndNeutral) {
    const BikeModel m = bike();
    EXPECT_EQ(m.ratio(0), 0.0);
    EXPECT_EQ(m.ratio(1), 2.6 * 6.5);
    EXPECT_EQ(m.ratio(6), 1.13 * 6.5);
    EXPECT_EQ(m.ratio(7), 0.0);
    EXPECT_EQ(m.ratio(-1), 0.0);
}

TEST(BikeGearbox, ShiftsAtTheRedlineAndBackAndWaitsForAShift) {
    BikeModel m = bike();
    const double red = m.params.engineRedline;
    m.gear = 2;
    m.auto_shift(red * 0.97);
    EXPECT_EQ(m.gear, 2) << "strictly above 97 %";
    m.auto_shift(red * 0.98);
    EXPECT_EQ(m.gear, 3);
    EXPECT_EQ(m.shiftTimer, 0.08);
    m.auto_shift(100);
    EXPECT_EQ(m.gear, 3) << "a running shift blocks the next";
    m.shiftTimer = 0;
    m.auto_shift(red * 0.44);
    EXPECT_EQ(m.gear, 2);
    m.gear = 6;
    m.shiftTimer = 0;
    m.auto_shift(red);
    EXPECT_EQ(m.gear, 6) << "no gear above the top";
    m.gear = 1;
    m.auto_shift(0);
    EXPECT_EQ(m.gear, 1) << "no change down from first";
    EXPECT_EQ(m.shiftTimer, 0.0);
}

TEST(BikeBasic, AtRestInFirstTheEngineIdlesAndNothingDrives) {
    BikeModel m = bike();
    auto g = std::make_shared<Ground>();
    install(m, g);
    m.dynamics_basic(BikeInput{}, 0.001);
    EXPECT_EQ(m.engineSpeed * 9.549296585513721, m.params.engineIdle);
    EXPECT_EQ(m.speed, 0.0);
    EXPECT_EQ(m.airborne, 0);
    EXPECT_EQ(m.ref.y, 0.0);
}

// A bike at the end of a flight straight down onto flat ground at 0, without
// gravity so that the landing speed is exactly the one set.
BikeModel falling(double vSpeed, double pitch) {
    BikeModel m = bike(1, 0.0);
    m.airborne = 1;
    m.ref.y = 0.001;
    m.vSpeed = vSpeed;
    m.pitch = pitch;
    return m;
}

TEST(BikeBasic, LandingCrashesOnlyAboveTheLimits) {
    struct Case {
        double vSpeed, pitch;
        std::int32_t crashKind;
    };
    const Case cases[] = {
        {-15.6, 0.0, 0},   // exactly the limit does not crash
        {-15.61, 0.0, 6},  // too hard
        {-2.0, 0.9, 0},    // exactly the pitch limit
        {-2.0, 0.95, 7},   // nose down
        {-16.0, 1.0, 6},   // hard comes first
    };
    for (const Case& c : cases) {
        BikeModel m = falling(c.vSpeed, c.pitch);
        auto g = std::make_shared<Ground>();
        install(m, g);
        m.dynamics_basic(BikeInput{}, 0.001);
        EXPECT_EQ(m.airborne, 0) << c.vSpeed;
        EXPECT_EQ(m.crashKind, c.crashKind) << c.vSpeed << " " << c.pitch;
        EXPECT_EQ(m.crashed, c.crashKind != 0 ? 1 : 0);
        EXPECT_EQ(m.ref.y, 0.0);
    }
}

TEST(BikeBasic, GroundSteeperThanTheLimitIsNotGround) {
    for (const double ny : {0.19, 0.2}) {
        BikeModel m = bike();
        auto g = std::make_shared<Ground>();
        g->tilted = true;
        g->normal = Vec3{std::sqrt(1 - ny * ny), ny, 0.0};
        install(m, g);
        m.dynamics_basic(BikeInput{}, 0.001);
        EXPECT_EQ(m.airborne, ny < 0.2 ? 1 : 0) << ny;
    }
}

TEST(BikeJump, BothModelsFlyOffALedgeAndLandOnTheirWheels) {
    for (const std::int32_t mode : {1, 2}) {
        BikeModel m = bike(mode, mode == 2 ? 9.81 : 6.86);
        auto g = std::make_shared<Ground>();
        g->dropAt = 10;
        g->drop = 1.0;
        install(m, g);
        m.set_heading_pose(Vec3{}, 0.0, 12.0);
        BikeInput in = throttle(0.4);
        bool flew = false;
        for (int frame = 0; frame < 60; ++frame) {
            m.step(in, 0.05);
            flew = flew || m.airMask == 3;
        }
        EXPECT_TRUE(flew) << mode;
        EXPECT_EQ(m.crashed, 0) << mode << " kind " << m.crashKind;
        EXPECT_EQ(m.airMask, 0) << mode;
        EXPECT_GT(m.pos.z, 30.0) << mode;
        EXPECT_NEAR(m.pos.y, m.derived.massCentre.y - 1.0, 0.1) << mode;
    }
}

TEST(BikeBasic, WithoutACallbackTheBikeFalls) {
    BikeModel m = bike();
    for (int i = 0; i < 100; ++i) m.dynamics_basic(BikeInput{}, 0.001);
    EXPECT_EQ(m.airborne, 1);
    EXPECT_EQ(m.airMask, 3);
    EXPECT_LT(m.vSpeed, -0.6);
}

TEST(BikeBasic, RollsBackDownASlopeAtMostThreeMetresPerSecond) {
    BikeModel m = bike();
    auto g = std::make_shared<Ground>();
    g->slope = 0.3;
    install(m, g);
    double slowest = 0;
    for (int i = 0; i < 20000; ++i) {
        m.dynamics_basic(BikeInput{}, 0.001);
        slowest = std::min(slowest, m.speed);
    }
    EXPECT_EQ(slowest, -3.0);
    EXPECT_EQ(m.airborne, 0);
    EXPECT_LT(m.ref.z, -10.0);
    // On the slope the pitch follows the ground.
    EXPECT_NEAR(m.pitch, std::atan(0.3), 1e-12);
}

TEST(BikeBasic, AWallStopsTheBikeAndAFastHitCrashes) {
    for (const double speed : {5.0, 14.0}) {
        BikeModel m = bike();
        m.speed = speed;
        auto g = std::make_shared<Ground>();
        // A wall across the road 0.5 m ahead of the front wheel, facing back.
        g->wall = true;
        g->wallPoint = Vec3{0.0, 0.0, 1.2};
        g->wallNormal = Vec3{0.0, 0.0, -1.0};
        install(m, g);
        for (int i = 0; i < 1000; ++i) m.dynamics_basic(BikeInput{}, 0.001);
        EXPECT_LT(m.ref.z, 1.2) << speed;
        EXPECT_GT(m.impactPeak, 0.0) << speed;
        EXPECT_EQ(m.crashKind, speed > 12 ? 5 : 0) << speed;
    }
}

TEST(BikeBasic, WallPenetrationAtTheWindowEdgesIsIgnored) {
    // The front wall probe stands at z = 0.7; these walls put it exactly on
    // the plane (pen 0) or exactly 1 m behind it (pen -1), and the second
    // probe, at z = 0, outside the window.
    struct Case {
        double at, nz;
    };
    for (const Case c : {Case{0.7, -1.0}, Case{1.7, 1.0}}) {
        BikeModel m = bike();
        auto g = std::make_shared<Ground>();
        g->wall = true;
        g->wallPoint = Vec3{0.0, 0.0, c.at};
        g->wallNormal = Vec3{0.0, 0.0, c.nz};
        install(m, g);
        m.dynamics_basic(BikeInput{}, 0.001);
        EXPECT_EQ(m.ref.z, 0.0) << c.at;
        EXPECT_EQ(m.impactPeak, 0.0) << c.at;
    }
}

}  // namespace
