// The full bike model: the tyre curve and grip, the suspension window, ABS,
// and the rigid bike on flat ground (stands, rides, leans into a turn and
// back, brakes).
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "models/bike_fixture.hpp"

namespace {

using namespace rivlox;
using namespace bike_test;

// Checks the full bike model from its parts up to whole rides. Tyre force and surface grip are
// called as free functions; the wheel, suspension and ABS cases make a single 1 ms call of
// dynamics_full and read contact, deflection and telemetry straight after it. The standing and
// riding cases go through step in 0.05 s frames instead. Ride keeps a model and its Ground
// together, so a test can feed it a chain of inputs, with every phase starting from the state the
// last one left.
TEST(BikeTyre, ZeroSlipGivesNoForceAndSurfacesScaleGrip) {
    double Fx = 1, Fy = 1;
    bike_tyre_curve(2000, 1.15, 0, 0, 0.3, Fx, Fy);
    EXPECT_EQ(Fx, 0.0);
    EXPECT_EQ(Fy, 0.0);
    bike_tyre_curve(2000, 1.15, 0.1, 0, 0.3, Fx, Fy);
    EXPECT_GT(Fx, 0.0);
    EXPECT_EQ(Fy, 0.0);
    bike_tyre_curve(2000, 1.15, 0, 0.1, 0.3, Fx, Fy);
    EXPECT_LT(Fy, 0.0) << "the lateral force opposes the slip angle";
    struct Case {
        std::int32_t surface;
        double grip;
    };
    // Surface numbers without a grip of their own get 1.0, including 6 and -1, which lie just
    // outside the range 0 to 5.
    for (const Case c : {Case{2, 0.75}, Case{3, 0.3}, Case{4, 0.6}, Case{5, 0.4}, Case{0, 1.0}, Case{1, 1.0},
                         Case{6, 1.0}, Case{-1, 1.0}})
        EXPECT_EQ(bike_surface_grip(c.surface), c.grip) << c.surface;
}

TEST(BikeFull, WithoutACallbackBothWheelsAreInTheAir) {
    BikeModel m = bike(2, 9.81);
    m.dynamics_full(BikeInput{}, 0.001);
    EXPECT_EQ(m.airMask, 3);
    EXPECT_EQ(m.deflection[0], -1.0);
    EXPECT_FALSE(m.contact[1]);
    EXPECT_LT(m.vel.y, 0.0);
}

TEST(BikeFull, ADeflectionBeyondTheWindowReportsContactWithoutForce) {
    BikeModel m = bike(2, 9.81);
    auto g = std::make_shared<Ground>();
    g->height = 0.5;  // far above the axles' lowest points
    install(m, g);
    m.dynamics_full(BikeInput{}, 0.001);
    // At this depth contact is still reported while the force entries read zero, so contact alone
    // does not mean that the wheel carries load.
    EXPECT_TRUE(m.contact[0]);
    EXPECT_GE(m.deflection[0], 1.5 * m.params.front.R);
    EXPECT_EQ(m.telemetry[12], 0.0) << "no contact force";
    EXPECT_EQ(m.telemetry[13], 0.0);
}

TEST(BikeFull, StandsOnFlatGroundAtRest) {
    BikeModel m = bike(2, 9.81);
    auto g = std::make_shared<Ground>();
    install(m, g);
    for (int i = 0; i < 40; ++i) m.step(BikeInput{}, 0.05);
    EXPECT_EQ(m.crashed, 0) << m.crashKind;
    EXPECT_EQ(m.airMask, 0);
    EXPECT_NEAR(m.pos.y, m.derived.massCentre.y, 0.05);
    EXPECT_LT(std::fabs(m.vel.y), 0.05);
    // At rest the two wheel loads add up to the weight, 270 x 9.81 = 2648.7 N. The margin of 30 N,
    // about 1 %, allows for what is left of the settling after 40 x 0.05 = 2 s.
    EXPECT_NEAR(m.telemetry[13] + m.telemetry[25], 270 * 9.81, 30) << "the wheels carry the weight";
}

TEST(BikeFull, LockedWheelReleasesItsBrakeForFortyMilliseconds) {
    for (const bool abs : {true, false}) {
        BikeModel m = bike(2, 9.81);
        m.options.abs = abs;
        auto g = std::make_shared<Ground>();
        install(m, g);
        m.set_heading_pose(Vec3{}, 0.0, 10.0);
        // Placement at 10 m/s also sets the wheel spin, so the lock has to come after it.
        m.spin[0] = 0;  // locked
        BikeInput in;
        in.frontBrake = 1;
        m.dynamics_full(in, 0.001);
        if (abs) {
            // The exact 0.04 shows that the sub-step which starts the timer takes nothing off it.
            EXPECT_EQ(m.absTimer[0], 0.04);
            EXPECT_EQ(m.telemetry[22], 1.0);
        } else {
            EXPECT_EQ(m.absTimer[0], 0.0);
        }
    }
}

// The full model ridden on flat ground with the standard assists.
struct Ride {
    BikeModel m = bike(2, 9.81);
    std::shared_ptr<Ground> g = std::make_shared<Ground>();
    Ride() {
        install(m, g);
        m.options.steerAssist = true;
        m.options.autoShift = true;
        m.options.autoClutch = true;
    }
    // Projects the world velocity on the body's z axis. The result is signed, negative when
    // rolling backwards, which is why the stop test takes its absolute value.
    double forward() const {
        const Vec3 Z = quat_rotate(m.orient, Vec3{0.0, 0.0, 1.0});
        return (m.vel.x * Z.x + m.vel.y * Z.y) + m.vel.z * Z.z;
    }
    void run(const BikeInput& in, int frames) {
        for (int i = 0; i < frames; ++i) {
            m.step(in, 0.05);
            // A failed ASSERT returns from run only; the calling test goes on to its next
            // statement.
            ASSERT_TRUE(std::isfinite(m.pos.x) && std::isfinite(m.pos.y) && std::isfinite(m.pos.z));
        }
    }
};

TEST(BikeFull, AcceleratesShiftsLeansIntoATurnAndComesBackUpright) {
    Ride r;
    r.run(throttle(1), 120);  // 6 s
    EXPECT_EQ(r.m.crashed, 0) << r.m.crashKind;
    EXPECT_GT(r.forward(), 15.0);
    EXPECT_GE(r.m.gear, 2);
    EXPECT_LT(std::fabs(r.m.tilt_angle()), 0.1);

    BikeInput turn = throttle(0.3);
    turn.steer = 1;
    r.run(turn, 40);
    EXPECT_EQ(r.m.crashed, 0) << r.m.crashKind;
    const double lean = r.m.tilt_angle();
    EXPECT_GT(std::fabs(lean), 0.3) << "leans into the turn";

    // Steer is back at zero here, and the model has 60 x 0.05 = 3 s to bring the lean from above
    // 0.3 rad to below 0.1.
    r.run(throttle(0.3), 60);
    EXPECT_EQ(r.m.crashed, 0) << r.m.crashKind;
    EXPECT_LT(std::fabs(r.m.tilt_angle()), 0.1) << "upright again";
}

TEST(BikeFull, BrakesWithEitherWheelToAStop) {
    for (const bool front : {true, false}) {
        Ride r;
        r.run(throttle(1), 60);
        const double v0 = r.forward();
        // The braking checks need real speed to lose, so a bike that never got going ends the test
        // here.
        ASSERT_GT(v0, 10.0);
        BikeInput brake;
        (front ? brake.frontBrake : brake.rearBrake) = 1;
        r.run(brake, 20);
        EXPECT_LT(r.forward(), v0 - 2.0) << front;
        r.run(brake, 200);
        EXPECT_LT(std::fabs(r.forward()), 0.5) << front;
        EXPECT_EQ(r.m.crashed, 0) << r.m.crashKind;
    }
}

}  // namespace
