// The impulse operations of a chassis body.
#include <cmath>

#include <gtest/gtest.h>

#include "vehicle/chassis_body.hpp"

namespace rivlox {
namespace {

// Builds a body rolled 45 degrees about its forward axis, with a different inverse inertia on each
// axis, so that a mix-up of world and body axes shows in the results. The tests apply impulses to
// it or ask for its response, in free and in planar mode.
ChassisBody tilted_body(bool planar) {
    ChassisBody b;
    b.position = Vec3{100, 200, 300};
    const double s = std::sqrt(0.5);
    b.axisR = Vec3{s, s, 0};
    b.axisU = Vec3{-s, s, 0};
    b.axisF = Vec3{0, 0, 1};
    b.invMass = 1.0 / 1200.0;
    b.invInertiaR = 1.0 / 500.0;
    b.invInertiaU = 1.0 / 800.0;
    b.invInertiaF = 1.0 / 300.0;
    b.planar = planar ? 1 : 0;
    return b;
}

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(ChassisBody, PlanarImpulsesStayInThePlane) {
    ChassisBody b = tilted_body(true);
    ChassisBody::apply_impulse(b, Vec3{1200, -50, 900}, Vec3{300, -700, 150});
    EXPECT_NEAR(dot(b.velocity, b.axisU), 0.0, 1e-15);
    // The angular velocity turns only about the up axis.
    EXPECT_NEAR(dot(b.angularVelocity, b.axisR), 0.0, 1e-15);
    EXPECT_NEAR(dot(b.angularVelocity, b.axisF), 0.0, 1e-15);
    // At the centre there is no lever arm, and planar mode removes motion along the up axis, so
    // nothing is left to respond.
    EXPECT_NEAR(ChassisBody::impulse_denominator(b, b.position, b.axisU), 0.0, 1e-15);
}

TEST(ChassisBody, AtTheCentreOfMassOnlyTheMassCounts) {
    const ChassisBody b = tilted_body(false);
    for (const Vec3& n : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0.6, 0, 0.8}}) {
        EXPECT_EQ(ChassisBody::impulse_denominator(b, b.position, n), b.invMass * dot(n, n));
    }
}

TEST(ChassisBody, ResponseAgreesWithTheDenominator) {
    for (bool planar : {false, true}) {
        const ChassisBody b = tilted_body(planar);
        const Vec3 p{1500, 900, -400};
        const Vec3 n{0.48, 0.6, 0.64};
        const Vec3 r = ChassisBody::response_at(b, p, n);
        // The denominator is the velocity gained along n per unit of impulse, so it has to equal
        // the response vector projected on n. The point lies off centre to bring the inertia terms
        // in.
        EXPECT_NEAR(dot(r, n), ChassisBody::impulse_denominator(b, p, n), 1e-15) << planar;
    }
}

}  // namespace
}  // namespace rivlox
