// The solver: target speeds, restitution, the friction bound, warm starting
// from the last step's cache and the sweeps of an island.
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/rigid_fixture.hpp"

namespace rivlox {
namespace {

using rigid_test::add;
using rigid_test::box_desc;
using rigid_test::sphere_desc;

// A world of one awake sphere (and optionally a second body) with one raw
// contact of the given partner, depth and approach speed, its rows prepared.
struct OneContact {
    RigidWorld world{20.0};

    void prepare(std::int32_t other, double depth, double approach, double dt) {
        SolverScratch& s = world.scratch;
        world.bodies[0].velocity = Vec3{0, approach, 0};
        size_body_scratch(s, static_cast<std::int32_t>(world.bodies.size()));
        s.raw.assign(1, RawContact{});
        RawContact& c = s.raw[0];
        c.first = 0;
        c.other = other;
        c.normal = Vec3{0, 1, 0};
        c.position = world.bodies[0].position;
        c.depth = depth;
        c.friction = 0.5;
        s.raw_count = 1;
        size_contact_scratch(s, 2);
        ContactCache fresh;
        world.match_warm_start(world.old_contacts, fresh, 1);
        world.load_solver_velocities();
        world.prepare_contact_rows(1, dt);
    }
    double target() const { return world.scratch.rows[0].target; }
};

TEST(RigidSolver, TargetSpeeds) {
    struct Case {
        const char* name;
        double depth, approach, expected;
    };
    const Case cases[] = {
        {"resting overlap 0.3", 0.3, 0.0, 10.0},
        {"resting overlap 1.2, correction capped", 1.2, 0.0, 20.0},
        {"overlap within the slop", 0.05, 0.0, 0.0},
        {"gap 0.2 closing slowly", -0.2, -1.0, -50.0},
        {"bounce at 30 with restitution 0.5 on the track", 0.0, -30.0, 10.5},
    };
    for (const Case& c : cases) {
        OneContact f;
        BodyDesc d = sphere_desc(Vec3{0, 10, 0}, 1.0);
        d.has_restitution = true;
        d.restitution = 0.5;
        add(f.world, d);
        f.prepare(kTrackId, c.depth, c.approach, 0.004);
        EXPECT_EQ(f.target(), c.expected) << c.name;
    }
    // The correction target of 0.3: (0.19999999999999998 x 0.2) / 0.004.
    EXPECT_EQ((0.19999999999999998 * 0.2) / 0.004, 10.0);
}

TEST(RigidSolver, RestitutionOfTwoBodies) {
    struct Case {
        double first, partner, expected_target;
    };
    // Approach at 30: the target is e x 30.
    const Case cases[] = {{0.0, 0.3, 0.3 * 30.0}, {0.1, 0.0, 0.2 * 30.0}, {0.6, 0.3, 0.6 * 30.0}};
    for (const Case& c : cases) {
        OneContact f;
        BodyDesc a = sphere_desc(Vec3{0, 10, 0}, 1.0), b = sphere_desc(Vec3{0, 8, 0}, 1.0);
        a.has_restitution = b.has_restitution = true;
        a.restitution = c.first;
        b.restitution = c.partner;
        add(f.world, a);
        add(f.world, b);
        f.prepare(1, 0.0, -30.0, 0.004);
        EXPECT_NEAR(f.target(), c.expected_target, 1e-12) << c.first << " " << c.partner;
    }
}

TEST(RigidSolver, FrictionStaysWithinTheNormalImpulse) {
    // One sweep of one row: a body sliding at 40 along tangent 1 on a
    // contact whose normal impulse stands at the given value.
    struct Case {
        double normal_impulse, expected_tangent;
    };
    const Case cases[] = {{2.0, -1.0}, {0.0, 0.0}, {100.0, -40.0}};
    for (const Case& c : cases) {
        SolverScratch s;
        size_body_scratch(s, 1);
        size_contact_scratch(s, 2);
        s.static_index = 2;
        s.row_a[0] = 0;
        s.row_b[0] = 2;
        s.island_order[0] = 0;
        s.solver_velocities[0] = 40.0;
        ContactRow& row = s.rows[0];
        row.blocks[0].direction = Vec3{0, 1, 0};
        row.blocks[1].direction = Vec3{1, 0, 0};
        row.blocks[1].linear_a = Vec3{1, 0, 0};
        row.blocks[2].direction = Vec3{0, 0, 1};
        row.inverse_mass = {0.0, 1.0, 1.0};
        row.friction = 0.5;
        row.impulses = {c.normal_impulse, 0, 0};
        solve_island(s, 0, 1, 1, 1, 0.005);
        EXPECT_EQ(row.impulses[1], c.expected_tangent) << c.normal_impulse;
        EXPECT_EQ(s.solver_velocities[0], 40.0 + c.expected_tangent) << c.normal_impulse;
    }
}

TEST(RigidSolver, WarmStartMatchesNearPointsAndTrackFeatures) {
    // The last step's contact of pair (0, 4095) with feature 3 at local
    // point (0, -1, 0) and impulses (5, 1, 2).
    auto cache_with = [](double feature, Vec3 local) {
        ContactCache c;
        c.reserve_contacts(1);
        const double stored[10] = {feature, local.x, local.y, local.z, 5, 1, 2, 1, 0, 0};
        std::copy(stored, stored + 10, c.contacts.begin());
        c.contact_count = 1;
        c.pairs.assign(kTrackId, 1);  // (0 << 12) + 4095 -> start 0, count 1
        c.keys.push_back(kTrackId);
        return c;
    };
    struct Case {
        const char* name;
        bool from_shape;
        double feature;
        Vec3 local;
        bool matched;
    };
    const Case cases[] = {
        {"point contact, same feature, far away", false, 3, Vec3{7, 7, 7}, true},
        {"point contact, other feature", false, 4, Vec3{0, -1, 0}, false},
        {"shape contact 0.99 away", true, 3, Vec3{0.99, -1, 0}, true},
        {"shape contact 1.0 away", true, 3, Vec3{1.0, -1, 0}, false},
    };
    for (const Case& c : cases) {
        RigidWorld world(20.0);
        add(world, sphere_desc(Vec3{0, 1, 0}, 1.0));
        world.old_contacts = cache_with(3, c.local);
        SolverScratch& s = world.scratch;
        s.raw.assign(1, RawContact{});
        s.raw[0].first = 0;
        s.raw[0].other = kTrackId;
        s.raw[0].feature = c.feature;
        s.raw[0].from_shape_test = c.from_shape;
        s.raw[0].position = Vec3{0, 0, 0};  // local point (0, -1, 0)
        s.raw_count = 1;
        size_contact_scratch(s, 2);
        ContactCache fresh;
        world.match_warm_start(world.old_contacts, fresh, 1);
        EXPECT_EQ(s.warm[0].matched, c.matched ? 1.0 : 0.0) << c.name;
        EXPECT_EQ(s.warm[0].impulses[0], c.matched ? 5.0 : 0.0) << c.name;
        EXPECT_EQ(fresh.find(kTrackId), 1) << c.name;
    }
}

TEST(RigidSolver, IslandSweepsStopBetweenThreeAndTen) {
    // One row against the static partner. A row at rest settles at once and
    // stops after the third sweep; a row whose impulse keeps changing runs
    // all ten.
    SolverScratch s;
    size_body_scratch(s, 1);
    size_contact_scratch(s, 2);
    s.static_index = 2;
    s.row_a[0] = 0;
    s.row_b[0] = 2;
    s.island_order[0] = 0;
    ContactRow& row = s.rows[0];
    row.blocks[0].direction = Vec3{0, 1, 0};
    row.blocks[0].linear_a = Vec3{0, 1, 0};
    row.inverse_mass = {1.0, 0.0, 0.0};
    row.friction = 0.5;
    row.target = 0.0;
    EXPECT_EQ(solve_island(s, 0, 1, 10, 3, 0.005), 3);
    EXPECT_EQ(solve_island(s, 0, 1, 0, 3, 0.005), 0);

    // A row whose impulse moves nothing never reaches its target: its
    // impulse grows by one every sweep.
    row.blocks[0].linear_a = Vec3{0, 0, 0};
    row.target = 1.0;
    row.impulses = {0, 0, 0};
    EXPECT_EQ(solve_island(s, 0, 1, 10, 3, 0.005), 10);
}

}  // namespace
}  // namespace rivlox
