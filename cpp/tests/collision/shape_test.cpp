// Shape makers and support routines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "collision/contact_vec.hpp"
#include "collision/shape.hpp"

namespace rivlox {
namespace {

// Row or column order makes no difference for the identity, so a box built with it has its axes on
// x, y and z and its half sizes read directly as coordinates.
constexpr std::array<double, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// With the default tolerance of 0 the coordinates must be equal, though 0.0 and -0.0 still match
// and a NaN fails.
void expect_vec(const Vec3& got, const Vec3& want, double tolerance = 0.0) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(ShapeMakers, KindsAndMargins) {
    struct Case {
        const char* name;
        Shape shape;
        std::int32_t kind;
        double margin;
    };
    // The two cylinder makers give different kinds, 3 from the core size and 5 from the outer
    // size, though both describe a cylinder with a margin.
    const Case cases[] = {
        {"sphere", make_sphere(Vec3{1, 2, 3}, 0.75), 0, 0.75},
        {"capsule", make_capsule(Vec3{0, 0, 0}, Vec3{2, 0, 0}, 0.5), 1, 0.5},
        {"box", make_box(Vec3{}, kIdentity, Vec3{1, 2, 3}, 0.1), 2, 0.1},
        {"cylinder from its core", make_cylinder_core(Vec3{}, Vec3{0, 1, 0}, 1, 2, 0.25), 3, 0.25},
        {"hull", make_hull({Vec3{0, 0, 0}, Vec3{1, 0, 0}}, 0.2), 4, 0.2},
        {"triangle hull", make_triangle_hull(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}), 4, 0.0},
        {"cylinder from its outer size", make_cylinder(Vec3{}, Vec3{0, 1, 0}, 1, 2, 0.25), 5, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.kind, c.kind);
        EXPECT_EQ(c.shape.margin, c.margin);
    }
    // Only the cylinder makers set a bounding radius.
    EXPECT_EQ(cases[0].shape.bounding_radius, 0.0);
    EXPECT_EQ(cases[2].shape.bounding_radius, 0.0);
    EXPECT_EQ(cases[4].shape.bounding_radius, 0.0);
    // A capsule's centre is the midpoint of its segment: halfway from x = 0 to x = 2.
    EXPECT_EQ(cases[1].shape.centre.x, 1.0);
}

TEST(ShapeMakers, CylinderSizes) {
    // Outer radius 8, width 6, margin 0.9: the classic wheel.
    const Shape wheel = make_cylinder(Vec3{1, 2, 3}, Vec3{2, 0, 0}, 8, 6, 0.9);
    EXPECT_EQ(wheel.kind, kShapeCylinder);
    // The maker normalises the axis: (2, 0, 0) is stored as (1, 0, 0).
    expect_vec(wheel.axis, Vec3{1, 0, 0});
    // The core is the outer size less the margin on every side: radius 8 - 0.9 = 7.1, half length
    // 3 - 0.9 = 2.1. The expected values repeat the subtraction because the comparison is exact.
    EXPECT_EQ(wheel.core_radius, 8 - 0.9);
    EXPECT_EQ(wheel.core_half, 6 * 0.5 - 0.9);
    EXPECT_EQ(wheel.cylinder_margin, 0.9);
    EXPECT_EQ(wheel.outer_radius, 8);
    EXPECT_EQ(wheel.length, 6);
    // The distance from the centre to the core's rim, plus the margin: sqrt(50.41 + 4.41) + 0.9,
    // about 8.304.
    EXPECT_EQ(wheel.bounding_radius, std::sqrt(7.1 * 7.1 + 2.1 * 2.1) + 0.9);

    // A margin larger than the radius and the half length leaves an empty core.
    const Shape round = make_cylinder(Vec3{}, Vec3{0, 1, 0}, 0.5, 0.6, 0.7);
    // 0.5 - 0.7 and 0.3 - 0.7 are negative and are clamped to 0, so the bounding radius is the
    // margin alone.
    EXPECT_EQ(round.core_radius, 0.0);
    EXPECT_EQ(round.core_half, 0.0);
    EXPECT_EQ(round.bounding_radius, 0.7);

    // From the core size through the outer size: (m + r) - m, not always r.
    const Shape core = make_cylinder_core(Vec3{}, Vec3{0, 0, 1}, 0.1, 0.1, 0.2);
    // In doubles 0.2 + 0.1 is slightly above 0.3, so taking 0.2 away again leaves slightly more
    // than 0.1.
    EXPECT_EQ(core.core_radius, (0.2 + 0.1) - 0.2);
    EXPECT_NE(core.core_radius, 0.1);
    EXPECT_EQ(core.outer_radius, 0.2 + 0.1);
    EXPECT_EQ(core.length, (0.2 + 0.1) + (0.2 + 0.1));
}

TEST(ShapeMakers, HullCentreIsTheMeanOfEachPointDividedByTheCount) {
    const Shape h = make_hull({Vec3{1, 0, 0}, Vec3{2, 0, 3}, Vec3{4, 0, 0}}, 0.0);
    // Dividing before adding can round differently from 7.0 / 3.0, so the expected value follows
    // the same order of operations.
    EXPECT_EQ(h.centre.x, ((0.0 + 1.0 / 3.0) + 2.0 / 3.0) + 4.0 / 3.0);
    EXPECT_EQ(h.centre.z, 1.0);
    EXPECT_EQ(h.hull_points.size(), 3u);
    const Shape empty = make_hull({}, 0.5);
    // No points means no division by a zero count: the centre stays at the origin rather than
    // becoming NaN.
    expect_vec(empty.centre, Vec3{0, 0, 0});
    EXPECT_TRUE(empty.hull_points.empty());
}

TEST(ShapeSupport, TiesAndDegenerateDirections) {
    const Shape capsule = make_capsule(Vec3{-1, 0, 0}, Vec3{1, 0, 0}, 0.5);
    const Shape box = make_box(Vec3{10, 0, 0}, kIdentity, Vec3{1, 2, 3}, 0.0);
    const Shape hull = make_hull({Vec3{0, 0, 0}, Vec3{1, 5, 0}, Vec3{1, -5, 0}}, 0.0);
    const Shape pillar = make_cylinder(Vec3{0, 0, 0}, Vec3{0, 1, 0}, 2, 4, 0.5);
    const Shape flat = make_cylinder(Vec3{0, 0, 0}, Vec3{0, 0, 0}, 2, 4, 0.5);
    struct Case {
        const char* name;
        // A reference, yet the sphere made inside the table stays valid: brace initialisation of
        // an aggregate extends the temporary's life to that of the array. Giving Case a
        // constructor would lose that and leave the reference dangling.
        const Shape& shape;
        Vec3 d;
        Vec3 want;
    };
    // The answers lie on the core, without the margin. The pillar's core has radius 2 - 0.5 = 1.5
    // and half length 4 / 2 - 0.5 = 1.5, hence (1.5, 1.5, 0) on its rim.
    const Case cases[] = {
        {"sphere: its centre", make_sphere(Vec3{1, 2, 3}, 4), Vec3{1, 1, 1}, Vec3{1, 2, 3}},
        {"capsule across its segment: end a", capsule, Vec3{0, 1, 0}, Vec3{-1, 0, 0}},
        {"capsule along it", capsule, Vec3{1, 0.1, 0}, Vec3{1, 0, 0}},
        {"box across axis 0: +half there", box, Vec3{0, -1, 1}, Vec3{11, -2, 3}},
        {"hull: the earlier of two tying points", hull, Vec3{1, 0, 0}, Vec3{1, 5, 0}},
        {"cylinder along its axis: an end cap's centre", pillar, Vec3{0, -3, 0}, Vec3{0, -1.5, 0}},
        {"cylinder across it: on the rim", pillar, Vec3{3, 4, 0}, Vec3{1.5, 1.5, 0}},
        {"zero axis: every direction is radial", flat, Vec3{0, 2, 0}, Vec3{0, 1.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_vec(shape_support(c.shape, c.d), c.want);
    }
}

TEST(ShapeSupport, AHullWithoutPointsAnswersWithItsCentre) {
    Shape empty = make_hull({}, 0.3);
    // Moved off the origin, so that the centre can be told from a zero default.
    empty.centre = Vec3{4, 5, 6};
    expect_vec(shape_support(empty, Vec3{1, 0, 0}), Vec3{4, 5, 6});
}

TEST(CylinderRoutines, SupportValueAndPointAgree) {
    const Shape c = make_cylinder(Vec3{1, 2, 3}, Vec3{1, 2, 2}, 3, 5, 0.4);
    // Each direction has unit length. The last is the cylinder's own axis, (1, 2, 2) / 3, where
    // the radial part vanishes but for rounding.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 1, 0}, {0.6, 0.8, 0}, {-0.48, 0.6, -0.64}, {1.0 / 3, 2.0 / 3, 2.0 / 3}};
    for (const Vec3& d : dirs) {
        const Vec3 p = cylinder_support_point(c, d);
        EXPECT_NEAR(contact::dot(p, d), cylinder_support_value(c, d), 1e-12);
    }
    // A ball: a cylinder whose margin takes all of its size has no core, and
    // the routines give centre.d + margin.
    const Shape ball = make_cylinder(Vec3{1, 2, 3}, Vec3{0, 1, 0}, 0.5, 1.0, 0.5);
    EXPECT_EQ(cylinder_support_value(ball, Vec3{0, 1, 0}), 2.5);
    // Unlike shape_support, this point includes the margin: z = 3 - 0.5.
    expect_vec(cylinder_support_point(ball, Vec3{0, 0, -1}), Vec3{1, 2, 2.5}, 0.0);
    // make_sphere fills margin, not cylinder_margin: to these routines its
    // shape is the bare centre.
    EXPECT_EQ(cylinder_support_value(make_sphere(Vec3{1, 2, 3}, 0.5), Vec3{0, 1, 0}), 2.0);
}

TEST(CylinderRoutines, DirectionFromTheCoreTowardsAPoint) {
    // Core radius 2, core half 3, axis y.
    const Shape c = make_cylinder_core(Vec3{0, 0, 0}, Vec3{0, 1, 0}, 2, 3, 0.5);
    const double s = 1 / std::sqrt(2.0);
    struct Case {
        const char* name;
        Vec3 p;
        Vec3 fallback;
        Vec3 want;
    };
    // Outside, the nearest core point decides: from (3, 4, 0) it is the rim point (2, 3, 0), a
    // difference of (1, 1, 0). Inside, the nearer surface decides: at (0, 2.5, 0) the cap is 0.5
    // away and the side 2. At (0, 0.5, 0) the side is nearer, 2 against 2.5, but no radial
    // direction exists, so the fallback (1, 7, 0) loses its axial part and gives (1, 0, 0).
    const Case cases[] = {
        {"beside the side", {5, 1, 0}, {1, 0, 0}, {1, 0, 0}},
        {"beyond the lower cap", {0.5, -7, 0}, {1, 0, 0}, {0, -1, 0}},
        {"beyond the rim: towards the rim point", {3, 4, 0}, {1, 0, 0}, {s, s, 0}},
        {"inside, nearer the cap: axial", {0, 2.5, 0}, {1, 0, 0}, {0, 1, 0}},
        {"inside, nearer the side: radial", {0, 0, 1.5}, {1, 0, 0}, {0, 0, 1}},
        {"on the axis, inside: the fallback across the axis", {0, 0.5, 0}, {1, 7, 0}, {1, 0, 0}},
        {"on the axis, fallback along it: axis x (1, 0, 0)", {0, 0.5, 0}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        expect_vec(cylinder_direction_to(c, k.p, k.fallback), k.want, 1e-15);
    }
}

}  // namespace
}  // namespace rivlox
