// The rigid world's defaults, its rotation helpers and the small reader
// helpers, on hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rigid/body_desc.hpp"
#include "rigid/rigid_math.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

// The default gravity literal is the double that 20.0 * -9.81 yields, so a default world and one
// built with scale 20 agree to the last bit.
TEST(RigidWorldRecords, DefaultsAndTheScaledWorld) {
    const RigidWorld plain;
    EXPECT_EQ(plain.gravity, -196.20000000000002);
    EXPECT_EQ(plain.scale, 20.0);
    EXPECT_TRUE(plain.ground_plane);
    EXPECT_EQ(plain.max_iterations, 10);
    EXPECT_EQ(plain.min_iterations, 3);
    EXPECT_EQ(plain.car_restitution, 0.2);

    const RigidWorld scaled(20.0);
    EXPECT_EQ(scaled.gravity, 20.0 * -9.81);
    EXPECT_LT(scaled.gravity, -196.2);  // one unit in the last place below
    EXPECT_EQ(scaled.max_correction_speed, 20.0);
    EXPECT_EQ(scaled.bounce_speed, 20.0);
    EXPECT_EQ(scaled.sleep_speed, 2.0);
    EXPECT_EQ(scaled.contact_margin, 0.5);

    // At scale 20, a fixed speed of 20 and a speed equal to the scale look the same. Scale 2 tells
    // them apart: the bounce speed has to drop to 2.
    const RigidWorld small(2.0);
    EXPECT_EQ(small.gravity, 2.0 * -9.81);
    EXPECT_EQ(small.bounce_speed, 2.0);

    EXPECT_EQ(ContactCache{}.find(0), -1);
}

TEST(RigidMath, QuaternionOfARotationPicksItsBranch) {
    struct Case {
        const char* name;
        rigid::Mat3 r;
        Quat expected;
    };
    // Quaternions are stored x, y, z, w. The identity has trace 3 and w = 1, but each half turn
    // has trace -1 and w = 0, so a formula that divides by w cannot serve there and another
    // component has to lead.
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
        {"half turn about y", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},
        {"half turn about x", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        {"half turn about z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = quat_from_rotation(c.r);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], c.expected[i]) << i;
        // And back: the matrix of the quaternion is the rotation.
        const rigid::Mat3 back = rotation_from_quat(q);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(back[i], c.r[i]) << i;
    }
}

TEST(RigidMath, WorldInverseInertiaTurnsTheMoments) {
    // A quarter turn about z swaps the x and y moments.
    const double h = std::sqrt(0.5);
    const rigid::Mat3 r = rotation_from_quat(Quat{0, 0, h, h});
    // R diag(1, 2, 3) R^T: h is the sine and cosine of 45 degrees, half the turn. h * h may miss
    // 0.5 by rounding, hence the tolerances, while the z moment is untouched and compares exactly.
    const rigid::Mat3 m = world_inverse_inertia(r, Vec3{1, 2, 3});
    EXPECT_NEAR(m[0], 2.0, 1e-15);
    EXPECT_NEAR(m[4], 1.0, 1e-15);
    EXPECT_EQ(m[8], 3.0);
    EXPECT_NEAR(m[1], 0.0, 1e-15);
    EXPECT_EQ(m[1], m[3]);  // symmetric
}

TEST(RigidMath, Guards) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero of either sign and NaN give way to the fallback; a negative value is kept, because the
    // test is for non-zero, not for positive.
    EXPECT_EQ(nonzero_or(-0.0, 5), 5);
    EXPECT_EQ(nonzero_or(nan, 5), 5);
    EXPECT_EQ(nonzero_or(-1, 5), -1);
    const Vec3 up = normalize_or_up(Vec3{0, 0, 0});
    EXPECT_EQ(up.x, 0);
    EXPECT_EQ(up.y, 1);
    EXPECT_EQ(up.z, 0);
    EXPECT_EQ(normalize_or_up(Vec3{0, 0, -4}).z, -1);
}

TEST(BodyReaderHelpers, QuarterTurnsAndJsonVectors) {
    struct Case {
        int turns;
        Vec3 expected;
    };
    // One turn maps (x, y, z) to (z, y, -x), and four turns wrap round to none.
    const Case cases[] = {{0, {1, 2, 3}}, {1, {3, 2, -1}}, {2, {-1, 2, -3}}, {3, {-3, 2, 1}}, {4, {1, 2, 3}}};
    for (const Case& c : cases) {
        const Vec3 v = quarter_turn_vec3(c.turns, Vec3{1, 2, 3});
        EXPECT_EQ(v.x, c.expected.x) << c.turns;
        EXPECT_EQ(v.y, c.expected.y) << c.turns;
        EXPECT_EQ(v.z, c.expected.z) << c.turns;
    }
    const Vec3 j = json_vec3_zero(parse_json("[1, true]"));
    EXPECT_EQ(j.x, 1);
    EXPECT_EQ(j.y, 1);
    EXPECT_EQ(j.z, 0);
    // The string "7" is not parsed as a number. It reads as 0, like null and an object.
    const Vec3 bad = json_vec3_zero(parse_json("[\"7\", null, {}]"));
    EXPECT_EQ(bad.x + bad.y + bad.z, 0);
    // The local point is turned first, (1, 2, 3) to (3, 2, -1), and then moved by the origin: 100
    // + 3, 0 + 2, 200 - 1.
    const Vec3 p = piece_point(1, Vec3{100, 0, 200}, parse_json("[1, 2, 3]"));
    EXPECT_EQ(p.x, 103);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.z, 199);

    bool present = false;
    double value = 9;
    // A field of the wrong type leaves both outputs alone, so a default set beforehand survives.
    json_number_field(parse_json("{\"m\": \"3\"}"), "m", present, value);
    EXPECT_FALSE(present);
    EXPECT_EQ(value, 9);
    json_number_field(parse_json("{\"m\": 3}"), "m", present, value);
    EXPECT_TRUE(present);
    EXPECT_EQ(value, 3);
}

}  // namespace
}  // namespace rivlox
