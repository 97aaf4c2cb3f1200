// The parts of the body step: swept boxes and the sweep, waking, islands and
// integration with the sleep timer.
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/body_desc.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

RigidBody& add_sphere(RigidWorld& world, Vec3 at, bool awake = false) {
    BodyDesc d;
    d.kind = 1;
    d.r = 1.0;
    d.has_centre = true;
    d.centre = at;
    d.awake = awake;
    RigidBody* b = world.add_body(d);
    EXPECT_NE(b, nullptr);
    return *b;
}

// Bounds as a step would leave them, without motion.
void refresh(RigidWorld& world) {
    size_body_scratch(world.scratch, static_cast<std::int32_t>(world.bodies.size()));
    for (RigidBody& b : world.bodies) b.bounds_valid = false;
    world.update_bounds(0.01);
}

TEST(RigidBroadPhase, PairKeyTakesTheSmallerIdFirst) {
    RigidWorld world;
    for (int i = 0; i < 8; ++i) add_sphere(world, Vec3{100.0 * i, 0, 0});
    world.bodies[7].position = Vec3{300.5, 0, 0};  // touching body 3, ahead of it in the sweep
    refresh(world);
    ASSERT_EQ(world.broad_phase(), 1);
    EXPECT_EQ(world.scratch.all_pairs[0], 12295);
    EXPECT_EQ(world.scratch.all_pairs[0], (3 << 12) + 7);
}

TEST(RigidBroadPhase, EqualSpreadsSweepAlongX) {
    RigidWorld world;
    add_sphere(world, Vec3{10, 0, 0});
    add_sphere(world, Vec3{0, 0, 10});
    refresh(world);
    world.broad_phase();
    EXPECT_EQ(world.sweep_order[0], 1);          // lower x first
    world.bodies[0].position = Vec3{10, 0, -5};  // z now spreads more
    refresh(world);
    world.broad_phase();
    EXPECT_EQ(world.sweep_order[0], 0);
}

TEST(RigidBroadPhase, SleepingBodiesKeepTheirBounds) {
    RigidWorld world;
    RigidBody& b = add_sphere(world, Vec3{0, 0, 0});
    size_body_scratch(world.scratch, 1);
    EXPECT_FALSE(world.update_bounds(0.01));
    EXPECT_EQ(b.bounds_max.x, 1.5);  // radius plus the contact margin
    b.position.x = 50;
    world.update_bounds(0.01);
    EXPECT_EQ(b.bounds_max.x, 1.5);
}

TEST(RigidWaking, OnlyASpeedAboveTheLimitWakesNeighbours) {
    struct Case {
        double speed;
        bool wakes;
    };
    const Case cases[] = {{4.0, false}, {4.0001, true}};
    for (const Case& c : cases) {
        RigidWorld world;
        RigidBody& fast = add_sphere(world, Vec3{0, 0, 0}, true);
        fast.velocity = Vec3{c.speed, 0, 0};
        add_sphere(world, Vec3{2.5, 0, 0});
        add_sphere(world, Vec3{5.0, 0, 0});  // two passes reach the third
        add_sphere(world, Vec3{7.5, 0, 0});  // but not the fourth
        refresh(world);
        const std::int32_t pairs = world.broad_phase();
        world.wake_bodies(pairs, false);
        EXPECT_EQ(world.bodies[1].awake, c.wakes) << c.speed;
        EXPECT_EQ(world.bodies[2].awake, c.wakes) << c.speed;
        EXPECT_FALSE(world.bodies[3].awake) << c.speed;
        EXPECT_EQ(world.active_pairs(pairs), c.wakes ? 3 : 1);
    }
}

TEST(RigidIslands, RowsGroupThroughBodiesAndTheCar) {
    // Four bodies: 0 and 1 touch only the car (4), 2 rests on the ground
    // (the static partner 5), 3 touches 2.
    SolverScratch s;
    size_body_scratch(s, 4);
    s.row_a = {0, 2, 1, 3, 2};
    s.row_b = {4, 5, 4, 2, 5};
    ASSERT_EQ(build_islands(s, 4, 5), 2);
    EXPECT_EQ(s.island_start[0], 0);
    EXPECT_EQ(s.island_start[1], 2);
    EXPECT_EQ(s.island_start[2], 5);
    const std::int32_t order[5] = {0, 2, 1, 3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.island_order[i], order[i]) << i;

    s.row_a = {1, 1};
    s.row_b = {5, 5};
    ASSERT_EQ(build_islands(s, 4, 2), 1);  // one body on the ground: its contacts only
    EXPECT_EQ(s.island_start[1], 2);
}

TEST(RigidIntegrate, MovesTurnsAndTimesSleep) {
    RigidWorld world;
    RigidBody& b = add_sphere(world, Vec3{0, 0, 0}, true);
    b.velocity = Vec3{1, 0, 0};
    b.angular_velocity = Vec3{0, 0.1, 0};
    world.integrate(0.01);
    EXPECT_GT(b.position.x, 0.0099);
    EXPECT_LT(b.position.x, 0.01);
    EXPECT_GT(b.orientation[1], 0.0);
    EXPECT_NEAR(b.angular_velocity.y, 0.1 * (1 - 0.01 * 0.1), 1e-15);
    EXPECT_EQ(b.sleep_timer, 0.01);
    b.velocity = Vec3{3, 0, 0};
    world.integrate(0.01);
    EXPECT_EQ(b.sleep_timer, 0.0);

    // A point mass has no inverse moments: it must spin without NaN.
    RigidWorld point;
    BodyDesc d;
    d.kind = 1;
    d.has_mass = true;
    d.mass = 2;
    d.awake = true;
    RigidBody* p = point.add_body(d);
    ASSERT_NE(p, nullptr);
    p->angular_velocity = Vec3{1, 2, 3};
    point.integrate(0.01);
    EXPECT_FALSE(std::isnan(p->angular_velocity.x));
    EXPECT_FALSE(std::isnan(p->orientation[0]));
}

}  // namespace
}  // namespace rivlox
