// The trailer's body box against a hand-made rigid world: the switches that
// keep it out, fixed and movable bodies, bounces only on approach, the
// bodies' order, and the reach of a body without a bounding radius.
#include <cmath>

#include <gtest/gtest.h>

#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rigid/rigid_world.hpp"
#include "support/world_step_fixture.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_rigid_bodies.hpp"

namespace {

using namespace rivlox;

// The trailer's body box (game units) is centred here, straight, with its
// floor at y 100.
constexpr double kCx = 100, kCy = 106, kCz = 950;

struct BodiesFixture {
    std::unique_ptr<World> w = world_step_test::zero_world();
    RigidWorld bodies{16.404199475065617};

    BodiesFixture() {
        w->phys.trl6 = true;
        CarState& car = w->player;
        car.hasTrailer = true;
        car.trailerLoad = OptDouble{true, 300.0};
        // The hitch 384 units above and 3200 in front of the box's centre.
        const Vec3 hitch{kCx * 64, kCy * 64 - 384, kCz * 64 + 3200};
        attach_trailer(*w, car, hitch, Quat{1, 0, 0, 0}, Vec3{}, Vec3{});
    }
    // A 10 x 4 x 10 box whose top reaches `depth` into the trailer's floor.
    RigidBody& add_box(double depth, double x = kCx) {
        RigidBody b;
        b.id = std::int32_t(bodies.bodies.size());
        b.kind = 0;
        b.position = Vec3{x, kCy - 6 - 2 + depth, kCz};
        b.rotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        b.half_extents = Vec3{5, 2, 5};
        b.bounding_radius = std::sqrt(54.0);
        b.mass = 20;
        b.inverse_mass = 1.0 / 20;
        b.inverse_inertia_world = {0.01, 0, 0, 0, 0.01, 0, 0, 0, 0.01};
        bodies.bodies.push_back(b);
        return bodies.bodies.back();
    }
    void collide() { collide_trailer_with_bodies(*w, bodies, 0.004); }
    const CarState& car() const { return w->player; }
};

TEST(TrailerBodies, WithoutTheFullTrailerNothingMoves) {
    for (int which = 0; which < 3; ++which) {
        BodiesFixture f;
        f.add_box(0.5).velocity = Vec3{0, 10, 0};
        if (which == 0) f.w->phys.trl6 = false;
        if (which == 1) f.w->player.hasTrailer = false;
        if (which == 2) f.w->player.trailerJointActive = false;
        const Vec3 before = f.car().trailerPos;
        f.collide();
        EXPECT_EQ(f.car().trailerPos.y, before.y) << which;
        EXPECT_EQ(f.bodies.bodies[0].position.y, kCy - 8 + 0.5) << which;
        EXPECT_EQ(f.bodies.bodies[0].velocity.y, 10) << which;
        EXPECT_FALSE(f.bodies.bodies[0].awake) << which;
    }
}

TEST(TrailerBodies, AFixedBodyPushesTheTrailerOutTheWholeDepthAndStaysAsleep) {
    for (const bool fixed : {true, false}) {
        BodiesFixture f;
        RigidBody& b = f.add_box(0.5);
        b.fixed = fixed;
        if (!fixed) b.inverse_mass = 0;  // no mass is as immovable
        const double y0 = f.car().trailerPos.y;
        f.collide();
        EXPECT_NEAR(f.car().trailerPos.y - y0, 0.5 * 64, 1e-6);
        EXPECT_EQ(f.bodies.bodies[0].position.y, kCy - 8 + 0.5);
        EXPECT_FALSE(f.bodies.bodies[0].awake);
        EXPECT_EQ(f.car().trailerVel.y, 0) << "resting contact, no bounce";
    }
}

TEST(TrailerBodies, AnApproachingBodyBouncesAndWakesARestingOneOnlySeparates) {
    struct Case {
        double bodySpeed;  // upwards, into the trailer, game units/s
        bool bounce;
    };
    for (const Case c : {Case{10, true}, Case{0, false}, Case{-3, false}}) {
        BodiesFixture f;
        f.add_box(0.5).velocity = Vec3{0, c.bodySpeed, 0};
        const double y0 = f.car().trailerPos.y;
        f.collide();
        const RigidBody& b = f.bodies.bodies[0];
        // Both moved apart, the light body the most.
        EXPECT_GT(f.car().trailerPos.y, y0);
        EXPECT_LT(b.position.y, kCy - 8 + 0.5);
        EXPECT_NEAR((f.car().trailerPos.y - y0) / 64 + (kCy - 8 + 0.5 - b.position.y), 0.5, 1e-9);
        EXPECT_EQ(b.awake, c.bounce) << c.bodySpeed;
        if (c.bounce) {
            EXPECT_GT(f.car().trailerVel.y, 0);
            EXPECT_LT(b.velocity.y, c.bodySpeed) << "slowed by the trailer";
        } else {
            EXPECT_EQ(f.car().trailerVel.y, 0);
            EXPECT_EQ(b.velocity.y, c.bodySpeed);
        }
    }
}

TEST(TrailerBodies, TheSecondBodySeesTheTrailerTheFirstMovedAndSpedUp) {
    BodiesFixture f;
    f.add_box(0.5, kCx - 8).velocity = Vec3{0, 10, 0};
    f.add_box(0.5, kCx + 8).velocity = Vec3{0, 10, 0};
    const double y0 = f.car().trailerPos.y;
    f.collide();
    // Two equal bodies hitting alike: the trailer, already rising from the
    // first, takes less from the second, which keeps more of its speed.
    const RigidBody& first = f.bodies.bodies[0];
    const RigidBody& second = f.bodies.bodies[1];
    EXPECT_LT(first.velocity.y, second.velocity.y);
    EXPECT_TRUE(first.awake && second.awake);
    EXPECT_GT(f.car().trailerPos.y - y0, 0);
}

TEST(TrailerBodies, ABodyWithoutABoundingRadiusReachesByItsSize) {
    BodiesFixture f;
    // A long plank whose centre lies 60 units aside but whose end is under the trailer.
    RigidBody& b = f.add_box(0.5, kCx + 60);
    b.half_extents = Vec3{50, 2, 5};
    b.bounding_radius = 0;
    b.fixed = true;
    const double y0 = f.car().trailerPos.y;
    f.collide();
    EXPECT_NEAR(f.car().trailerPos.y - y0, 0.5 * 64, 1e-6);
}

}  // namespace
