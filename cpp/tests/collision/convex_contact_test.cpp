// The distance search, the subset solver, the penetration search and the
// convex contact against worked examples and analytic sphere and box answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "collision/contact_vec.hpp"
#include "collision/convex_contact.hpp"
#include "collision/epa.hpp"
#include "collision/gjk.hpp"
#include "collision/simplex.hpp"

namespace rivlox {
namespace {

constexpr std::array<double, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

void expect_vec(const Vec3& got, const Vec3& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(ConvexContact, CoincidentSpheresFallBackWithTheUpwardNormal) {
    const ShapeContact c = convex_contact(make_sphere(Vec3{1, 2, 3}, 1.0), make_sphere(Vec3{1, 2, 3}, 2.0));
    EXPECT_EQ(c.depth, 3.0);
    expect_vec(c.normal, kFallbackContactNormal, 0.0);
    expect_vec(c.point, Vec3{1, 2, 3}, 0.0);
    EXPECT_TRUE(c.penetrating);
    EXPECT_TRUE(c.fallback);
    EXPECT_EQ(c.iterations, 0);
    EXPECT_EQ(kFallbackContactNormal.y, 1.0);
}

TEST(ConvexContact, RoughAnswersPointFromCentreToCentre) {
    // A point core in the plane of a flat box core: the cores meet, but A - B
    // is flat, so the penetration search cannot complete a tetrahedron.
    const Shape A = make_sphere(Vec3{0.5, 0, 0.2}, 1.0);
    const Shape B = make_box(Vec3{0, 0, 0}, kIdentity, Vec3{1, 0, 1}, 0.25);
    const ShapeContact c = convex_contact(A, B);
    EXPECT_TRUE(c.penetrating);
    EXPECT_TRUE(c.fallback);
    EXPECT_EQ(c.depth, 1.25);
    const double L = std::sqrt(0.5 * 0.5 + 0.2 * 0.2);
    expect_vec(c.normal, Vec3{0.5 / L, 0, 0.2 / L}, 1e-15);
    expect_vec(c.point, Vec3{0, 0, 0}, 0.0);

    // With the centres together too there is no direction: straight up.
    Shape same = A;
    same.centre = B.centre;
    expect_vec(convex_contact(same, B).normal, kFallbackContactNormal, 0.0);
}

TEST(ConvexContact, SpheresApartAndOverlapping) {
    struct Case {
        const char* name;
        Vec3 a;
        double ra;
        Vec3 b;
        double rb;
    };
    const Case cases[] = {
        {"3 apart along x, A on +x", {3, 0, 0}, 1, {0, 0, 0}, 1},
        {"3 apart along x, A on -x", {-3, 0, 0}, 1, {0, 0, 0}, 1},
        {"overlapping by 0.5", {0, 1.5, 0}, 1, {0, 0, 0}, 1},
        {"diagonal", {1, 2, 2}, 0.5, {-1, 0, 1}, 2},
        {"touching", {0, 0, 2.5}, 1, {0, 0, 0}, 1.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const ShapeContact c = convex_contact(make_sphere(k.a, k.ra), make_sphere(k.b, k.rb));
        const Vec3 d = contact::sub(k.a, k.b);
        const double L = contact::length(d);
        const Vec3 n{d.x / L, d.y / L, d.z / L};
        EXPECT_FALSE(c.penetrating);
        EXPECT_FALSE(c.fallback);
        EXPECT_NEAR(c.depth, (k.ra + k.rb) - L, 1e-15);
        expect_vec(c.normal, n, 1e-15);
        expect_vec(c.point, Vec3{k.b.x + n.x * k.rb, k.b.y + n.y * k.rb, k.b.z + n.z * k.rb}, 1e-15);
    }
    const ShapeContact worked = convex_contact(make_sphere(Vec3{3, 0, 0}, 1), make_sphere(Vec3{0, 0, 0}, 1));
    EXPECT_EQ(worked.depth, -1.0);
    expect_vec(worked.normal, Vec3{1, 0, 0}, 0.0);
    expect_vec(worked.point, Vec3{1, 0, 0}, 0.0);
    const GjkResult g = gjk_distance(make_sphere(Vec3{3, 0, 0}, 1), make_sphere(Vec3{0, 0, 0}, 1));
    EXPECT_TRUE(g.separated);
    EXPECT_EQ(g.distance, 3.0);
    EXPECT_EQ(g.simplex.count, 0);
    EXPECT_EQ(g.iterations, 0) << "two points: the second support point repeats the first";
}

// The point of an axis-aligned box nearest to p.
Vec3 clamp_to_box(const Vec3& p, const Vec3& c, const Vec3& h) {
    return Vec3{std::fmax(c.x - h.x, std::fmin(c.x + h.x, p.x)), std::fmax(c.y - h.y, std::fmin(c.y + h.y, p.y)),
                std::fmax(c.z - h.z, std::fmin(c.z + h.z, p.z))};
}

TEST(ConvexContact, SphereAgainstBox) {
    const Vec3 bc{1, -2, 0.5};
    const Vec3 h{2, 1, 3};
    const Shape box = make_box(bc, kIdentity, h, 0.0);
    // Outside the box: face, edge and corner regions.
    const Vec3 outside[] = {{4, -2, 0.5}, {4.5, 0.5, 1}, {-2, -4, -3.5}, {1.2, -2.2, 5}};
    for (const Vec3& p : outside) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        const Vec3 q = clamp_to_box(p, bc, h);
        const double dist = contact::length(contact::sub(p, q));
        const ShapeContact c = convex_contact(make_sphere(p, 0.75), box);
        EXPECT_FALSE(c.penetrating);
        EXPECT_NEAR(c.depth, 0.75 - dist, 1e-12);
        expect_vec(c.normal, Vec3{(p.x - q.x) / dist, (p.y - q.y) / dist, (p.z - q.z) / dist}, 1e-9);
        expect_vec(c.point, q, 1e-9);
    }
    // Inside the box core: out through the nearest face, the radius added.
    struct Inside {
        Vec3 p;
        Vec3 n;
        double faceDistance;
    };
    const Inside inside[] = {
        {{2.5, -2, 0.5}, {1, 0, 0}, 0.5}, {{1, -2.8, 0}, {0, -1, 0}, 0.2}, {{0.5, -2, 3}, {0, 0, 1}, 0.5}};
    for (const Inside& k : inside) {
        SCOPED_TRACE(testing::Message() << k.p.x << " " << k.p.y << " " << k.p.z);
        const ShapeContact c = convex_contact(make_sphere(k.p, 0.75), box);
        EXPECT_TRUE(c.penetrating);
        EXPECT_FALSE(c.fallback);
        EXPECT_NEAR(c.depth, k.faceDistance + 0.75, 1e-12);
        expect_vec(c.normal, k.n, 1e-12);
    }
}

TEST(ConvexContact, BoxAgainstBox) {
    const Vec3 h{1, 1, 1};
    struct Case {
        const char* name;
        Vec3 a;
        double margins;
        double depth;
        Vec3 normal;
        bool penetrating;
    };
    const double corner = std::sqrt(0.5 * 0.5 + 0.25 * 0.25 + 0.75 * 0.75);
    const Case cases[] = {
        {"apart along y", {0.3, 2.5, -0.2}, 0.0, -0.5, {0, 1, 0}, false},
        {"apart corner to corner",
         {2.5, -2.25, 2.75},
         0.0,
         -corner,
         {0.5 / corner, -0.25 / corner, 0.75 / corner},
         false},
        {"apart, margins overlap", {0, 0, -2.4}, 0.25, 0.1, {0, 0, -1}, false},
        {"overlapping least along x", {1.8, 0.5, 0.3}, 0.0, 0.2, {1, 0, 0}, true},
        {"overlapping least along -z", {0.1, -0.4, -1.5}, 0.1, 0.5 + 0.2, {0, 0, -1}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Shape A = make_box(k.a, kIdentity, h, k.margins);
        const Shape B = make_box(Vec3{0, 0, 0}, kIdentity, h, k.margins);
        const ShapeContact c = convex_contact(A, B);
        EXPECT_EQ(c.penetrating, k.penetrating);
        EXPECT_NEAR(c.depth, k.depth, 1e-12);
        expect_vec(c.normal, k.normal, 1e-12);
    }
    // Faces touching: a core distance below 1e-10 counts as intersecting.
    const GjkResult touching =
        gjk_distance(make_box(Vec3{2, 0.5, 0}, kIdentity, h, 0), make_box(Vec3{}, kIdentity, h, 0));
    EXPECT_FALSE(touching.separated);
    EXPECT_GE(touching.simplex.count, 1);
}

// A sphere inside a cylinder: its point core lies at a depth below the side
// or the nearer end cap, whichever is less, and the margins add the sphere's
// radius. Large cylinders far from the origin give end caps of many support
// points that lie in one plane up to rounding; a face of the cap taken to see
// a point in its plane turned the polytope inside out, and the search settled
// on a face at a negative distance along the axis.
TEST(ConvexContact, SpheresDeepInsideLargeCylindersFarFromTheOrigin) {
    struct Case {
        Vec3 sphere;
        double radius;
        Vec3 centre, axis;
        double cylinderRadius, length;
    };
    const Case cases[] = {
        // Reported against an independent library: depth -262.94, now about 398.
        {{19914.506789803363, -2581.3015358616713, -10193.322034015837},
         172.2823136872058,
         {19911.566047000702, -2575.8483909403958, -10197.603562616254},
         {0.69393070454397177, 0.20939231460043756, -0.6889230986673176},
         230.63178251492269,
         874.53790084147897},
        // Found by a seeded search of sphere-in-cylinder pairs: the same turn of a
        // face in the cap's plane near the origin, and far along the axis.
        {{-4.6886494172564124, 1.3746985820779996, 1.6440532615497134},
         0.46712508507176459,
         {1.5592430000333466, 0.84934352952656811, 1.49776283697055},
         {0.99246870168208901, -0.12225297381921109, -0.0077515529945892635},
         4.7594857973601554,
         23.677174507934303},
        {{132.07889709320244, -177.0217199238358, 432.16744097354217},
         2.3933886671323874,
         {124.5919250317512, -155.29619559551566, 440.41872754088365},
         {-0.45064697313187929, 0.85948255967444109, 0.24126134216352615},
         63.093703198124956,
         253.22860111301551},
    };
    for (const Case& k : cases) {
        const Shape A = make_sphere(k.sphere, k.radius);
        const Shape B = make_cylinder(k.centre, k.axis, k.cylinderRadius, k.length, 0.0);
        const Vec3 v = contact::sub(k.sphere, B.centre);
        const double g = contact::dot(v, B.axis);
        const double across = contact::length(Vec3{v.x - g * B.axis.x, v.y - g * B.axis.y, v.z - g * B.axis.z});
        const double want = std::min(B.core_radius - across, B.core_half - std::fabs(g)) + k.radius;
        const ShapeContact c = convex_contact(A, B);
        SCOPED_TRACE(testing::Message() << "cylinder radius " << k.cylinderRadius << ", expected depth " << want);
        EXPECT_TRUE(c.penetrating);
        EXPECT_FALSE(c.fallback);
        // The polytope's face lies inside the curved side: a little short, never beyond.
        EXPECT_LT(c.depth, want + 1e-9 * k.length);
        EXPECT_GT(c.depth, want - 2e-3 * k.length);
        EXPECT_NEAR(contact::length(c.normal), 1.0, 1e-12);
    }
}

// A cylinder's support along (or within rounding of) its axis is the centre
// of the end cap: a radial part that is only rounding is no direction. Just
// off the axis the rim point is kept, and the point stays in the cap's plane.
TEST(ShapeSupport, CylinderCapFacingADirectionAlongItsAxisWithinRounding) {
    const Vec3 axis = contact::normalise(Vec3{0.69393070454397177, 0.20939231460043756, -0.6889230986673176});
    const Shape c = make_cylinder(Vec3{19911.5, -2575.8, -10197.6}, axis, 230.0, 874.0, 0.0);
    const Vec3 top{c.centre.x + axis.x * c.core_half, c.centre.y + axis.y * c.core_half,
                   c.centre.z + axis.z * c.core_half};
    struct Case {
        double scale;   // |d|
        double across;  // the part of d across the axis, relative to |d|
        bool rim;
    };
    const Case cases[] = {{1.0, 0.0, false},   {1.0, 1e-13, false},   {1.0, 1e-9, false},   {1.0, 1e-7, true},
                          {400.0, 0.0, false}, {400.0, 1e-11, false}, {400.0, 1e-9, false}, {400.0, 1e-6, true}};
    const Vec3 side = contact::normalise(contact::cross(axis, Vec3{1, 0, 0}));
    for (const Case& k : cases) {
        const Vec3 d{(axis.x + side.x * k.across) * k.scale, (axis.y + side.y * k.across) * k.scale,
                     (axis.z + side.z * k.across) * k.scale};
        const Vec3 p = shape_support(c, d);
        SCOPED_TRACE(testing::Message() << "|d| " << k.scale << ", across " << k.across);
        // In the cap's plane: a rim point within the rounding of d's radial
        // part (about 1e-16 |d|) scaled up to the radius, the cap's centre
        // within the rounding of its coordinates.
        const double plane = k.rim ? c.core_radius * 1e-15 / k.across : 1e-10;
        EXPECT_NEAR(contact::dot(contact::sub(p, top), axis), 0.0, plane);
        const double fromCentre = contact::length(contact::sub(p, top));
        if (k.rim)
            EXPECT_NEAR(fromCentre, c.core_radius, 1e-6);
        else
            EXPECT_NEAR(fromCentre, 0.0, 1e-9);
    }
}

TEST(SimplexSolver, CoincidentPointsAreSkippedAndTiesGoToFewerPointsThenEarlierMasks) {
    const auto point = [](double x, double y, double z) { return SupportPoint{Vec3{x, y, z}, Vec3{x, y, z}, Vec3{}}; };
    double w[4];
    const SupportPoint same[2] = {point(1, 2, 3), point(1, 2, 3)};
    EXPECT_FALSE(solve_affine_weights(same, 2, w));
    Simplex twice;
    twice.push(same[0]);
    twice.push(same[1]);
    const SimplexResult r = closest_on_simplex(twice);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.sub.count, 1);
    EXPECT_EQ(r.distance2, 14.0);

    // A square in the plane x = 1: both diagonals and the triangles reach
    // (1, 0, 0). The diagonal of mask 0110 (points 1 and 2) comes before
    // that of mask 1001, and any pair before the triangles.
    Simplex square;
    square.push(point(1, 1, 1));
    square.push(point(1, -1, 1));
    square.push(point(1, 1, -1));
    square.push(point(1, -1, -1));
    const SimplexResult s = closest_on_simplex(square);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.distance2, 1.0);
    ASSERT_EQ(s.sub.count, 2);
    EXPECT_EQ(s.sub[0].w.y, -1.0);
    EXPECT_EQ(s.sub[1].w.y, 1.0);
    EXPECT_EQ(s.sub[1].w.z, -1.0);
    EXPECT_EQ(s.weights[0], 0.5);
    EXPECT_EQ(s.weights[1], 0.5);
    EXPECT_EQ(s.weights[2], 0.0);

    EXPECT_FALSE(closest_on_simplex(Simplex{}).found);
}

TEST(Epa, APointSimplexOfTwoPointCoresCannotBeCompleted) {
    const Shape A = make_sphere(Vec3{0, 0, 0}, 1);
    const Shape B = make_sphere(Vec3{0, 0, 0}, 1);
    Simplex one;
    one.push(minkowski_support(A, B, Vec3{1, 0, 0}));
    const EpaResult e = epa_penetration(A, B, one);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.depth, 0.0);
    EXPECT_FALSE(epa_penetration(A, B, Simplex{}).ok);
}

TEST(Epa, BoxCoresInsideEachOther) {
    // A's core sits 0.3 inside B's along +y and deeper elsewhere.
    const Shape A = make_box(Vec3{0.2, 1.2, -0.1}, kIdentity, Vec3{0.5, 0.5, 0.5}, 0.0);
    const Shape B = make_box(Vec3{0, 0, 0}, kIdentity, Vec3{2, 1, 2}, 0.0);
    const GjkResult g = gjk_distance(A, B);
    ASSERT_FALSE(g.separated);
    const EpaResult e = epa_penetration(A, B, g.simplex);
    ASSERT_TRUE(e.ok);
    EXPECT_NEAR(e.depth, 0.3, 1e-12) << "A's lower face at 0.7, B's upper face at 1";
    expect_vec(e.normal, Vec3{0, -1, 0}, 1e-12);
    // The witnesses lie on the two faces that touch once A moves out.
    EXPECT_NEAR(e.witness_a.y, 0.7, 1e-12);
    EXPECT_NEAR(e.witness_b.y, 1.0, 1e-12);
    const ShapeContact c = convex_contact(A, B);
    EXPECT_NEAR(c.depth, 0.3, 1e-12);
    expect_vec(c.normal, Vec3{0, 1, 0}, 1e-12);
}

TEST(Epa, FacesTurnAwayFromTheCentroid) {
    std::vector<SupportPoint> p(3);
    p[0].w = Vec3{0, 0, 0};
    p[1].w = Vec3{1, 0, 0};
    p[2].w = Vec3{0, 1, 0};
    const EpaFace up = make_epa_face(p, Vec3{0.2, 0.2, -1}, 0, 1, 2);
    expect_vec(up.normal, Vec3{0, 0, 1}, 0.0);
    EXPECT_EQ(up.b, 1);
    const EpaFace down = make_epa_face(p, Vec3{0.2, 0.2, 1}, 0, 1, 2);
    expect_vec(down.normal, Vec3{0, 0, -1}, 0.0);
    EXPECT_EQ(down.b, 2);
    EXPECT_EQ(down.c, 1);
    EXPECT_EQ(down.distance, 0.0);
}

}  // namespace
}  // namespace rivlox
