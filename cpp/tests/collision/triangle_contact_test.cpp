// The contact of one collider triangle with a cylinder: face, bent-edge and
// corner directions, and the closest point on a triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collider_fixture.hpp"
#include "collision/contact_vec.hpp"
#include "collision/triangle_contact.hpp"

namespace rivlox {
namespace {

using collider_test::add_quad;
using collider_test::expect_vec;
using collider_test::tri;
using collider_test::wheel;

constexpr double kPi = 3.141592653589793;

// A ball of radius r through the cylinder makers (no core).
Shape ball(Vec3 c, double r) { return make_cylinder(c, Vec3{0, 1, 0}, r, 2 * r, r); }

// A roof along z whose faces meet at the ridge x = 0, y = 10 at a right angle:
// triangle 1 rises to it from x = -10, triangle 2 falls from it to x = 10.
TrackCollider right_roof() {
    std::vector<MeshTriangle> t;
    add_quad(t, -10, -40, 0, 40, [](double x, double) { return x + 10; });
    add_quad(t, 0, -40, 10, 40, [](double x, double) { return 10 - x; });
    return TrackCollider(t, 32.0, [](const Vec3&, const Vec3&) { return true; });
}

TEST(TriangleContact, SeamsAndFlatEdgesOnlyEverGiveTheFaceNormal) {
    std::vector<MeshTriangle> t = collider_test::flat_floor(64, 4);
    const TrackCollider c(t, 32.0, [](const Vec3&, const Vec3&) { return true; });
    for (double v : c.edge_values) ASSERT_EQ(v, -1.0);
    // A wheel over every edge and corner of the floor, pressed in by 0.25.
    for (double x = -60; x <= 60; x += 7.5)
        for (std::int32_t i = 0; i < c.count; ++i) {
            const TriangleContact tc = triangle_contact(c, i, wheel(Vec3{x, 7.75, x * 0.5}));
            EXPECT_EQ(tc.kind, kTriangleFace);
            expect_vec(tc.normal, Vec3{0, 1, 0}, 0.0);
            EXPECT_NEAR(tc.depth, 0.25, 1e-12);
        }
}

TEST(TriangleContact, AWheelOnTheFaceFarFromTheEdgesKeepsTheFaceNormal) {
    // Every edge of a lone triangle is open (+1), yet bending only adds overlap.
    const TrackCollider c({tri({-50, 0, -50}, {-50, 0, 50}, {50, 0, -50})}, 32.0, {});
    for (double v : c.edge_values) ASSERT_EQ(v, 1.0);
    const TriangleContact tc = triangle_contact(c, 0, wheel(Vec3{-20, 7.6, -20}));
    EXPECT_EQ(tc.kind, kTriangleFace);
    expect_vec(tc.normal, Vec3{0, 1, 0}, 0.0);
    EXPECT_NEAR(tc.depth, 0.4, 1e-12);
}

TEST(TriangleContact, AWheelOverARightAngledRidgeTurnsSmoothlyFromFaceToFace) {
    const TrackCollider roof = right_roof();
    ASSERT_NEAR(roof.edge_values[1 * 3 + 1], 1.0, 1e-15);
    // The wheel presses 0.3 into the ridge line from the angle phi off
    // vertical. Sixteen golden-section steps leave tau within about 1e-4,
    // the normal within 2e-4 rad and the depth within 2e-7 in the worst case.
    Vec3 last{};
    for (int deg = -40; deg <= 40; deg += 5) {
        SCOPED_TRACE(deg);
        const double phi = deg * kPi / 180;
        const Vec3 dir{std::sin(phi), std::cos(phi), 0};
        const Shape w = wheel(Vec3{dir.x * 7.7, 10 + dir.y * 7.7, 3});
        for (std::int32_t t : {1, 2}) {
            const TriangleContact tc = triangle_contact(roof, t, w);
            EXPECT_EQ(tc.kind, t == 1 ? kTriangleEdge0 + 1 : kTriangleEdge0);
            expect_vec(tc.normal, dir, 2e-4);
            EXPECT_NEAR(tc.depth, 0.3, 2e-7);
        }
        const Vec3 n = triangle_contact(roof, 1, w).normal;
        if (deg > -40) {
            EXPECT_GT(n.x, last.x);
        }
        last = n;
    }
    // Further down a face its own normal holds.
    const Vec3 n1{-std::sqrt(0.5), std::sqrt(0.5), 0};
    const TriangleContact face = triangle_contact(roof, 1, wheel(Vec3{-5 + n1.x * 7.5, 5 + n1.y * 7.5, 0}));
    EXPECT_EQ(face.kind, kTriangleFace);
    expect_vec(face.normal, n1, 1e-15);
    EXPECT_NEAR(face.depth, 0.5, 1e-12);
}

TEST(TriangleContact, AnEdgeOfValue6Point3BendsTheNormalBy162Degrees) {
    // A flat triangle folded back under itself by 170 degrees: the edge value
    // is capped at 6.3, a bend of 2 atan 6.3.
    std::vector<MeshTriangle> t;
    add_quad(t, -10, -10, 0, 10, collider_test::flat);
    const double a = 170 * kPi / 180;
    t.push_back(tri({0, 0, -10}, {0, 0, 10}, {10 * std::cos(a), -10 * std::sin(a), 10}));
    const TrackCollider fold(t, 32.0, {});
    ASSERT_EQ(fold.edge_values[1 * 3 + 1], 6.3);
    // A ball round the edge at 170 degrees: the normal goes as far as it may.
    const TriangleContact tc = triangle_contact(fold, 1, ball(Vec3{0.4 * std::sin(a), 0.4 * std::cos(a), 0}, 0.5));
    EXPECT_EQ(tc.kind, kTriangleEdge0 + 1);
    const double q = 1 / (6.3 * 6.3 + 1);
    expect_vec(tc.normal, Vec3{(6.3 + 6.3) * q, (1 - 6.3 * 6.3) * q, 0}, 1e-15);
    EXPECT_NEAR(std::acos(tc.normal.y) * 180 / kPi, 2 * std::atan(6.3) * 180 / kPi, 1e-9);
    EXPECT_NEAR(std::acos(tc.normal.y) * 180 / kPi, 161.96, 0.01);
    EXPECT_NEAR(tc.depth, 0.5 - 0.4 * std::cos(a - 2 * std::atan(6.3)), 1e-12);
}

TEST(TriangleContact, TheGoldenSectionFindsTheBendBetweenSamples) {
    EXPECT_EQ(kGoldenSectionRatio, 0.6180339887498949);
    EXPECT_EQ(kGoldenSectionRatio, (std::sqrt(5.0) - 1) / 2);
    // A lone triangle's open edge bends up to 90 degrees; a ball round it at
    // 50 degrees lies between the samples at tau = 3/8 and 4/8.
    const TrackCollider c({tri({-10, 0, -10}, {-10, 0, 10}, {0, 0, 10}), tri({-10, 0, -10}, {0, 0, 10}, {0, 0, -10})},
                          32.0, {});
    const double b = 50 * kPi / 180;
    const TriangleContact tc = triangle_contact(c, 1, ball(Vec3{0.45 * std::sin(b), 0.45 * std::cos(b), 0}, 0.5));
    EXPECT_EQ(tc.kind, kTriangleEdge0 + 1);
    // Sixteen steps shrink the bracket of tau by 0.618^16 to about 1e-4.
    EXPECT_NEAR(std::atan2(tc.normal.x, tc.normal.y), b, 1e-4);
    EXPECT_NEAR(tc.depth, 0.05, 1e-8);
}

TEST(TriangleContact, CornersGiveContactsInsideTheirCone) {
    const TrackCollider c({tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0})}, 32.0, {});
    // Above the plane, diagonally off corner 0: towards the ball.
    const TriangleContact above = triangle_contact(c, 0, ball(Vec3{-0.2, 0.2, -0.2}, 0.5));
    EXPECT_EQ(above.kind, kTriangleCorner0);
    const double s = 1 / std::sqrt(3.0);
    expect_vec(above.normal, Vec3{-s, s, -s}, 1e-15);
    EXPECT_NEAR(above.depth, 0.5 - 0.2 * std::sqrt(3.0), 1e-15);
    // Below the plane the corner direction leans outside the quarter-turn
    // cone of its open edges; the edges bent to 90 degrees answer instead.
    const TriangleContact below = triangle_contact(c, 0, ball(Vec3{-0.3, -0.3, -0.3}, 0.5));
    EXPECT_EQ(below.kind, kTriangleEdge0);
    expect_vec(below.normal, Vec3{-1, 0, 0}, 1e-12);
    EXPECT_NEAR(below.depth, 0.2, 1e-12);
}

TEST(TriangleContact, TheWheelsShortcutMatchesTheGeneralSeparation) {
    // Kind 5 takes the overlap along a bent direction from dot products made
    // once per edge; kind 3 with the same sizes goes through
    // triangle_separation. Both describe the same overlap.
    const TrackCollider roof = right_roof();
    for (int deg = -70; deg <= 70; deg += 10) {
        for (double tilt : {0.0, 0.3, 0.9}) {
            SCOPED_TRACE(testing::Message() << deg << " degrees, tilt " << tilt);
            const double phi = deg * kPi / 180;
            const Shape w5 = wheel(Vec3{std::sin(phi) * 7.8, 10 + std::cos(phi) * 7.8, 1}, Vec3{tilt, 0.2, 1});
            Shape w3 = w5;
            w3.kind = kShapeCylinderCore;
            for (std::int32_t t = 0; t < roof.count; ++t) {
                const TriangleContact a = triangle_contact(roof, t, w5);
                const TriangleContact b = triangle_contact(roof, t, w3);
                EXPECT_EQ(a.kind, b.kind);
                EXPECT_NEAR(a.depth, b.depth, 1e-12);
                expect_vec(a.normal, b.normal, 1e-6);
            }
        }
    }
}

TEST(ClosestPointOnTriangle, EveryRegion) {
    const Vec3 a{0, 0, 0}, b{10, 0, 0}, c{0, 0, 10};
    struct Case {
        const char* region;
        Vec3 p;
        Vec3 want;
    };
    const Case cases[] = {
        {"vertex a", {-1, 5, -1}, {0, 0, 0}}, {"vertex b", {12, 1, -1}, {10, 0, 0}},
        {"edge ab", {5, 3, -2}, {5, 0, 0}},   {"vertex c", {-1, 0, 12}, {0, 0, 10}},
        {"edge ac", {-2, 1, 4}, {0, 0, 4}},   {"edge bc", {6, -2, 6}, {5, 0, 5}},
        {"face", {2, 7, 3}, {2, 0, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.region);
        expect_vec(closest_point_on_triangle(k.p, a, b, c), k.want, 1e-15);
    }
}

}  // namespace
}  // namespace rivlox
