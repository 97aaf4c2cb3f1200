// The assembled step: what a quiet world skips, the car's moving rule, the
// sleep rule, and whole scenes: a stack, a pyramid, a box on a ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "rigid/rigid_fixture.hpp"

namespace rivlox {
namespace {

using rigid_test::add;
using rigid_test::box_desc;
using rigid_test::sphere_desc;
using rigid_test::use_collider;

constexpr double kDt = 1.0 / 250.0;  // the default body rate

bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The box is given as its lowest corner, then its highest: 4 wide, 2 high and 8 long, so a car at
// the origin ends at z = 4.
RigidCarDesc car_at(const Vec3& at, const Vec3& velocity, double yaw_rate) {
    RigidCarDesc car;
    car.rotation = rigid::Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1};
    car.position = at;
    car.velocity = velocity;
    car.angular_velocity = Vec3{0, yaw_rate, 0};
    car.boxes = {{-2, 0, -4, 2, 2, 4}};
    car.mass = 1000;
    car.yaw_inertia = 1000;
    return car;
}

TEST(RigidStep, AnEmptyWorldOnlyCounts) {
    RigidWorld world(20.0);
    const RigidStepResult r = world.step(kDt);
    EXPECT_EQ(world.step_count, 1);
    EXPECT_EQ(r.car_contacts_pushing, 0);
    EXPECT_EQ(r.car_impulse_max, 0.0);
}

TEST(RigidStep, ASleepingWorldChangesNothingButTheCount) {
    RigidWorld world(20.0);
    add(world, sphere_desc(Vec3{0, 1, 0}, 1.0, false));
    add(world, box_desc(Vec3{5, 1, 0}, Vec3{1, 1, 1}, false));
    world.step(kDt);  // bounds become current
    // The snapshot comes after the first step because that step still fills in the bounds. From
    // then on, a step with all bodies asleep may alter only the counter.
    const RigidWorld before = world;
    world.step(kDt);
    EXPECT_EQ(world.step_count, before.step_count + 1);
    for (std::size_t i = 0; i < world.bodies.size(); ++i) {
        EXPECT_TRUE(same_bits(world.bodies[i].position, before.bodies[i].position));
        EXPECT_TRUE(same_bits(world.bodies[i].bounds_min, before.bodies[i].bounds_min));
        EXPECT_FALSE(world.bodies[i].awake);
    }
    EXPECT_EQ(world.old_contacts.contact_count, before.old_contacts.contact_count);
}

TEST(RigidStep, AMovingCarWakesTheBodiesNearIt) {
    struct Case {
        const char* name;
        Vec3 velocity;
        double yaw_rate;
        bool moving;
    };
    // The speed limit is strict: exactly 1.0 does not count as moving. At 0.9 the speed is below
    // it, so the yaw rate of 0.06 has to decide.
    const Case cases[] = {
        {"slow but turning", Vec3{0.9, 0, 0}, 0.06, true},
        {"exactly 1.0 without yaw", Vec3{1.0, 0, 0}, 0.0, false},
        {"fast", Vec3{0, 0, 5}, 0.0, true},
    };
    for (const Case& c : cases) {
        RigidWorld world(20.0);
        // The sphere spans z 5 to 7 and the car ends at z = 4, so it is woken by being near,
        // without touching.
        add(world, sphere_desc(Vec3{0, 1, 6}, 1.0, false));    // beside the car
        add(world, sphere_desc(Vec3{100, 1, 0}, 1.0, false));  // far away
        const RigidCarDesc car = car_at(Vec3{0, 0, 0}, c.velocity, c.yaw_rate);
        world.set_car(&car);
        world.step(kDt);
        EXPECT_EQ(world.bodies[0].awake, c.moving) << c.name;
        EXPECT_FALSE(world.bodies[1].awake) << c.name;
    }
}

TEST(RigidStep, ABodySleepsWhenItsTimerReachesTheDelay) {
    struct Case {
        const char* name;
        double timer;
        bool car_near;
        bool asleep;
    };
    // The integration adds one step's dt to a resting body's timer.
    const Case cases[] = {
        {"reaches 0.5 exactly", 0.5 - kDt, false, true},
        {"just short", 0.5 - 2 * kDt, false, false},
        {"near a moving car", 0.5 - kDt, true, false},
    };
    for (const Case& c : cases) {
        RigidWorld world(20.0);
        RigidBody& b = add(world, sphere_desc(Vec3{0, 1, 0}, 1.0));
        b.sleep_timer = c.timer;
        if (c.car_near) {
            const RigidCarDesc car = car_at(Vec3{0, 0, 8}, Vec3{0, 0, 5}, 0.0);
            world.set_car(&car);
        }
        world.step(kDt);
        EXPECT_EQ(!world.bodies[0].awake, c.asleep) << c.name;
        if (c.asleep) {
            // Falling asleep has to clear the velocity outright, including what gravity and the
            // solver left in this step.
            EXPECT_EQ(rigid::length_squared(world.bodies[0].velocity), 0.0) << c.name;
        }
    }
}

// Runs a world for a number of seconds; the step count when every body
// slept first, or -1.
int run_until_asleep(RigidWorld& world, double seconds) {
    // Four seconds make 1000 steps. The loop does not stop at the first sleep, so callers check
    // positions after the whole time, and the returned value is the zero-based index of that first
    // step.
    const int steps = static_cast<int>(seconds / kDt);
    int asleep_at = -1;
    for (int i = 0; i < steps; ++i) {
        world.step(kDt);
        bool all = true;
        for (const RigidBody& b : world.bodies) all = all && !b.awake;
        if (all && asleep_at < 0) asleep_at = i;
    }
    return asleep_at;
}

TEST(RigidScenes, AStackOfTenBoxesStandsAndFallsAsleep) {
    RigidWorld world(20.0);
    // Centres at 1, 3, 5 and so on with half extents of 1 make the faces just touch, with no gap
    // and no overlap at the start.
    for (int i = 0; i < 10; ++i) add(world, box_desc(Vec3{0, 1.0 + 2.0 * i, 0}, Vec3{1, 1, 1}));
    const int asleep_at = run_until_asleep(world, 4.0);
    ASSERT_GE(asleep_at, 0) << "still awake after 4 s";
    // A body must rest for 0.5 s before it sleeps, so this leaves about half a second for the
    // stack to settle.
    EXPECT_LT(asleep_at * kDt, 1.0);  // quiet within a second
    for (int i = 0; i < 10; ++i) {
        const RigidBody& b = world.bodies[static_cast<std::size_t>(i)];
        EXPECT_NEAR(b.position.x, 0.0, 0.05) << i;
        EXPECT_NEAR(b.position.z, 0.0, 0.05) << i;
        // Height gets a wider tolerance than x and z because contacts may keep a small overlap,
        // and those add up along the stack.
        EXPECT_NEAR(b.position.y, 1.0 + 2.0 * i, 0.3) << i;
    }
}

TEST(RigidScenes, APyramidOfTwentyBoxesStands) {
    RigidWorld world(20.0);
    std::vector<Vec3> start;
    // Rows of 6, 5, 4, 3 and 2 give the twenty boxes. Boxes 2 wide at a pitch of 2.2 leave gaps of
    // 0.2, and each row shifts by half a pitch, so a box rests on two below: one centred at 1.1
    // overlaps those at 0 and 2.2 by 0.9 each.
    for (int row = 0, count = 6; count > 1; ++row, --count) {
        for (int k = 0; k < count; ++k) {
            const Vec3 at{2.2 * k + 1.1 * row, 1.0 + 2.0 * row, 0};
            add(world, box_desc(at, Vec3{1, 1, 1}));
            start.push_back(at);
        }
    }
    ASSERT_EQ(world.bodies.size(), 20u);
    run_until_asleep(world, 4.0);
    for (std::size_t i = 0; i < start.size(); ++i) {
        const RigidBody& b = world.bodies[i];
        EXPECT_NEAR(b.position.x, start[i].x, 0.1) << i;
        EXPECT_NEAR(b.position.y, start[i].y, 0.3) << i;
        // This component is the cosine of half the turn, so 0.999 allows about 5 degrees in total
        // about any axis.
        EXPECT_NEAR(b.orientation[3], 1.0, 1e-3) << i;  // upright
    }
}

// A ramp rising along x at 20 degrees over x 0 .. 100, z 0 .. 100.
TrackCollider ramp(std::int32_t surface) {
    const double h = 100.0 * 0.36397023426620234;  // tan 20 degrees
    // Both triangles are wound so that (b - a) x (c - a) points up, out of the slope.
    const std::vector<MeshTriangle> t = {
        {Vec3{0, 0, 0}, Vec3{0, 0, 100}, Vec3{100, h, 0}, surface},
        {Vec3{100, h, 0}, Vec3{0, 0, 100}, Vec3{100, h, 100}, surface},
    };
    return TrackCollider(t, 16.0, SeamTest{});
}

TEST(RigidScenes, ABoxOnARampRestsOrSlidesByItsFriction) {
    // A box lying on the slope: rotated 20 degrees about z, its bottom face
    // on the ramp at x = 50.
    struct Case {
        const char* name;
        std::int32_t surface;  // road grips at 0.8 > tan 20 degrees; ice at 0.1 does not
        bool slides;
    };
    const Case cases[] = {{"road", 1, false}, {"ice", 3, true}};
    for (const Case& c : cases) {
        // use_collider keeps only a pointer, so the collider must outlive the stepping. Declared
        // before the world, it is also destroyed after it.
        const TrackCollider slope = ramp(c.surface);
        RigidWorld world(20.0);
        world.ground_plane = false;
        use_collider(world, slope);
        const double a = 20.0 * 3.141592653589793 / 180.0;
        const double ca = std::cos(a), sa = std::sin(a);
        // The centre is the slope point (50, 50 tan a) moved by the half extent of 1 along the
        // slope's normal (-sin a, cos a), about (49.66, 19.14).
        BodyDesc d = box_desc(Vec3{50.0 - sa * 1.0, 50.0 * std::tan(a) + ca * 1.0, 50}, Vec3{1, 1, 1});
        d.has_axes = true;
        // The first triple is the box's x axis, running up the slope; the second is its y axis,
        // along the normal.
        d.axes = rigid::Mat3{ca, sa, 0, -sa, ca, 0, 0, 0, 1};
        add(world, d);
        const double x0 = world.bodies[0].position.x;
        for (int i = 0; i < 500; ++i) world.step(kDt);  // 2 s
        // The ramp rises with x, so a positive value means the box went downhill.
        const double moved = x0 - world.bodies[0].position.x;
        if (c.slides) {
            // On ice the pull along the slope is about 196.2 x (0.342 - 0.1 x 0.940) = 48.7, which
            // covers this distance in roughly half a second.
            EXPECT_GT(moved, 5.0) << c.name;
        } else {
            EXPECT_LT(std::fabs(moved), 0.3) << c.name;
        }
    }
}

}  // namespace
}  // namespace rivlox
