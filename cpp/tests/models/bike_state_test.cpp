// The bike model's life: quantised controls, the 1 ms sub-steps, manual
// shifts, placement, the saved state and the pose record.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "models/bike_fixture.hpp"

namespace {

using namespace rivlox;
using namespace bike_test;

// Covers what surrounds the dynamics of a bike: rounding of controls, cutting a frame slice into
// sub-steps, manual shifts and timers in step, placement, and the vectors that carry state and
// pose out of the model. The step tests count probe calls or use very short slices to see a single
// sub-step's effect. The saved-state tests compare two models, one restored from the other's
// vector, and then step both to show that nothing that matters was left out. The pose tests check
// positions and axes against a placement worked out by hand.
TEST(BikeStep, ControlsAreQuantisedToSteps127) {
    struct Case {
        double x, lo, q;
    };
    // The input is clamped to lo..1 first, then scaled by 127 and rounded: -0.003 x 127 = -0.381
    // gives 0, but -0.004 x 127 = -0.508 gives -1. With lo = 0, -0.5 ends at 0.
    const Case cases[] = {
        {0.5, 0, 64.0 / 127},  // 63.5 rounds up
        {-0.003, -1, 0.0},    {-0.004, -1, -1.0 / 127}, {2, 0, 1.0}, {-3, -1, -1.0}, {-0.5, 0, 0.0}, {1, -1, 1.0},
    };
    for (const Case& c : cases) EXPECT_EQ(quantize_unit_127(c.x, c.lo), c.q) << c.x;
}

TEST(BikeStep, FrameSlicesRunInSubStepsOfAtMostOneMillisecond) {
    // The basic model asks the ground twice and the walls twice per sub-step.
    struct Case {
        double dt;
        int subSteps;
    };
    // The count is rounded up: 0.0025 s needs 3 sub-steps, so 4 x 3 = 12 probe calls, and 0.0001 s
    // still gets one.
    for (const Case c : {Case{0.05, 50}, Case{0.0025, 3}, Case{0.0001, 1}, Case{0.001, 1}}) {
        BikeModel m = bike();
        auto g = std::make_shared<Ground>();
        install(m, g);
        m.step(BikeInput{}, c.dt);
        EXPECT_EQ(g->calls, 4 * c.subSteps) << c.dt;
        EXPECT_EQ(m.runTime, c.dt);
    }
}

TEST(BikeStep, ManualShiftsStayInsideTheGearList) {
    BikeModel m = bike();
    m.options.autoShift = false;
    BikeInput down;
    down.shift = -1;
    m.gear = 0;
    m.step(down, 0.0001);
    EXPECT_EQ(m.gear, 0);
    EXPECT_GT(m.shiftTimer, 0.0) << "a request sets the timer even when the gear stays";
    BikeInput up;
    up.shift = 1;
    m.gear = 6;
    m.shiftTimer = 0;
    m.step(up, 0.0001);
    EXPECT_EQ(m.gear, 6);
    // The timer is left running on purpose, unlike before the previous step; that is what the next
    // check relies on.
    m.gear = 2;
    m.step(up, 0.0001);
    EXPECT_EQ(m.gear, 3) << "a running shift does not block a manual one";
    m.crashed = 1;
    m.step(up, 0.0001);
    EXPECT_EQ(m.gear, 3) << "no shifting after a crash";
}

TEST(BikeStep, CrashTimeCountsFromTheCrash) {
    BikeModel m = bike();
    m.step(BikeInput{}, 0.05);
    EXPECT_EQ(m.crashTime, 0.0);
    m.crashed = 1;
    m.step(BikeInput{}, 0.05);
    // The crash was set before the step, so the whole slice counts as crash time.
    EXPECT_EQ(m.crashTime, 0.05);
    EXPECT_EQ(m.runTime, 0.1);
}

TEST(BikePlacement, UprightOnTheGroundPointInTheGearOfItsSpeed) {
    BikeModel m = bike();
    const Vec3 G{10.0, 2.0, -5.0};
    m.set_heading_pose(G, 0.0, 30.0);
    EXPECT_EQ(m.pos.x, 10.0 + m.derived.massCentre.x);
    EXPECT_EQ(m.pos.y, 2.0 + m.derived.massCentre.y);
    EXPECT_EQ(m.vel.z, 30.0);
    EXPECT_EQ(m.spin[1], 30.0 / 0.315);
    EXPECT_EQ(m.clutchEngage, 1.0);
    // In first the engine would turn at 30 / 0.315 x 16.9 = 1610 rad/s, about 15370 rpm, so
    // placement has to pick a higher gear.
    EXPECT_GT(m.gear, 1) << "30 m/s is beyond first gear's 70 % of the redline";
    EXPECT_EQ(m.engineSpeed, m.spin[1] * m.ratio(m.gear));
    m.set_heading_pose(G, 0.0, 0.0);
    EXPECT_EQ(m.gear, 1);
    // Engine speed is kept in rad/s and the idle parameter in rpm; 9.5493 is 60 / (2 pi).
    EXPECT_EQ(m.engineSpeed, m.params.engineIdle / 9.549296585513721);
    EXPECT_EQ(m.clutchEngage, 0.0);
}

TEST(BikePlacement, PlaceAtTakesTheHeadingAndPitchOfTheOrientation) {
    BikeModel m = bike();
    // A quarter turn about y: forward is +x.
    const double h = std::sqrt(0.5);
    // The quaternion has its scalar part first: h is both cos 45 and sin 45 degrees, which makes a
    // turn of 90 degrees about y.
    m.place_at(Vec3{1.0, 0.0, 1.0}, Quat{h, 0.0, h, 0.0}, 5.0);
    EXPECT_NEAR(m.heading, std::atan2(1.0, 0.0), 1e-15);
    EXPECT_NEAR(m.vel.x, 5.0, 1e-12);
    EXPECT_NEAR(m.vel.z, 0.0, 1e-12);
    EXPECT_NEAR(m.pitch, 0.0, 1e-15);
    // ref holds the ground point given to the placement, whereas pos is the mass centre above it.
    EXPECT_EQ(m.ref.x, 1.0);
}

// A model that has run both models' paths for a while.
BikeModel driven(std::int32_t mode) {
    BikeModel m = bike(mode, mode == 2 ? 9.81 : 6.86);
    auto g = std::make_shared<Ground>();
    // The probe shares ownership of the ground, so the returned model can still use it after g
    // goes out of scope.
    install(m, g);
    BikeInput in = throttle(1);
    in.steer = 0.3;
    for (int i = 0; i < 40; ++i) m.step(in, 0.05);
    return m;
}

TEST(BikeSavedState, RoundTripReproducesTheModelAndItsFuture) {
    for (const std::int32_t mode : {1, 2}) {
        BikeModel a = driven(mode);
        std::vector<double> v;
        ASSERT_EQ(a.get_state(v), 58);
        BikeModel b = bike(mode, a.options.gravity);
        // The callback is not part of the saved vector. Without this line b would find no ground
        // and its next step would differ from a's.
        b.probe = a.probe;
        b.set_state(v.data(), int(v.size()));
        std::vector<double> w;
        b.get_state(w);
        EXPECT_EQ(v, w) << mode;
        // Both go on bit for bit.
        a.step(throttle(1), 0.05);
        b.step(throttle(1), 0.05);
        a.get_state(v);
        b.get_state(w);
        EXPECT_EQ(v, w) << mode;
    }
}

TEST(BikeSavedState, ShortVectorsLeaveZerosBehind) {
    BikeModel a = driven(1);
    std::vector<double> v;
    a.get_state(v);
    BikeModel b = driven(1);
    // Ten values end just after the first quaternion component. b has been driven too, so the
    // zeros below show that the rest is cleared and not left as it was.
    b.set_state(v.data(), 10);
    EXPECT_EQ(b.pos.x, a.pos.x);
    EXPECT_EQ(b.angVel.z, a.angVel.z);
    EXPECT_EQ(b.orient[0], a.orient[0]);
    EXPECT_EQ(b.orient[1], 0.0);
    EXPECT_EQ(b.orient[3], 0.0);
    EXPECT_EQ(b.gear, 0);
    EXPECT_EQ(b.speed, 0.0);
    EXPECT_EQ(b.ref.z, 0.0);
    EXPECT_FALSE(b.contact[1]);
    b.set_state(nullptr, 0);
    EXPECT_EQ(b.pos.x, 0.0);
}

TEST(BikePose, StandingBikeWheelsSitOnTheirAxles) {
    BikeModel m = bike();
    m.set_heading_pose(Vec3{3.0, 1.0, 4.0}, 0.0, 0.0);
    BikePose p;
    m.pose(p);
    EXPECT_EQ(p[0], m.pos.x);
    EXPECT_EQ(p[3], 1.0);   // body x axis
    EXPECT_EQ(p[7], 1.0);   // body y axis
    EXPECT_EQ(p[11], 1.0);  // body z axis
    EXPECT_NEAR(p[18], 3.0, 1e-12);
    // The ground lies at y = 1 and the bike at z = 4, so the front axle is at 1 + 0.3 and 4 + 0.7,
    // the rear at 1 + 0.315 and 4 - 0.7.
    EXPECT_NEAR(p[19], 1.3, 1e-12);  // front axle
    EXPECT_NEAR(p[20], 4.7, 1e-12);
    EXPECT_NEAR(p[22], 1.315, 1e-12);  // rear axle
    EXPECT_NEAR(p[23], 3.3, 1e-12);
    EXPECT_NEAR(p[34], 3.0, 1e-12);  // bike frame origin
    EXPECT_NEAR(p[35], 1.0, 1e-12);
    EXPECT_EQ(p[15], 0.0);
    EXPECT_EQ(p[32], m.params.engineIdle);
    EXPECT_EQ(p[33], 1.0);
    EXPECT_EQ(p[39], 0.0);
}

TEST(BikePose, RotationsKeepTheirConventions) {
    // A quarter turn about y takes +z to +x.
    const Vec3 r = rotate_about_axis(Vec3{0.0, 0.0, 1.0}, Vec3{0.0, 1.0, 0.0}, 1.5707963267948966);
    EXPECT_NEAR(r.x, 1.0, 1e-15);
    EXPECT_NEAR(r.z, 0.0, 1e-15);
    double R[9];
    const double h = std::sqrt(0.5);
    quat_to_matrix(Quat{h, 0.0, h, 0.0}, R);
    // The matrix is stored row by row with the body axes as columns, so R[2] is the x part of body
    // z and R[6] the z part of body x.
    EXPECT_NEAR(R[2], 1.0, 1e-15);   // body z axis along world x
    EXPECT_NEAR(R[6], -1.0, 1e-15);  // body x axis along world -z
    EXPECT_NEAR(R[4], 1.0, 1e-15);
}

}  // namespace
