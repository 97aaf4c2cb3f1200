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
//    it) every bound is 1e-4 (1.6e-5 seen): GJK approaches a cap's rim from
//    directions a little off the axis. (A radial part within 2^-26 of the
//    direction's length is rounding and gives the cap's centre; taken as a
//    direction it put rim points up to 2.5e-3 off the cap's plane.)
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
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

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

constexpr double kCapFacing = 1e-4;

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

// ---------------------------------------------------------------------------
// Every pair of kinds across sizes and places. Spheres, capsules, boxes, both
// cylinder kinds and hulls, boxes, cylinders and hulls with and without a
// margin; the second shape 2^-7 to 2^9 times the size of the first, the pair
// up to 2^15 from the origin; placed apart, touching, a little or deeply into
// each other along a random direction. libccd sees each pair moved to the
// origin and scaled to the larger shape's size (its tolerances are absolute),
// so it works on a well-conditioned copy of the same problem.
//
// Each pair carries its own certificates beside libccd's answer: along the
// placing direction the cores are apart by exactly the placed gap, so a
// distance cannot be smaller and a depth cannot be larger than that, and the
// support along any normal bounds the depth from above. Tolerances scale
// with the size S of the larger shape and with the distance C of the pair
// from the origin, whose rounding every support point carries:
//  - Cores apart: distance within 1e-9 S + 1e-12 C of libccd's for
//    polytopes, 1e-4 S with a cylinder (libccd's portal on a curved side);
//    the gap along our normal equals our distance within 1e-9 S + 1e-12 C
//    (1e-7 S with a cylinder).
//  - Cores intersecting: for polytopes the depth agrees with libccd's within
//    1e-9 S + 1e-12 C; with a cylinder our depth (a face of a polytope inside
//    A - B after at most 64 expansions) may fall short of the true one by
//    2e-2 S and exceed it only by rounding, and the support along our normal
//    must achieve our depth within 2e-2 S.
// The largest differences seen over the table are printed.

enum class Wide { Sphere, Capsule, Box, Cylinder, CylinderCore, Hull };
constexpr Wide kWideKinds[] = {Wide::Sphere, Wide::Capsule, Wide::Box, Wide::Cylinder, Wide::CylinderCore, Wide::Hull};
constexpr int kWidePairsPerKindPair = 100;

const char* wide_name(Wide k) {
    switch (k) {
        case Wide::Sphere: return "sphere";
        case Wide::Capsule: return "capsule";
        case Wide::Box: return "box";
        case Wide::Cylinder: return "cylinder";
        case Wide::CylinderCore: return "cylinder core";
        default: return "hull";
    }
}

enum class Placing { Apart, Touching, Shallow, Deep };
const char* placing_name(Placing p) {
    switch (p) {
        case Placing::Apart: return "apart";
        case Placing::Touching: return "touching";
        case Placing::Shallow: return "shallow";
        default: return "deep";
    }
}

// A shape of the kind about `size` across its largest half size, centred on
// c; `margin` whether a kind that may have one gets one.
Shape wide_shape(Random& r, Wide kind, const Vec3& c, double size, bool margin) {
    switch (kind) {
        case Wide::Sphere: {
            const double radius = size * r.uniform(0.3, 1.0);
            return make_sphere(c, radius);
        }
        case Wide::Capsule: {
            const Vec3 d = r.direction();
            const double half = size * r.uniform(0.2, 0.8);
            const double radius = size * r.uniform(0.1, 0.4);
            return make_capsule(Vec3{c.x - d.x * half, c.y - d.y * half, c.z - d.z * half},
                                Vec3{c.x + d.x * half, c.y + d.y * half, c.z + d.z * half}, radius);
        }
        case Wide::Box: {
            const double m = margin ? size * r.uniform(0.02, 0.2) : 0.0;
            const std::array<double, 9> axes = r.rotation();
            const double hx = size * r.uniform(0.2, 1.0);
            const double hy = size * r.uniform(0.2, 1.0);
            const double hz = size * r.uniform(0.2, 1.0);
            return make_box(c, axes, Vec3{hx, hy, hz}, m);
        }
        case Wide::Cylinder: {
            const Vec3 axis = r.direction();
            const double m = margin ? size * r.uniform(0.02, 0.2) : 0.0;
            const double radius = size * r.uniform(0.3, 1.0);
            const double length = size * r.uniform(0.6, 2.0);
            return make_cylinder(c, axis, radius, length, m);
        }
        case Wide::CylinderCore: {
            const Vec3 axis = r.direction();
            const double m = margin ? size * r.uniform(0.02, 0.2) : 0.0;
            const double radius = size * r.uniform(0.2, 1.0);
            const double half = size * r.uniform(0.2, 1.0);
            return make_cylinder_core(c, axis, radius, half, m);
        }
        default: {
            const int points = 4 + r.below(13);
            const double m = margin ? size * r.uniform(0.02, 0.2) : 0.0;
            const std::array<double, 9> R = r.rotation();
            std::vector<Vec3> p;
            for (int i = 0; i < points; ++i) {
                const double qx = r.uniform(-1, 1) * size, qy = r.uniform(-1, 1) * size * 0.7;
                const double qz = r.uniform(-1, 1) * size * 0.5;
                p.push_back(Vec3{c.x + (R[0] * qx + R[1] * qy + R[2] * qz), c.y + (R[3] * qx + R[4] * qy + R[5] * qz),
                                 c.z + (R[6] * qx + R[7] * qy + R[8] * qz)});
            }
            return make_hull(p, m);
        }
    }
}

struct WidePair {
    Shape a, b;
    Placing placing = Placing::Apart;
    Vec3 n{};           // the placing direction, from B towards A
    double gap = 0.0;   // the cores' gap along n (negative: their overlap along n)
    double size = 0.0;  // S, the larger shape's size
    double far = 0.0;   // C, the pair's distance from the origin
};

// B is made first about the origin, then moved so that its furthest core
// point along n lies `gap` below A's lowest core point along n, straight
// beneath it. Apart, the two support points then realise the gap between
// the two support planes: the core distance is the gap. Overlapping, the
// cores overlap by -gap along n, which bounds the depth from above.
WidePair wide_pair(Random& r, Wide ka, Wide kb, Placing placing) {
    WidePair p;
    p.placing = placing;
    const double sizeA = std::ldexp(1.0, r.below(5) - 1) * r.uniform(1.0, 2.0);
    const double sizeB = sizeA * std::ldexp(1.0, r.below(17) - 7);
    p.size = std::max(sizeA, sizeB);
    const double smaller = std::min(sizeA, sizeB);
    const Vec3 dir = r.direction();
    p.far = std::ldexp(1.0, r.below(16)) * r.uniform(0.5, 1.0);
    const Vec3 ca{dir.x * p.far, dir.y * p.far, dir.z * p.far};
    const bool marginA = r.below(2) != 0;
    const bool marginB = r.below(2) != 0;
    p.a = wide_shape(r, ka, ca, sizeA, marginA);
    Shape b0 = wide_shape(r, kb, Vec3{0, 0, 0}, sizeB, marginB);
    p.n = r.direction();
    switch (placing) {
        case Placing::Apart: p.gap = smaller * r.uniform(0.02, 1.0); break;
        case Placing::Touching: p.gap = smaller * r.uniform(-1e-9, 1e-9); break;
        case Placing::Shallow: p.gap = -smaller * r.uniform(1e-3, 0.05); break;
        default: p.gap = -smaller * r.uniform(0.2, 1.0); break;
    }
    const double down[3] = {-p.n.x, -p.n.y, -p.n.z}, up[3] = {p.n.x, p.n.y, p.n.z};
    const Vec3 pa = shape_test::ccd_core_support(p.a, down);
    const Vec3 pb = shape_test::ccd_core_support(b0, up);
    const Vec3 shift{pa.x - p.n.x * p.gap - pb.x, pa.y - p.n.y * p.gap - pb.y, pa.z - p.n.z * p.gap - pb.z};
    const auto moved = [&](const Vec3& v) { return Vec3{v.x + shift.x, v.y + shift.y, v.z + shift.z}; };
    b0.centre = moved(b0.centre);
    b0.end_a = moved(b0.end_a);
    b0.end_b = moved(b0.end_b);
    for (Vec3& v : b0.hull_points) v = moved(v);
    p.b = std::move(b0);
    // What rounding the move left: the gap as the placed shapes have it.
    p.gap = -penetration_along(p.a, p.b, p.n);
    return p;
}

struct WideLargest {
    double distance = 0, gap = 0, roundDistance = 0, roundGap = 0, depth = 0, roundShort = 0, roundOver = 0,
           roundAlong = 0, roundAlongOver = 0;
    int apart = 0, inside = 0, fallbacks = 0, ccdMissed = 0;
};

// libccd's frame for the pair: about the middle of the two centres, in
// units of the larger shape.
struct CcdFrame {
    Vec3 origin{};
    double unit = 1.0;
};

CcdFrame ccd_frame(const WidePair& p) {
    return CcdFrame{Vec3{0.5 * (p.a.centre.x + p.b.centre.x), 0.5 * (p.a.centre.y + p.b.centre.y),
                         0.5 * (p.a.centre.z + p.b.centre.z)},
                    p.size};
}

double wide_ccd_distance(const ccd_t& ccd, const WidePair& p, double upper) {
    const CcdFrame f = ccd_frame(p);
    double lo = 0.0, hi = upper;
    for (int i = 0; i < 80 && hi - lo > 1e-13 * p.size; ++i) {
        const double mid = 0.5 * (lo + hi);
        const shape_test::CcdBody a{&p.a, mid, f.origin, f.unit}, b{&p.b, 0.0, f.origin, f.unit};
        (ccdMPRIntersect(&a, &b, &ccd) ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

shape_test::CcdPenetration wide_ccd_penetration(const ccd_t& ccd, const WidePair& p) {
    const CcdFrame f = ccd_frame(p);
    const shape_test::CcdBody a{&p.a, 0.0, f.origin, f.unit}, b{&p.b, 0.0, f.origin, f.unit};
    ccd_real_t depth = 0;
    ccd_vec3_t dir, pos;
    shape_test::CcdPenetration out;
    if (ccdGJKPenetration(&a, &b, &ccd, &depth, &dir, &pos) != 0) return out;
    out.hit = true;
    out.depth = depth * f.unit;
    out.normal = Vec3{-dir.v[0], -dir.v[1], -dir.v[2]};
    return out;
}

void check_wide_apart(const ccd_t& ccd, const WidePair& p, const GjkResult& g, WideLargest& l) {
    ++l.apart;
    const double S = p.size, C = p.far;
    const bool round = curved(p.a) || curved(p.b);
    const double exact = 1e-9 * S + 1e-12 * C;
    // Placed apart, the cores are p.gap apart; touching, they may be apart by rounding.
    if (p.placing == Placing::Apart) {
        EXPECT_NEAR(g.distance, p.gap, round ? 1e-7 * S : exact);
    }
    const double d = wide_ccd_distance(ccd, p, g.distance * 1.5 + 1e-6 * S);
    EXPECT_NEAR(g.distance, d, round ? 1e-4 * S : exact);
    (round ? l.roundDistance : l.distance) =
        std::max(round ? l.roundDistance : l.distance, std::fabs(g.distance - d) / S);
    // The normal, certified by the gap it leaves. The distance search stops
    // once a pass gains less than 1e-9 |v|^2 + 1e-14, so v is known to about
    // 1e-7 absolute, and on a curved side it closes in slowly: near touching
    // its direction is not measured, only for the pairs placed apart.
    if (p.placing != Placing::Apart) return;
    const Vec3 n{g.v.x / g.distance, g.v.y / g.distance, g.v.z / g.distance};
    const double gap = -penetration_along(p.a, p.b, n);
    EXPECT_NEAR(gap, g.distance, (round ? 1e-7 * S : exact) + 1e-13 / g.distance);
    (round ? l.roundGap : l.gap) = std::max(round ? l.roundGap : l.gap, std::fabs(gap - g.distance) / S);
}

void check_wide_inside(const ccd_t& ccd, const WidePair& p, const EpaResult& e, WideLargest& l) {
    ++l.inside;
    const double S = p.size, C = p.far;
    const bool round = curved(p.a) || curved(p.b);
    const double exact = 1e-9 * S + 1e-12 * C;
    const Vec3 n = contact::neg(e.normal);
    const double alongOurs = penetration_along(p.a, p.b, n);
    const double over = round ? 2e-4 * S : exact;
    // Along the placing direction the cores overlap by -p.gap: no depth is
    // larger, but for what the facets of a curved side leave when the pair
    // only touches. The distance search, closing in slowly on the curve,
    // finds no gap there and hands the pair on, and the polytope then need
    // not hold the origin, which lies on its surface (3.3e-5 S seen).
    EXPECT_LT(e.depth, -p.gap + (round && p.placing == Placing::Touching ? over : exact));
    // Our normal achieves our depth; with a cylinder within what 64
    // expansions leave of the curve.
    EXPECT_GT(alongOurs - e.depth, -over);
    EXPECT_LT(alongOurs - e.depth, round ? 2e-2 * S : exact);
    l.roundAlongOver = std::max(l.roundAlongOver, (e.depth - alongOurs) / S);
    const shape_test::CcdPenetration c = wide_ccd_penetration(ccd, p);
    // libccd's own search misses (or gives no direction for) some contacts
    // that only touch on the scale of the larger shape.
    if (!c.hit || !std::isfinite(c.normal.x) || !std::isfinite(c.normal.y) || !std::isfinite(c.normal.z)) {
        EXPECT_LT(-p.gap, 1e-2 * S);
        ++l.ccdMissed;
        return;
    }
    // libccd's answer is checked against its own normal before it is used.
    const double alongCcd = penetration_along(p.a, p.b, c.normal);
    EXPECT_LT(e.depth, alongCcd + over);
    if (std::fabs(alongCcd - c.depth) > (round ? 1e-4 : 1e-6) * S) return;
    if (round) {
        EXPECT_LT(c.depth - e.depth, 2e-2 * S);
        EXPECT_LT(e.depth - c.depth, over);
        l.roundShort = std::max(l.roundShort, (c.depth - e.depth) / S);
        l.roundOver = std::max(l.roundOver, (e.depth - c.depth) / S);
        l.roundAlong = std::max(l.roundAlong, (alongOurs - e.depth) / S);
        return;
    }
    EXPECT_NEAR(e.depth, c.depth, exact);
    l.depth = std::max(l.depth, std::fabs(e.depth - c.depth) / S);
}

TEST(CcdAgreement, EveryPairOfKindsAgreesAcrossSizesAndPlaces) {
    // In its unit frame libccd's tolerances are relative to S; fewer
    // iterations than in the unit-size table keep its polytope on a curved
    // side from growing without end.
    ccd_t ccd = shape_test::ccd_settings();
    ccd.max_iterations = 400;
    ccd.epa_tolerance = 1e-11;
    Random r(20250301);
    WideLargest l;
    for (Wide ka : kWideKinds)
        for (Wide kb : kWideKinds)
            for (int i = 0; i < kWidePairsPerKindPair; ++i) {
                const Placing placing = Placing(i % 4);
                const WidePair p = wide_pair(r, ka, kb, placing);
                SCOPED_TRACE(testing::Message()
                             << wide_name(ka) << " against " << wide_name(kb) << ", pair " << i << ", "
                             << placing_name(placing) << ", size " << p.size << ", at " << p.far);
                const GjkResult g = gjk_distance(p.a, p.b);
                if (g.separated) {
                    check_wide_apart(ccd, p, g, l);
                    continue;
                }
                const EpaResult e = epa_penetration(p.a, p.b, g.simplex);
                if (!e.ok) {
                    // Points and segments (spheres and capsules) span no
                    // volume, so their difference has no tetrahedron; among
                    // solid cores only a touching pair may fail.
                    const bool flat =
                        (ka == Wide::Sphere || ka == Wide::Capsule) && (kb == Wide::Sphere || kb == Wide::Capsule);
                    EXPECT_TRUE(flat || placing == Placing::Touching);
                    ++l.fallbacks;
                    continue;
                }
                check_wide_inside(ccd, p, e, l);
            }
    std::printf("cores apart %d, intersecting %d, penetration failed %d, libccd missed %d\n", l.apart, l.inside,
                l.fallbacks, l.ccdMissed);
    std::printf(
        "largest / S: polytopes distance %.3g, gap %.3g, depth %.3g; with a cylinder distance %.3g, gap %.3g, "
        "short %.3g, over %.3g, along the normal %.3g (over it %.3g)\n",
        l.distance, l.gap, l.depth, l.roundDistance, l.roundGap, l.roundShort, l.roundOver, l.roundAlong,
        l.roundAlongOver);
    EXPECT_GT(l.apart, 1000);
    EXPECT_GT(l.inside, 1000);
}

}  // namespace
}  // namespace rivlox
