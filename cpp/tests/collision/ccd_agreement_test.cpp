// GJK and EPA against libccd, an independent implementation, on 4000 seeded
// random pairs of spheres, boxes, cylinders and hulls of about unit size (250
// of each ordered pair of kinds). Penetrations along a direction are measured
// with the independent support functions of support/ccd_shapes.hpp. The
// tolerances below were checked on 40 further seeds (160,000 pairs); the
// largest differences seen there are quoted.
//
// Cores apart. libccd 2.1 has no distance query, so its MPR intersection test
// decides, by bisection, how far A's core must be swept to meet B's core; that
// sweep is the core distance.
//  - Distance: within 1e-9 of libccd's for polytopes (2.3e-11 seen). GJK stops
//    once a pass gains less than 1e-9 |v|^2 + 1e-14, which leaves about
//    5e-10 |v|. With a cylinder 1e-4: MPR's portal on a curved side stops
//    short of the surface (4.6e-5 seen), so there the gap below certifies ours.
//  - Normal: certified by the gap it leaves between the cores. No direction
//    separates them by more than the distance, and one at an angle t from the
//    true normal by at most d cos t, so a gap equal to our distance bounds
//    both: within 1e-10 for polytopes (2.4e-11 seen) and 1e-8 with a cylinder
//    (GJK's slow approach to a curved side; 2.7e-9 seen), which bounds the
//    angle by sqrt(2e-8 / d).
//  - When a cylinder's end cap faces the normal (its axis within 1e-6 rad of
//    it) every bound is 1e-3 (6e-5 seen): the support rule takes the radial
//    part of an unnormalised direction whenever it is longer than 1e-12, and
//    that near-axial residual is mostly rounding, so the rim points the
//    searches get lie slightly off the cap's plane.
//
// Cores intersecting. libccd's EPA is the reference where its own answer is
// consistent (the penetration along its normal equals its depth within 1e-6,
// 1e-4 with a cylinder); libccd 2.1 returns, in some set-ups, depths that no
// direction achieves, and there ours must still not exceed the penetration
// along libccd's normal (every direction bounds the depth from above).
//  - Polytopes (boxes, hulls and the point cores of spheres): both searches
//    end on an exact face of the same polytope; depths agree within 1e-9
//    (1e-15 seen) and normals within 1e-6 rad unless two faces tie (then ours
//    must achieve the same depth along its own normal).
//  - With a cylinder core A - B has a curved side and our search stops after
//    64 expansions, so its depth (a face of a polytope inside A - B, hence a
//    lower bound) may fall short of the true one: by at most 1e-2 against
//    libccd (2.1e-3 seen), with the penetration along our normal, an upper
//    bound, within 2e-2 of our depth (1.3e-2 seen): what 64 expansions leave
//    of a curve of unit radius. Ours may exceed libccd's by 1e-4 (5.6e-5
//    seen), libccd's own error on a curved side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "collision/contact_vec.hpp"
#include "collision/convex_contact.hpp"
#include "collision/epa.hpp"
#include "collision/gjk.hpp"
#include "support/ccd_shapes.hpp"
#include "support/random_shapes.hpp"

namespace rivlox {
namespace {

using shape_test::Kind;
using shape_test::Random;

constexpr int kPairsPerKindPair = 250;

bool curved(const Shape& s) { return s.kind == kShapeCylinder || s.kind == kShapeCylinderCore; }

double angle_between(const Vec3& a, const Vec3& b) {
    const double c = contact::dot(a, b) / (contact::length(a) * contact::length(b));
    return std::acos(std::max(-1.0, std::min(1.0, c)));
}

double support_along(const Shape& s, const Vec3& n) {
    const double d[3] = {n.x, n.y, n.z};
    return contact::dot(shape_test::ccd_core_support(s, d), n);
}

// How far A's core must move along the unit n (from B towards A) to clear
// B's core; negative when the cores are apart along n by that much.
double penetration_along(const Shape& A, const Shape& B, const Vec3& n) {
    return support_along(B, n) + support_along(A, contact::neg(n));
}

// The core distance: how far A's core must be swept to meet B's, by
// bisection on libccd's MPR intersection test.
double ccd_distance(const ccd_t& ccd, const Shape& A, const Shape& B, double upper) {
    double lo = 0.0, hi = upper;
    for (int i = 0; i < 80 && hi - lo > 1e-13; ++i) {
        const double mid = 0.5 * (lo + hi);
        const shape_test::CcdBody a{&A, mid}, b{&B, 0.0};
        (ccdMPRIntersect(&a, &b, &ccd) ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

struct Largest {
    double distance = 0, gap = 0, capGap = 0, polytopeDepth = 0, polytopeAngle = 0, roundOver = 0, roundShort = 0,
           roundAlong = 0;
    int apart = 0, inside = 0, ccdInconsistent = 0;
};

// Whether a cylinder core faces the normal with an end cap (its axis within
// 1e-6 rad of the normal).
bool cap_facing(const Shape& s, const Vec3& n) { return curved(s) && std::fabs(contact::dot(s.axis, n)) > 1.0 - 5e-13; }

constexpr double kCapFacing = 1e-3;

void check_apart(const ccd_t& ccd, const Shape& A, const Shape& B, const GjkResult& g, Largest& l) {
    ++l.apart;
    const bool round = curved(A) || curved(B);
    const Vec3 n{g.v.x / g.distance, g.v.y / g.distance, g.v.z / g.distance};
    const bool cap = cap_facing(A, n) || cap_facing(B, n);
    const double d = ccd_distance(ccd, A, B, g.distance * 1.5 + 1e-6);
    EXPECT_NEAR(g.distance, d, cap ? kCapFacing : round ? 1e-4 : 1e-9);
    l.distance = std::max(l.distance, std::fabs(g.distance - d));
    const double gap = -penetration_along(A, B, n);
    EXPECT_NEAR(gap, g.distance, cap ? kCapFacing : round ? 1e-8 : 1e-10);
    if (cap)
        l.capGap = std::max(l.capGap, std::fabs(gap - g.distance));
    else
        l.gap = std::max(l.gap, std::fabs(gap - g.distance));
}

void check_inside(const ccd_t& ccd, const Shape& A, const Shape& B, const EpaResult& e, Largest& l) {
    ++l.inside;
    const shape_test::CcdPenetration p = shape_test::ccd_penetration(ccd, A, 0.0, B);
    ASSERT_TRUE(p.hit);
    const Vec3 n = contact::neg(e.normal);
    const bool round = curved(A) || curved(B);
    const double over = cap_facing(A, n) || cap_facing(B, n) ? kCapFacing : 1e-4;
    const double alongCcd = penetration_along(A, B, p.normal);
    const double alongOurs = penetration_along(A, B, n);
    if (std::fabs(alongCcd - p.depth) > (round ? 1e-4 : 1e-6)) {
        // libccd's answer is not achieved along its own normal.
        ++l.ccdInconsistent;
        EXPECT_LT(e.depth, alongCcd + (round ? over : 1e-9));
        EXPECT_LT(alongOurs - e.depth, round ? 2e-2 : 1e-9);
        EXPECT_GT(alongOurs - e.depth, round ? -over : -1e-9);
        return;
    }
    if (round) {
        EXPECT_LT(e.depth - p.depth, over);
        EXPECT_LT(p.depth - e.depth, 1e-2);
        EXPECT_LT(alongOurs - e.depth, 2e-2);
        EXPECT_GT(alongOurs - e.depth, -over);
        l.roundOver = std::max(l.roundOver, e.depth - p.depth);
        l.roundShort = std::max(l.roundShort, p.depth - e.depth);
        l.roundAlong = std::max(l.roundAlong, alongOurs - e.depth);
        return;
    }
    EXPECT_NEAR(e.depth, p.depth, 1e-9);
    l.polytopeDepth = std::max(l.polytopeDepth, std::fabs(e.depth - p.depth));
    const double angle = angle_between(n, p.normal);
    if (angle > 1e-6)
        EXPECT_NEAR(alongOurs, e.depth, 1e-9) << "a tie of two faces";
    else
        l.polytopeAngle = std::max(l.polytopeAngle, angle);
}

TEST(CcdAgreement, GjkAndEpaAgreeWithLibccdOnRandomPairs) {
    const ccd_t ccd = shape_test::ccd_settings();
    Random r(20240917);
    Largest l;
    int fallbacks = 0;
    for (Kind ka : shape_test::kKinds)
        for (Kind kb : shape_test::kKinds)
            for (int i = 0; i < kPairsPerKindPair; ++i) {
                const shape_test::ShapePair pair = shape_test::random_pair(r, ka, kb);
                SCOPED_TRACE(testing::Message() << shape_test::kind_name(ka) << " against " << shape_test::kind_name(kb)
                                                << ", pair " << i);
                const GjkResult g = gjk_distance(pair.a, pair.b);
                if (g.separated) {
                    check_apart(ccd, pair.a, pair.b, g, l);
                    continue;
                }
                const EpaResult e = epa_penetration(pair.a, pair.b, g.simplex);
                if (!e.ok) {
                    ++fallbacks;
                    continue;
                }
                check_inside(ccd, pair.a, pair.b, e, l);
            }
    std::printf("cores apart %d, intersecting %d, penetration failed %d, libccd inconsistent %d\n", l.apart, l.inside,
                fallbacks, l.ccdInconsistent);
    std::printf(
        "largest: distance %.3g, gap %.3g (facing a cap %.3g); polytope depth %.3g, angle %.3g; with a cylinder: over "
        "%.3g, "
        "short %.3g, along the normal %.3g\n",
        l.distance, l.gap, l.capGap, l.polytopeDepth, l.polytopeAngle, l.roundOver, l.roundShort, l.roundAlong);
    EXPECT_GT(l.apart, 1500);
    EXPECT_GT(l.inside, 1000);
    EXPECT_EQ(fallbacks, 0) << "random pairs of solid shapes always have a penetration";
}

}  // namespace
}  // namespace rivlox
