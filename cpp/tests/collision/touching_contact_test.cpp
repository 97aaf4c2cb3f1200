// Pairs that only touch (their cores overlap or part by some 1e-9 of their
// size) must get the separating normal: along it the cores overlap by no
// more than the contact's depth. A normal taken from the distance search's
// last remainder, a rounding-sized vector of any direction, once pointed into
// the shapes, so that separating along it needed a push of a third of the box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "collision/contact_vec.hpp"
#include "collision/convex_contact.hpp"
#include "support/ccd_shapes.hpp"
#include "support/random_shapes.hpp"

namespace rivlox {
namespace {

using shape_test::Random;

// Box axes 0 and 1, and axis 2 as their cross product.
std::array<double, 9> box_axes(const Vec3& a0, const Vec3& a1) {
    const Vec3 a2 = contact::cross(a0, a1);
    return {a0.x, a0.y, a0.z, a1.x, a1.y, a1.z, a2.x, a2.y, a2.z};
}

double support_along(const Shape& s, const Vec3& n) {
    const double d[3] = {n.x, n.y, n.z};
    return contact::dot(shape_test::ccd_core_support(s, d), n);
}

// How far A's core must move along the unit n (from B towards A) to clear B's.
double overlap_along(const Shape& A, const Shape& B, const Vec3& n) {
    return support_along(B, n) + support_along(A, contact::neg(n));
}

// The box of size about 1 and, touching it from a random side, a hull of 15
// points about `size` across, both somewhere within 2 of the origin.
struct TouchingPair {
    Shape box, hull;
};

TouchingPair box_touching_hull(Random& r, double size) {
    TouchingPair p;
    const Vec3 c = r.direction();
    p.box = make_box(Vec3{c.x * 2, c.y * 2, c.z * 2}, r.rotation(),
                     Vec3{r.uniform(0.2, 1), r.uniform(0.2, 1), r.uniform(0.2, 1)}, 0.0);
    const std::array<double, 9> R = r.rotation();
    std::vector<Vec3> points;
    for (int k = 0; k < 15; ++k) {
        const double qx = r.uniform(-1, 1) * size, qy = r.uniform(-1, 1) * size * 0.7;
        const double qz = r.uniform(-1, 1) * size * 0.5;
        points.push_back(Vec3{R[0] * qx + R[1] * qy + R[2] * qz, R[3] * qx + R[4] * qy + R[5] * qz,
                              R[6] * qx + R[7] * qy + R[8] * qz});
    }
    // Moved so that its furthest point along n lies within 1e-9 of the
    // larger size of the box's lowest point along n.
    const Vec3 n = r.direction();
    const double gap = std::fmax(size, 1.0) * r.uniform(-1e-9, 1e-9);
    const double down[3] = {-n.x, -n.y, -n.z}, up[3] = {n.x, n.y, n.z};
    const Vec3 a = shape_test::ccd_core_support(p.box, down);
    const Vec3 b = shape_test::ccd_core_support(make_hull(points, 0.0), up);
    for (Vec3& q : points)
        q = Vec3{q.x + (a.x - n.x * gap - b.x), q.y + (a.y - n.y * gap - b.y), q.z + (a.z - n.z * gap - b.z)};
    p.hull = make_hull(points, 0.0);
    return p;
}

TEST(TouchingContact, TheNormalSeparatesTheShapes) {
    // A box and a thin cylinder whose end rim rests on the box's first face.
    const Vec3 a0{0.22917423978824658, 0.43757356416594856, -0.8694875178865924};
    const Vec3 a1{0.82467034012062834, -0.56182250639664866, -0.065378141848130344};
    const Shape box = make_box(Vec3{8.9289784228873401, 0.71480083644267722, 2.9258332391057751}, box_axes(a0, a1),
                               Vec3{0.14597702768898282, 0.35817946090349595, 0.17493711778527674}, 0.0);
    const Shape cylinder = make_cylinder(Vec3{9.1652820305694593, 0.71703891052556878, 2.7862751271834187},
                                         Vec3{-0.23735169572923676, 0.96240656704854355, 0.13205215725724856},
                                         0.013754072004658308, 0.13648088197554087, 0.0);
    {
        const ShapeContact c = convex_contact(box, cylinder);
        EXPECT_LT(std::fabs(c.depth), 1e-8);
        EXPECT_LT(contact::dot(c.normal, a0), -1.0 + 1e-6) << "out of the box's first face, towards the box";
        EXPECT_LT(overlap_along(box, cylinder, c.normal), 1e-8);
    }
    // Boxes against 15-point hulls 0.03 and 256 across, each touching from a
    // random side; at both sizes most of these pairs once got a normal that
    // pointed into the shapes.
    struct Size {
        double size;
        std::uint64_t seed;
    };
    for (const Size s : {Size{0.03, 64}, Size{256.0, 65}}) {
        Random r(s.seed);
        for (int i = 0; i < 100; ++i) {
            SCOPED_TRACE(testing::Message() << "hull of " << s.size << ", pair " << i);
            const TouchingPair p = box_touching_hull(r, s.size);
            for (const bool boxFirst : {true, false}) {
                const Shape& A = boxFirst ? p.box : p.hull;
                const Shape& B = boxFirst ? p.hull : p.box;
                const ShapeContact c = convex_contact(A, B);
                ASSERT_FALSE(c.fallback);
                const double scale = std::fmax(1.0, s.size);
                EXPECT_LT(std::fabs(c.depth), 1e-7 * scale);
                EXPECT_LT(overlap_along(A, B, c.normal) - c.depth, 1e-7 * scale) << "box first: " << boxFirst;
            }
        }
    }
}

}  // namespace
}  // namespace rivlox
