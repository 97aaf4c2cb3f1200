// The box-box test against libode's box-box collider, an independent
// implementation, on 4000 seeded random pairs of boxes (half extents 0.2 to
// 1.5, any orientation, centres up to 2.5 apart per axis).
//
// Both pick the least-separating of the 15 axes, but with different biases:
// ours prefers A's faces over B's by 0.0001 |f| + 0.002 and faces over edges
// by 0.05 + 0.05 |f|, f the best face separation. So:
//  - libode reports contact exactly when the true penetration (the least
//    overlap over the 15 axes, computed here independently) is positive
//    (ignoring |penetration| <= 1e-9), and so do we, except for shallow edge
//    contacts: an edge axis that separates less than a face but not by the
//    bias loses to the face, and clipping on that face may leave no point
//    that reaches it. Such a miss must have an edge axis as the least
//    overlap (0 to 2 per 4000 pairs on four seeds); it is the face bias's
//    price, and the contact appears once the edge digs in further.
//  - Our normal's overlap never exceeds the least overlap by more than the
//    bias: overlap <= (least + 0.052) / 0.95.
//  - When both choose the same axis (normals within 1e-9), the manifolds
//    agree: every point we keep is one of libode's, projected onto the
//    contact plane within 1e-9, with its depth within 1e-9, and lies midway
//    between libode's point and the reference face; with at most four
//    clipped points the sets are equal; with more we keep the deepest.
// The same axis is chosen in 84% of the contacts (1049 of 1245); the test
// requires 80% (82% to 85% on four seeds). Where both agree, points and
// depths are required within 1e-9; the worst seen on four seeds is 1.6e-14.
#include <gtest/gtest.h>
#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "rigid/box_box.hpp"

namespace rivlox {
namespace {

using rigid::Mat3;

struct Box {
    Vec3 centre;
    Mat3 rotation;  // column by column
    Vec3 half;
};

double dot3(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 axis_of(const Box& b, int k) { return Vec3{b.rotation[3 * k], b.rotation[3 * k + 1], b.rotation[3 * k + 2]}; }
double half_of(const Box& b, int k) { return k == 0 ? b.half.x : (k == 1 ? b.half.y : b.half.z); }

Box random_box(std::mt19937_64& rng, bool at_origin) {
    std::uniform_real_distribution<double> half(0.2, 1.5), pos(-2.5, 2.5);
    std::normal_distribution<double> gauss(0.0, 1.0);
    double x = gauss(rng), y = gauss(rng), z = gauss(rng), w = gauss(rng);
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    x /= n, y /= n, z /= n, w /= n;
    Box b;
    b.rotation = Mat3{1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),
                      2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                      2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y)};
    b.half = Vec3{half(rng), half(rng), half(rng)};
    b.centre = at_origin ? Vec3{0, 0, 0} : Vec3{pos(rng), pos(rng), pos(rng)};
    return b;
}

// Overlap of the two boxes' projections on unit direction n.
double overlap(const Box& a, const Box& b, const Vec3& n) {
    double r = 0.0;
    for (int k = 0; k < 3; ++k) {
        r += half_of(a, k) * std::fabs(dot3(axis_of(a, k), n)) + half_of(b, k) * std::fabs(dot3(axis_of(b, k), n));
    }
    const Vec3 d{b.centre.x - a.centre.x, b.centre.y - a.centre.y, b.centre.z - a.centre.z};
    return r - std::fabs(dot3(d, n));
}

double least_face_overlap(const Box& a, const Box& b) {
    double least = 1e300;
    for (int i = 0; i < 3; ++i) {
        least = std::min(least, overlap(a, b, axis_of(a, i)));
        least = std::min(least, overlap(a, b, axis_of(b, i)));
    }
    return least;
}

// Least overlap over the 15 axes: the penetration depth, negative apart.
double least_overlap(const Box& a, const Box& b) {
    double least = least_face_overlap(a, b);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vec3 u = axis_of(a, i), v = axis_of(b, j);
            Vec3 c{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            const double l = std::sqrt(dot3(c, c));
            if (l < 1e-6) continue;
            c = Vec3{c.x / l, c.y / l, c.z / l};
            least = std::min(least, overlap(a, b, c));
        }
    }
    return least;
}

struct OdeContacts {
    int count = 0;
    dContactGeom geoms[8];
};

class OdeBoxes {
public:
    OdeBoxes() {
        dInitODE2(0);
        a_ = dCreateBox(nullptr, 1, 1, 1);
        b_ = dCreateBox(nullptr, 1, 1, 1);
    }
    ~OdeBoxes() {
        dGeomDestroy(a_);
        dGeomDestroy(b_);
        dCloseODE();
    }
    OdeContacts collide(const Box& a, const Box& b) {
        place(a_, a);
        place(b_, b);
        OdeContacts out;
        out.count = dCollide(a_, b_, 8, out.geoms, sizeof(dContactGeom));
        return out;
    }

private:
    static void place(dGeomID g, const Box& b) {
        dGeomBoxSetLengths(g, 2 * b.half.x, 2 * b.half.y, 2 * b.half.z);
        dGeomSetPosition(g, b.centre.x, b.centre.y, b.centre.z);
        dMatrix3 r;  // row by row, four to a row
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) r[4 * row + col] = b.rotation[3 * col + row];
            r[4 * row + 3] = 0;
        }
        dGeomSetRotation(g, r);
    }
    dGeomID a_, b_;
};

Vec3 to_vec(const dReal* v) { return Vec3{v[0], v[1], v[2]}; }

TEST(BoxBoxAgreement, MatchesLibodeOnRandomPairs) {
    OdeBoxes ode;
    std::mt19937_64 rng(20261219);
    int contacts = 0, same_axis = 0, compared_points = 0, shallow_misses = 0;
    double worst_point = 0.0, worst_depth = 0.0;
    for (int trial = 0; trial < 4000; ++trial) {
        const Box a = random_box(rng, trial % 2 == 0);
        const Box b = random_box(rng, false);
        SolverScratch scratch;
        const std::int32_t ours = box_box_contact(scratch, a.centre, a.rotation, a.half, b.centre, b.rotation, b.half);
        const OdeContacts theirs = ode.collide(a, b);
        const double least = least_overlap(a, b);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " least overlap " << least);

        if (std::fabs(least) > 1e-9) {
            EXPECT_EQ(theirs.count > 0, least > 0);
            if (ours == 0 && least > 0) {
                ++shallow_misses;  // see the note on shallow edge contacts above
                EXPECT_LT(least, least_face_overlap(a, b));
            } else {
                EXPECT_EQ(ours > 0, least > 0);
            }
        }
        if (ours == 0 || theirs.count == 0) continue;
        ++contacts;

        const BoxManifold& m = scratch.manifold;
        const Vec3 n = m.normal;
        EXPECT_NEAR(dot3(n, n), 1.0, 1e-12);
        EXPECT_LE(overlap(a, b, n), (least + 0.052) / 0.95 + 1e-9);

        const Vec3 their_n = to_vec(theirs.geoms[0].normal);
        if (dot3(n, their_n) < 1 - 1e-9) continue;  // a near tie chosen differently
        ++same_axis;

        double their_deepest = -1e300, our_deepest = -1e300;
        for (int k = 0; k < theirs.count; ++k) their_deepest = std::max(their_deepest, double(theirs.geoms[k].depth));
        for (int i = 0; i < m.count; ++i) {
            our_deepest = std::max(our_deepest, m.depths[i]);
            const Vec3 p = m.points[i];
            double best = 1e300;
            int match = -1;
            for (int k = 0; k < theirs.count; ++k) {
                const Vec3 q = to_vec(theirs.geoms[k].pos);
                const Vec3 e{p.x - q.x, p.y - q.y, p.z - q.z};
                const double along = dot3(e, n);
                const Vec3 in_plane{e.x - along * n.x, e.y - along * n.y, e.z - along * n.z};
                const double dist = std::sqrt(dot3(in_plane, in_plane));
                if (dist < best) {
                    best = dist;
                    match = k;
                }
            }
            ASSERT_GE(match, 0);
            ++compared_points;
            worst_point = std::max(worst_point, best);
            EXPECT_LT(best, 1e-9) << "point " << i;
            const double dd = std::fabs(m.depths[i] - theirs.geoms[match].depth);
            worst_depth = std::max(worst_depth, dd);
            EXPECT_LT(dd, 1e-9) << "point " << i;
            if (m.count > 1) {  // face contact: midway to the reference face
                const Vec3 q = to_vec(theirs.geoms[match].pos);
                const double along = std::fabs(dot3(Vec3{p.x - q.x, p.y - q.y, p.z - q.z}, n));
                EXPECT_NEAR(along, 0.5 * m.depths[i], 1e-9) << "point " << i;
            }
        }
        if (theirs.count <= 4) {
            EXPECT_EQ(m.count, theirs.count);
        }
        EXPECT_NEAR(our_deepest, their_deepest, 1e-9);
    }
    RecordProperty("contacts", contacts);
    RecordProperty("same_axis", same_axis);
    std::printf(
        "contacts %d, same axis %d, points compared %d, worst in-plane %.3g, worst depth %.3g, "
        "shallow edge misses %d\n",
        contacts, same_axis, compared_points, worst_point, worst_depth, shallow_misses);
    EXPECT_GT(contacts, 1000);
    EXPECT_GE(same_axis, contacts * 8 / 10);
    EXPECT_LE(shallow_misses, 4);
}

}  // namespace
}  // namespace rivlox
