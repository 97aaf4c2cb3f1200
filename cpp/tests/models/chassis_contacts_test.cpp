// Chassis body contacts: reach of corner contacts, restitution by contact
// kind, the position correction's limit and the ground snap.
#include <gtest/gtest.h>

#include "models/chassis_rig.hpp"

namespace {

using namespace chassis_test;

double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

// Corner 0 (left, rear, bottom) of the rig's car in the world.
Vec3 corner0(const ChassisRig& rig) {
    const std::array<double, 3>& b = rig.call.desc.blockWords;
    return chassis::body_point(rig.call, -b[0], 64.0, -b[1]);
}

void ground_at_corner0(ChassisRig& rig, double depth, const Vec3& n = Vec3{0, 1, 0}, bool wall = false) {
    const Vec3 P = corner0(rig);
    ProbeHit& hit = wall ? rig.call.D[0] : rig.call.C[0];
    hit.hit = 1;
    hit.normal = n;
    hit.point = Vec3{P.x + n.x * depth, P.y + n.y * depth, P.z + n.z * depth};
}

// Velocity of the body point at P.
double normal_speed(const ChassisRig& rig, const Vec3& P, const Vec3& n) {
    return dot(chassis::point_velocity(rig.call, chassis::lever_arm(rig.call, P)), n);
}

TEST(ChassisContacts, ACornerMoreThan256BelowASurfaceIsOnItsFarSide) {
    for (const double depth : {200.0, 300.0}) {
        ChassisRig rig;
        ground_at_corner0(rig, depth);
        chassis::solve_contacts(rig.call);
        if (depth < 256)
            EXPECT_DOUBLE_EQ(rig.call.sourceSums[0].depth, depth / K);
        else
            EXPECT_EQ(rig.call.sourceSums[0].depth, 0) << "ignored";
    }
}

TEST(ChassisContacts, ImpactsBounceByKindAndSlowOnesNotAtAll) {
    struct Case {
        const char* what;
        double speed;  // into the surface, m/s
        bool wall;
        double bounce;
    };
    for (const Case c : {Case{"corner on the ground", 5, false, 0.1}, Case{"corner on a wall", 5, true, 0.2},
                         Case{"slower than 1 m/s", 0.8, false, 0.0}}) {
        ChassisRig rig;
        const Vec3 n = c.wall ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        rig.car.chassisVelocity = Vec3{-n.x * c.speed, -n.y * c.speed, -n.z * c.speed};
        ground_at_corner0(rig, 10, n, c.wall);
        const Vec3 P = corner0(rig);
        chassis::solve_contacts(rig.call);
        EXPECT_NEAR(normal_speed(rig, P, n), c.bounce * c.speed, 0.02 * c.speed + 1e-9) << c.what;
        EXPECT_EQ(rig.call.wallContact, c.wall) << c.what;
    }
}

TEST(ChassisContacts, AWheelHubContactDoesNotBounce) {
    ChassisRig rig;
    rig.car.chassisVelocity = Vec3{0, -5, 0};
    // Ground above wheel 0's hub point: the hub touches with restitution 0.
    const VehicleDesc::Wheel& s = rig.call.desc.wheels[0];
    const Vec3 hub = chassis::body_point(rig.call, s.x, rig.call.desc.restLengths[1] - 384, s.z);
    rig.call.A[0] = ProbeHit{1, 0, 0, Vec3{hub.x, hub.y + 10, hub.z}, Vec3{0, 1, 0}, 1};
    chassis::solve_contacts(rig.call);
    EXPECT_NEAR(normal_speed(rig, hub, Vec3{0, 1, 0}), 0, 1e-9);
}

TEST(ChassisContacts, PositionCorrectionMovesAtMost3CentimetresAndKeepsTheVelocity) {
    ChassisRig rig;
    ground_at_corner0(rig, 0.1 * K);
    const Vec3 before = corner0(rig);
    chassis::solve_contacts(rig.call);
    rig.call.ax = chassis::axes_of(rig.car);
    const double moved = corner0(rig).y - before.y;
    // 3 cm of the 10 cm along the normal (the off-centre push also turns the
    // body a little, which the linear step only approximates).
    EXPECT_NEAR(moved, 0.03 * K, 0.01);
    EXPECT_EQ(rig.car.chassisVelocity.y, 0) << "the real velocity is not changed";
    EXPECT_EQ(rig.car.chassisVelocity.x, 0);
}

TEST(ChassisContacts, TheGroundSnapLiftsTheDeepestWheelOut) {
    ChassisRig rig;
    const VehicleDesc::Wheel& s = rig.call.desc.wheels[0];
    const Vec3 hub = chassis::body_point(rig.call, s.x, rig.call.desc.restLengths[1] - 384, s.z);
    const double y0 = rig.car.chassisPosition.y;
    for (int i = 0; i < 4; ++i) {
        rig.call.A[std::size_t(i)] =
            ProbeHit{1, 0, 0, Vec3{hub.x, hub.y + (i == 2 ? 500 : 100), hub.z}, Vec3{0, 1, 0}, 1};
    }
    chassis::ground_snap(rig.call);
    EXPECT_DOUBLE_EQ(rig.car.chassisPosition.y, y0 + 500) << "one pass along the deepest wheel's normal";
}

TEST(ChassisContacts, TheGroundSnapStopsAfterThreePasses) {
    // Two slopes facing each other: every lift along one normal pushes the
    // other wheel deeper, so three passes leave a wheel in the ground.
    ChassisRig rig;
    const std::array<Vec3, 2> n{Vec3{0.9, std::sqrt(1 - 0.81), 0}, Vec3{-0.9, std::sqrt(1 - 0.81), 0}};
    std::array<Vec3, 2> hub{};
    for (int i = 0; i < 2; ++i) {
        const VehicleDesc::Wheel& s = rig.call.desc.wheels[std::size_t(i)];
        hub[std::size_t(i)] = chassis::body_point(rig.call, s.x, rig.call.desc.restLengths[1] - 384, s.z);
        const Vec3& h = hub[std::size_t(i)];
        const Vec3& m = n[std::size_t(i)];
        rig.call.A[std::size_t(i)] = ProbeHit{1, 0, 0, Vec3{h.x + m.x * 1000, h.y + m.y * 1000, h.z}, m, 1};
    }
    const Vec3 p0 = rig.car.chassisPosition;
    chassis::ground_snap(rig.call);
    const Vec3 p1 = rig.car.chassisPosition;
    EXPECT_GT(p1.y, p0.y);
    chassis::ground_snap(rig.call);
    EXPECT_GT(rig.car.chassisPosition.y, p1.y) << "a further call still finds a wheel in the ground";
}

}  // namespace
