// The six-degree-of-freedom trailer's hitch and contact solver on a fixture
// World with hand-made ground probes: the step's guards, the wheels' springs
// and tyres, contact generation against the probes and the car's boxes, the
// hitch angle limits, the stopped race, and the planar entry's modes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <gtest/gtest.h>

#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_desc.hpp"
#include "records/world.hpp"
#include "support/world_step_fixture.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_solver.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;

constexpr double kCarY = 10000;  // the car's height, classic units

// A car at rest with an attached 300 kg trailer straight behind it; the ground
// (when laid) level with the trailer's origin, where its springs hold it.
struct SolverFixture {
    std::unique_ptr<World> w = world_step_test::zero_world();
    CarState car;

    SolverFixture() {
        w->phys.trl = 300;
        w->phys.trl6 = true;
        w->phys.grav = 9.81;
        ds_set(w->memory, ds::kFloatWorld, 1);
        car.carId = "ZUBR";
        car.hasTrailer = true;
        car.trailerLoad = OptDouble{true, 300.0};
        car.carPosition = {640000, kCarY, 640000};
        trailer_ground_probe(*w, car, kPlayerSimBlock, 0.001, false);
    }
    // The ground height under the trailer at rest: its origin, 8 units below its hitch.
    double ground_y() const { return kCarY + 2 * 64 - 512; }
    void lay_ground(double normalY = 1.0, int surface = 1) {
        const double nx = std::sqrt(1 - normalY * normalY);
        for (std::size_t j = 0; j < 2; ++j) {
            ProbeHit& p = w->tow.wheelProbes[j];
            p = ProbeHit{};
            p.hit = 1;
            p.point = Vec3{car.trailerPos.x, ground_y(), car.trailerPos.z};
            p.normal = Vec3{nx, normalY, 0};
            p.surface = surface;
        }
    }
    // n planar kinematic steps of 1 ms behind a car at `speed` m/s.
    void tow(double dt, double speed = 0.0) {
        double f = speed, l = 0, r = 0;
        trailer_hitch_solver(*w, car, f, l, r, nullptr, 0.0, dt, 1.0, 1.0, 1);
    }
};

// The solver's working record as a step sets it up before its stages: the
// trailer from the car state, the towing frame of the car at rest.
TrailerSolve prepared(SolverFixture& f, ChassisBody& tow, double dt = 0.001) {
    TrailerSolve s(*f.w, f.car, tow, dt);
    s.mass = trailer_mass_properties(f.car);
    s.body = trailer_chassis_body(f.car, s.mass);
    s.rotation = f.car.trailerRot;
    s.force = Vec3{0, -9.81 * s.mass.mass, 0};
    s.carOrigin = f.w->tow.towPosition;
    s.carRotation = f.w->tow.towRotation;
    s.Xc = quat_rotate(s.carRotation, Vec3{1, 0, 0});
    s.Yc = quat_rotate(s.carRotation, Vec3{0, 1, 0});
    s.Zc = quat_rotate(s.carRotation, Vec3{0, 0, 1});
    s.trailerHitch = body_point_to_world(Vec3{0, kTrailerHitchHeight, 0}, s.body.position, s.rotation, s.mass.centre);
    s.carHitch = s.trailerHitch;
    return s;
}

bool same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(TrailerSolver, WithoutTheProbeOrTheJointNothingChanges) {
    for (int which = 0; which < 2; ++which) {
        SolverFixture f;
        f.lay_ground();
        if (which == 0) f.w->tow.probeValid = 0;
        if (which == 1) f.car.trailerJointActive = false;
        const CarState before = f.car;
        f.w->tow.timeDone = 0.25;
        f.tow(0.01, 3.0);
        EXPECT_TRUE(same(f.car.trailerPos, before.trailerPos));
        EXPECT_TRUE(same(f.car.trailerVel, before.trailerVel));
        EXPECT_EQ(f.w->tow.timeDone, 0.25);
    }
}

TEST(TrailerSolver, AStepThatWouldLeaveTheTrailerNotFiniteIsDropped) {
    SolverFixture f;
    f.lay_ground();
    // Ground absurdly far above: the springs' force overflows.
    for (ProbeHit& p : f.w->tow.wheelProbes) p.point.y = 1e308;
    const CarState before = f.car;
    f.w->tow.wheelLoads = {1, 2};
    double fwd = 2, lat = 0, yaw = 0;
    const double accel[2] = {1, 0};
    trailer_hitch_solver(*f.w, f.car, fwd, lat, yaw, accel, 0.0, 0.001, 1300, 1.5, 0);
    EXPECT_TRUE(same(f.car.trailerPos, before.trailerPos));
    EXPECT_TRUE(same(f.car.trailerVel, before.trailerVel));
    EXPECT_EQ(f.w->tow.wheelLoads[1], 2);
    EXPECT_TRUE(std::isfinite(f.w->tow.hitchLift));
    for (const double a : f.w->tow.hitchAngles) EXPECT_TRUE(std::isfinite(a));
    // The car moves on as if nothing hung on it for that step.
    EXPECT_DOUBLE_EQ(fwd, 2 + 1 * 0.001);
    EXPECT_NEAR(f.w->tow.timeDone, 0.001, 1e-15);
}

TEST(TrailerSolver, OnLevelGroundTheTrailerRestsOnBothWheelsAndTheHitch) {
    SolverFixture f;
    f.lay_ground();
    for (int i = 0; i < 100; ++i) {
        f.tow(0.02);
        f.w->tow.probeValid = 1;  // as the next sub-step's probe would
    }
    EXPECT_TRUE(f.car.trailerWheelDown[0] && f.car.trailerWheelDown[1]);
    const double weight = 450 * 9.81;
    const double wheels = f.w->tow.wheelLoads[0] + f.w->tow.wheelLoads[1];
    EXPECT_GT(wheels, 0.8 * weight);
    EXPECT_LT(wheels, 1.05 * weight);
    EXPECT_NEAR(f.w->tow.wheelLoads[0], f.w->tow.wheelLoads[1], 1e-3 * weight);
    EXPECT_LT(std::fabs(f.car.trailerVel.y), 0.01);
    EXPECT_NEAR(f.w->tow.hitchAngles[0], 0, 1e-9);
    EXPECT_NEAR(f.w->tow.timeDone, 2.0, 1e-9);
}

TEST(TrailerSolver, AWheelStandsOnGroundAtDot03AndOnlyItsRimTouchesAt029) {
    struct Case {
        double dot;
        bool grounded;
    };
    for (const Case c : {Case{0.3, true}, Case{0.29, false}}) {
        SolverFixture f;
        f.lay_ground(c.dot);
        ChassisBody tow;
        TrailerSolve s = prepared(f, tow);
        // The plane through a point 300 units up the first wheel's spring, or
        // 100 units into its rim's edge.
        ProbeHit& A = f.w->tow.wheelProbes[0];
        const Vec3 spring =
            body_point_to_world(Vec3{-18.125 * 64, -192, -3200}, s.body.position, s.rotation, s.mass.centre);
        const Vec3 rim =
            body_point_to_world(Vec3{-18.125 * 64, 448, -3200}, s.body.position, s.rotation, s.mass.centre);
        const Vec3& n = A.normal;
        A.point = c.grounded ? Vec3{spring.x, spring.y + 300, spring.z}
                             : Vec3{rim.x - 448 * n.x + 100 * n.x, rim.y - 448 * n.y + 100 * n.y,
                                    rim.z - 448 * n.z + 100 * n.z};
        f.w->tow.wheelProbes[1].hit = 0;
        trailer_suspension(s);
        EXPECT_EQ(s.grounded[0], c.grounded) << c.dot;
        EXPECT_EQ(s.wheelLoad[0] > 0, c.grounded) << c.dot;
        generate_trailer_contacts(s);
        int rimContacts = 0;
        for (int i = 0; i < s.contacts.count; ++i) {
            const TrailerContact& k = s.contacts.items[std::size_t(i)];
            if (k.restitution == 0.1 && k.friction == 0.5 && k.kind == 0) {
                ++rimContacts;
                EXPECT_NEAR(k.depth, 100 / kTrailerUnitsPerMetre, 1e-9);
            }
        }
        EXPECT_EQ(rimContacts, c.grounded ? 0 : 1) << c.dot;
    }
}

TEST(TrailerSolver, ADeepPenetrationLiftsTheForcePointBy384AtMost) {
    SolverFixture f;
    f.lay_ground();
    for (ProbeHit& p : f.w->tow.wheelProbes) p.point.y += 1000 - 192;  // 1000 units into the ground
    ChassisBody tow;
    TrailerSolve s = prepared(f, tow);
    const Vec3 spring =
        body_point_to_world(Vec3{-18.125 * 64, -192, -3200}, s.body.position, s.rotation, s.mass.centre);
    trailer_suspension(s);
    ASSERT_TRUE(s.grounded[0]);
    EXPECT_NEAR(s.wheelPoint[0].y - spring.y, 384, 1e-9);
    // Past the bump stop the spring stiffens fourfold.
    const double k = 450 * 0.925 * 0.5 * 157.91367041742973;
    EXPECT_GT(s.wheelLoad[0], k * (1000 - 192 + 65.2) / kTrailerUnitsPerMetre * 2);
}

TEST(TrailerSolver, Surface4RollsFiveTimesHarder) {
    double rolling[2] = {};
    const int surfaces[2] = {1, 4};
    for (int i = 0; i < 2; ++i) {
        SolverFixture f;
        f.lay_ground(1.0, surfaces[i]);
        f.car.trailerVel = Vec3{0, 0, 2.0};  // rolling forward
        ChassisBody tow;
        TrailerSolve s = prepared(f, tow);
        // Loaded springs.
        for (ProbeHit& p : f.w->tow.wheelProbes) p.point.y += 40;
        trailer_suspension(s);
        ASSERT_TRUE(s.grounded[0] && s.grounded[1]);
        s.force = Vec3{};
        trailer_tyres(s);
        rolling[i] = s.force.z;
    }
    EXPECT_LT(rolling[0], 0) << "against the motion";
    EXPECT_NEAR(rolling[1] / rolling[0], 5, 1e-12);
}

TEST(TrailerSolver, TheYawLimitActsOnlyBeyond135) {
    for (const double yaw : {1.3, 1.5}) {
        SolverFixture f;
        f.car.trailerRot = quat_from_car_angles(yaw / kClassicAngleToRad, 0, 0);
        ChassisBody tow;  // immovable
        TrailerSolve s = prepared(f, tow);
        solve_trailer_velocities(s);
        EXPECT_NEAR(std::fabs(f.w->tow.hitchAngles[0]), yaw, 1e-6);
        const double spin = s.body.angularVelocity.y;
        if (yaw < 1.35) {
            EXPECT_EQ(spin, 0) << yaw;
        } else {
            // Back towards the car by 0.2 of the excess per step.
            EXPECT_NE(spin, 0) << yaw;
            EXPECT_NEAR(std::fabs(spin), 0.2 * (yaw - 1.35) / 0.001, 0.05 * 0.2 * (yaw - 1.35) / 0.001);
        }
    }
}

// A body contact under the trailer's tail, the ground plane's normal straight up.
void add_tail_contact(TrailerSolve& s, double depth, double restitution) {
    const Vec3 tail = trailer_box_point(2, s.body.position, s.rotation, s.mass.centre);
    s.contacts.add(tail, Vec3{0, 1, 0}, depth, restitution, 0.0, 0);
}

TEST(TrailerSolver, OnlyAnApproachFasterThan1MetrePerSecondBounces) {
    struct Case {
        double fall;  // m/s downwards
        double rebound;
    };
    for (const Case c : {Case{2.0, 0.1 * 2.0}, Case{1.0, 0.0}}) {
        SolverFixture f;
        f.car.trailerVel = Vec3{0, -c.fall, 0};
        ChassisBody tow;  // immovable, falling with the trailer: the hitch holds the nose
        tow.position = f.w->tow.towPosition;
        tow.velocity = Vec3{0, -c.fall, 0};
        TrailerSolve s = prepared(f, tow);
        add_tail_contact(s, 0.0, 0.1);
        solve_trailer_velocities(s);
        const TrailerContact& k = s.contacts.items[0];
        EXPECT_NEAR(k.initialNormalVelocity, -c.fall, 1e-9);
        const Vec3 v =
            BodyState::point_velocity(BodyState{s.body.position, s.body.velocity, s.body.angularVelocity}, k.point);
        EXPECT_NEAR(v.y, c.rebound, 0.02) << c.fall;
    }
}

TEST(TrailerSolver, APenetrationIsCorrectedByAtMost3CentimetresAStep) {
    for (const double depth : {0.1, 0.02}) {
        SolverFixture f;
        ChassisBody tow;
        TrailerSolve s = prepared(f, tow);
        add_tail_contact(s, depth, 0.0);
        const Vec3 before = s.contacts.items[0].point;
        correct_trailer_position(s);
        const Vec3 after = trailer_box_point(2, s.body.position, s.rotation, s.mass.centre);
        const double lift = (after.y - before.y) / kTrailerUnitsPerMetre;
        EXPECT_LE(lift, std::min(depth, 0.03) * 1.01) << depth << ": the turn about the hitch adds a little";
        EXPECT_GT(lift, 0.5 * std::min(depth, 0.03)) << depth;
        // The hitch stays where it was: the trailer turns about it.
        const Vec3 hitch =
            body_point_to_world(Vec3{0, kTrailerHitchHeight, 0}, s.body.position, s.rotation, s.mass.centre);
        EXPECT_NEAR(hitch.y, s.carHitch.y, 1.0) << depth;
    }
}

TEST(TrailerSolver, AStoppedRaceEndsTheStepWithTheTrailerAtRest) {
    SolverFixture f;
    f.lay_ground();
    ds_set(f.w->memory, ds::kFloatWorld, 0);
    f.car.trailerVel = Vec3{0.5, -1, 2};
    f.car.trailerAngVel = Vec3{0.1, 0.2, 0.3};
    f.tow(0.003, 2.0);
    EXPECT_TRUE(same(f.car.trailerVel, Vec3{}));
    EXPECT_TRUE(same(f.car.trailerAngVel, Vec3{}));
}

TEST(TrailerSolver, OnlyTheCoupledModeLetsTheTrailerChangeTheCarsSpeeds) {
    // Pulling away with 3 m/s^2: the trailer's mass holds the car back.
    const double accel[2] = {3.0, 0.0};
    double kinematic = 0, coupled = 0;
    for (int mode = 0; mode < 2; ++mode) {
        SolverFixture f;
        f.lay_ground();
        f.car.trailerVel = Vec3{0, 0, 1.0};  // rolling along with the car
        double fwd = 1.0, lat = 0.0, yaw = 0.0;
        trailer_hitch_solver(*f.w, f.car, fwd, lat, yaw, accel, 0.0, 0.05, 1300, 1.5, mode == 0 ? 0 : 1);
        (mode == 0 ? coupled : kinematic) = fwd;
        if (mode == 1) {
            EXPECT_EQ(fwd, 1.0);
            EXPECT_EQ(lat, 0.0);
            EXPECT_EQ(yaw, 0.0);
        }
    }
    EXPECT_EQ(kinematic, 1.0);
    EXPECT_GT(coupled, 1.0);
    EXPECT_LT(coupled, 1.0 + 3.0 * 0.05) << "slower than the car alone";
}

TEST(TrailerSolver, TheChassisEntryPullsTheChassisBackThroughTheHitch) {
    for (const bool attached : {true, false}) {
        SolverFixture f;
        f.lay_ground();
        f.car.trailerJointActive = attached;
        // The chassis body where the tow pose has the car, pulling away at 2 m/s.
        f.car.chassisPosition = f.w->tow.towPosition;
        f.car.chassisOrientation = f.w->tow.towRotation;
        f.car.chassisVelocity = Vec3{0, 0, 2.0};
        VehicleDesc desc;
        desc.mass = 1300;
        desc.inertia = {1500, 1800, 600};
        tow_trailer_chassis(*f.w, f.car, desc, 0.00125, true);
        if (attached) {
            EXPECT_LT(f.car.chassisVelocity.z, 2.0) << "the resting trailer holds the car back";
            EXPECT_GT(f.car.trailerVel.z, 0) << "and is pulled along";
        } else {
            EXPECT_EQ(f.car.chassisVelocity.z, 2.0);
            EXPECT_EQ(f.car.trailerVel.z, 0);
        }
    }
}

TEST(TrailerSolver, TheCarsBoxesGiveContactsOnlyWithAnEntryAndNeverMoreThan86) {
    SolverFixture f;
    ChassisBody tow;
    {
        TrailerSolve s = prepared(f, tow);
        generate_trailer_contacts(s);
        EXPECT_EQ(s.contacts.count, 0) << "no probes hit, no boxes";
    }
    // A box reaching back over the trailer's front: the trailer's points inside it
    // and its corners inside the trailer.
    auto& boxes = f.w->carBoxes["ZUBR"];
    boxes.resize(1);
    boxes[0].min = Vec3{-20, -10, -100};
    boxes[0].max = Vec3{20, 30, 10};
    {
        TrailerSolve s = prepared(f, tow);
        generate_trailer_contacts(s);
        ASSERT_GT(s.contacts.count, 0);
        for (int i = 0; i < s.contacts.count; ++i) EXPECT_EQ(s.contacts.items[std::size_t(i)].kind, 1);
    }
    boxes.resize(20, boxes[0]);
    {
        TrailerSolve s = prepared(f, tow);
        generate_trailer_contacts(s);
        EXPECT_EQ(s.contacts.count, kMaxTrailerContacts);
    }
}

}  // namespace
