// The car slot and the saved state: set_car on hand-worked cars, and
// restore_state with good, refused and malformed arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rigid/rigid_fixture.hpp"

namespace rivlox {
namespace {

using rigid_test::add;
using rigid_test::sphere_desc;

// Checks what set_car makes of a car description and what restore_state accepts from flat arrays
// of doubles. The car tests work out inverse masses, boxes and bounds by hand. The state tests
// start from three_and_fixed, feed it arrays from saved_bodies, and look at whether the state was
// taken whole or the world left as built. The last test writes the arrays from a live world,
// restores them into a second world built the same way, and steps both side by side.
const rigid::Mat3 kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(RigidCar, MassAndInertiaOfTheCarSlot) {
    struct Case {
        double mass, yaw;
        double inverse_mass, inverse_yaw;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Only a positive, finite mass or yaw inertia gives an inverse, 1/1000 = 0.001 or 1/500 =
    // 0.002; zero, negative, NaN and infinite values give 0. The two are judged separately, so a
    // car without mass can still be turned.
    const Case cases[] = {
        {1000, 0, 0.001, 0},  // no yaw inertia: the car takes no turn from the bodies
        {1000, 500, 0.001, 0.002},
        {1000, nan, 0.001, 0},
        {0, 500, 0, 0.002},  // no mass: the bodies cannot move it
        {-5, -1, 0, 0},
        {inf, inf, 0, 0},
    };
    for (const Case& c : cases) {
        RigidWorld world(20.0);
        RigidCarDesc car;
        car.rotation = kIdentity;
        car.mass = c.mass;
        car.yaw_inertia = c.yaw;
        world.set_car(&car);
        EXPECT_TRUE(world.car_present);
        EXPECT_EQ(world.car_inverse_mass_axes.x, c.inverse_mass) << c.mass;
        // The vertical axis has no inverse mass, so bodies can push the car sideways but not lift
        // it or press it down.
        EXPECT_EQ(world.car_inverse_mass_axes.y, 0.0) << c.mass;
        EXPECT_EQ(world.car_inverse_mass_axes.z, c.inverse_mass) << c.mass;
        // Element 4 is the middle of the 3 x 3 matrix, the y axis; the zeros elsewhere mean that
        // the bodies cannot pitch or roll the car.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(world.car_inverse_inertia[i], i == 4 ? c.inverse_yaw : 0.0) << i;
    }
    RigidWorld world(20.0);
    world.set_car(nullptr);
    EXPECT_FALSE(world.car_present);
}

TEST(RigidCar, BoxesAndHullsInWorldCoordinates) {
    RigidWorld world(20.0);
    RigidCarDesc car;
    car.rotation = kIdentity;
    car.position = Vec3{10, 0, 5};
    car.mass = 1000;
    // Two opposite corners in the car's frame. The middle (0, 0.5, 0) moves with the car to (10,
    // 0.5, 5), and half the differences gives (1, 0.5, 2).
    car.boxes = {{-1, 0, -2, 1, 1, 2}};
    car.hulls = {{Vec3{-10, 0, -5}, Vec3{-8, 4, 1}}, {}};  // the empty hull is left out
    world.set_car(&car);
    ASSERT_EQ(world.car_boxes.size(), 2u);
    const CarBox& box = world.car_boxes[0];
    EXPECT_FALSE(box.is_hull);
    EXPECT_EQ(box.centre.x, 10);
    EXPECT_EQ(box.centre.y, 0.5);
    EXPECT_EQ(box.centre.z, 5);
    EXPECT_EQ(box.half_extents.x, 1);
    EXPECT_EQ(box.half_extents.y, 0.5);
    EXPECT_EQ(box.half_extents.z, 2);
    // The hull of (0, 0, 0) and (2, 4, 6) once placed at (10, 0, 5).
    const CarBox& hull = world.car_boxes[1];
    // A hull is reduced to the box around its placed points, so the centre and the half extents
    // are both (1, 2, 3).
    EXPECT_TRUE(hull.is_hull);
    EXPECT_EQ(hull.centre.x, 1);
    EXPECT_EQ(hull.centre.y, 2);
    EXPECT_EQ(hull.centre.z, 3);
    EXPECT_EQ(hull.half_extents.x, 1);
    EXPECT_EQ(hull.half_extents.y, 2);
    EXPECT_EQ(hull.half_extents.z, 3);
    // The bounds cover both shapes: the lowest x, 0, comes from the hull, while the highest z, 5 +
    // 2 = 7, comes from the box.
    EXPECT_EQ(world.car_bounds_min.x, 0);
    EXPECT_EQ(world.car_bounds_max.z, 7);

    // Only 1095 boxes get ids below the track's.
    car.boxes.assign(2000, {0, 0, 0, 1, 1, 1});
    world.set_car(&car);
    // Boxes past the limit are dropped; the car itself is still accepted.
    EXPECT_EQ(world.car_boxes.size(), std::size_t(kCarBoxLimit));
}

// A world of three movable bodies and one fixed one.
RigidWorld three_and_fixed() {
    RigidWorld world(20.0);
    // The movable bodies stand at x = 0, 5 and 10, and the fixed one comes last, at index 3. The
    // tests below rely on this order.
    for (int i = 0; i < 3; ++i) add(world, sphere_desc(Vec3{5.0 * i, 1, 0}, 1.0));
    BodyDesc fixed = sphere_desc(Vec3{50, 1, 0}, 1.0);
    fixed.fixed = true;
    add(world, fixed);
    return world;
}

// Builds the body array: a count, then 15 values per body, namely position, orientation (w last),
// velocity, angular velocity, awake and sleep timer. Three records are always written, whatever
// the count says, so a test can announce a wrong number. Body k is saved at x = k, which differs
// from its built place for bodies 1 and 2.
std::vector<double> saved_bodies(double count, double awake) {
    std::vector<double> v{count};
    for (int k = 0; k < 3; ++k) {
        const double body[15] = {1.0 * k, 2, 3, 0, 0, 0, 1, 0.5, 0, 0, 0, 0, 0, awake, 0.25};
        v.insert(v.end(), body, body + 15);
    }
    return v;
}

TEST(RigidSavedState, BodiesAreRestoredOnlyWithTheRightCount) {
    struct Case {
        const char* name;
        double count, awake;
        bool accepted, awake_after;
    };
    // The count must be that of the movable bodies, so 4 is refused although the world holds four.
    // The awake value is a double, and 0.999 does not round up to awake.
    const Case cases[] = {
        {"three movable bodies", 3, 1.0, true, true},
        {"awake 0.999 is asleep", 3, 0.999, true, false},
        {"four, counting the fixed one", 4, 1.0, false, true},
        {"not a number", std::nan(""), 1.0, false, true},
    };
    for (const Case& c : cases) {
        RigidWorld world = three_and_fixed();
        const std::vector<double> v = saved_bodies(c.count, c.awake);
        EXPECT_EQ(world.restore_state(v.data(), std::int32_t(v.size()), nullptr, 0, 77), c.accepted) << c.name;
        EXPECT_EQ(world.bodies[2].awake, c.awake_after) << c.name;
        // Body 2 is saved at x = 2 but built at x = 10, so its place shows whether the array was
        // applied. A refusal must also leave the step count at 0.
        EXPECT_EQ(world.bodies[2].position.x, c.accepted ? 2.0 : 10.0) << c.name;
        EXPECT_EQ(world.step_count, c.accepted ? 77 : 0) << c.name;
        EXPECT_EQ(world.bodies[3].position.x, 50.0) << c.name;  // fixed bodies keep their built values
    }
}

TEST(RigidSavedState, ContactArraysAreCheckedBeforeUse) {
    const std::vector<double> bodies = saved_bodies(3, 1.0);
    // One entry: the number of entries, then a key, a contact count of 2 and ten values for each
    // contact. The values 0 to 19 equal their own index, so a shifted copy would show.
    std::vector<double> one_entry{1, double((1 << 12) + kTrackId), 2};
    for (int i = 0; i < 20; ++i) one_entry.push_back(i);
    struct Case {
        const char* name;
        std::vector<double> contacts;
        std::int32_t length;  // -1: the array's own
        bool accepted;
        std::int32_t cached;
    };
    // The body array is good in each case, so a refusal comes from the contacts alone. An entry's
    // count has to fit in 8 bits because it shares one integer with the contact index, and 300 is
    // over 255. The announced 1e9 entries must be checked against the length before anything is
    // read.
    const Case cases[] = {
        {"one entry of two contacts", one_entry, -1, true, 2},
        {"no entries", {0}, -1, true, 0},
        {"a count of 0 ignores the array", one_entry, 0, true, 0},
        {"shorter than announced", one_entry, 10, false, 0},
        {"a count beyond 8 bits", {1, 4095, 300}, -1, false, 0},
        {"a negative key", {1, -5, 0}, -1, false, 0},
        {"a count that is not whole", {1, 4095, 0.5}, -1, false, 0},
        {"more entries than values", {1e9}, -1, false, 0},
    };
    for (const Case& c : cases) {
        RigidWorld world = three_and_fixed();
        const std::int32_t length = c.length < 0 ? std::int32_t(c.contacts.size()) : c.length;
        EXPECT_EQ(world.restore_state(bodies.data(), std::int32_t(bodies.size()), c.contacts.data(), length, 1),
                  c.accepted)
            << c.name;
        EXPECT_EQ(world.old_contacts.contact_count, c.cached) << c.name;
        if (c.cached > 0) {
            // The value found packs the index of the first contact above the low 8 bits and the
            // number of contacts within them: 0 << 8 | 2 = 2.
            EXPECT_EQ(world.old_contacts.find((1 << 12) + kTrackId), 2) << c.name;
            EXPECT_EQ(world.old_contacts.contacts[19], 19.0) << c.name;
        }
    }
}

TEST(RigidSavedState, ARestoredWorldStepsLikeTheOneSaved) {
    // Save a falling pile after 100 steps, restore it into a fresh world, and
    // both go on bit for bit.
    auto build = [] {
        RigidWorld w(20.0);
        // The boxes are 2 high with centres 2.5 apart, which leaves gaps of 0.5, and a sideways
        // shift of 1.5 is less than their width, so they can land on one another.
        for (int i = 0; i < 6; ++i) add(w, rigid_test::box_desc(Vec3{1.5 * i, 1.0 + 2.5 * i, 0}, Vec3{1, 1, 1}));
        return w;
    };
    RigidWorld world = build();
    for (int i = 0; i < 100; ++i) world.step(0.004);
    // No body here is fixed, so the total equals the movable count that restore_state asks for.
    std::vector<double> b{double(world.bodies.size())};
    for (const RigidBody& r : world.bodies) {
        const double v[15] = {r.position.x,         r.position.y,        r.position.z,         r.orientation[0],
                              r.orientation[1],     r.orientation[2],    r.orientation[3],     r.velocity.x,
                              r.velocity.y,         r.velocity.z,        r.angular_velocity.x, r.angular_velocity.y,
                              r.angular_velocity.z, r.awake ? 1.0 : 0.0, r.sleep_timer};
        b.insert(b.end(), v, v + 15);
    }
    std::vector<double> c{double(world.old_contacts.keys.size())};
    for (const std::int32_t key : world.old_contacts.keys) {
        const std::int32_t v = world.old_contacts.find(key);
        c.push_back(key);
        c.push_back(v & 0xFF);
        // Unpacks the value from find: v >> 8 is the first contact and v & 0xFF the number of
        // them, ten doubles each.
        for (std::int32_t i = 0; i < 10 * (v & 0xFF); ++i) c.push_back(world.old_contacts.contacts[10 * (v >> 8) + i]);
    }
    // The saved arrays hold no shapes or masses, so the copy has to be built from the same
    // descriptions in the same order.
    RigidWorld copy = build();
    ASSERT_TRUE(
        copy.restore_state(b.data(), std::int32_t(b.size()), c.data(), std::int32_t(c.size()), world.step_count));
    copy.sweep_order = world.sweep_order;  // the sweep order is not part of the saved state
    for (int i = 0; i < 200; ++i) {
        world.step(0.004);
        copy.step(0.004);
    }
    for (std::size_t i = 0; i < world.bodies.size(); ++i) {
        // Compared without a tolerance: a single value lost in saving could grow into a visible
        // difference over the 200 steps.
        EXPECT_EQ(world.bodies[i].position.x, copy.bodies[i].position.x) << i;
        EXPECT_EQ(world.bodies[i].position.y, copy.bodies[i].position.y) << i;
    }
}

}  // namespace
}  // namespace rivlox
