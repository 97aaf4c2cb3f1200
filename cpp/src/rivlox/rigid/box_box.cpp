/*
 * Decides whether two oriented boxes are apart and, if not, writes the contact normal, points and
 * depths into the scratch manifold. The face test and then the edge test narrow one AxisChoice;
 * the edge test reads the best face result, so it must run second. The winning axis leads either
 * to edge_contact, which yields one point, or to face_contact, which clips polygons in the box
 * work area and hands the remaining points to reduce_manifold. Each call overwrites the manifold,
 * so it has to be used before the next pair is tested.
 */
#include "rigid/box_box.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "math/vec_math.hpp"

namespace rivlox {
namespace {

using rigid::add;
using rigid::column;
using rigid::component;
using rigid::cross;
using rigid::dot;
using rigid::length_squared;
using rigid::Mat3;
using rigid::scaled;
using rigid::sub;

enum class AxisCode { kFaceA, kFaceB, kEdge };

// The two boxes in one frame: axes a_i, b_j, their dot products C(i, j), the
// padded magnitudes Q(i, j) and the centre offset d in either box's axes.
struct BoxPair {
    Vec3 centre_a, half_a, centre_b, half_b;
    std::array<Vec3, 3> axes_a, axes_b;
    double c[3][3];
    double q[3][3];
    double pa[3], pb[3];
    Vec3 d;
};

struct AxisChoice {
    // Separations are negative while the boxes overlap, so the search starts at minus infinity and
    // the first face axis of A replaces it.
    double best = -std::numeric_limits<double>::infinity();
    AxisCode code = AxisCode::kFaceA;
    int axis = 0;
    int edge_a = 0, edge_b = 0;
    // During the search only an edge axis writes n; for a face axis box_box_contact fills it
    // afterwards.
    Vec3 n{};
};

BoxPair make_pair(const Vec3& centre_a, const Mat3& rotation_a, const Vec3& half_a, const Vec3& centre_b,
                  const Mat3& rotation_b, const Vec3& half_b) {
    BoxPair p{};
    p.centre_a = centre_a;
    p.half_a = half_a;
    p.centre_b = centre_b;
    p.half_b = half_b;
    p.d = sub(centre_b, centre_a);
    for (int k = 0; k < 3; ++k) {
        p.axes_a[k] = column(rotation_a, k);
        p.axes_b[k] = column(rotation_b, k);
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            p.c[i][j] = dot(p.axes_a[i], p.axes_b[j]);
            // The padding slightly enlarges the projected half extents in the face tests, so tiny
            // rounding errors lean towards overlap and not towards a gap.
            p.q[i][j] = std::fabs(p.c[i][j]) + 1e-9;
        }
    }
    for (int k = 0; k < 3; ++k) {
        p.pa[k] = dot(p.axes_a[k], p.d);
        p.pb[k] = dot(p.axes_b[k], p.d);
    }
    return p;
}

// Face axes of A, then of B; B's faces must beat A's by a small bias so that
// two resting boxes keep one reference face. False: separated.
bool test_face_axes(const BoxPair& p, double tol, AxisChoice& choice) {
    for (int i = 0; i < 3; ++i) {
        // Centre distance along the axis minus the reach of both boxes: aligned boxes with half
        // extents of 1 and centres 1.9 apart give 1.9 - 2 = -0.1, an overlap of 0.1.
        const double s =
            std::fabs(p.pa[i]) -
            (((p.half_b.x * p.q[i][0] + component(p.half_a, i)) + p.half_b.y * p.q[i][1]) + p.half_b.z * p.q[i][2]);
        if (s > tol) return false;
        if (s > choice.best) {
            choice.best = s;
            choice.axis = i;
            choice.code = AxisCode::kFaceA;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const double s =
            std::fabs(p.pb[j]) -
            (((p.half_a.x * p.q[0][j] + component(p.half_b, j)) + p.half_a.y * p.q[1][j]) + p.half_a.z * p.q[2][j]);
        if (s > tol) return false;
        // With A's best at -0.1 the bar is -0.10001 + 0.002 = -0.09801, so an equal -0.1 from B
        // leaves A as the reference.
        if (s > choice.best * 1.0001 + 0.002) {
            choice.best = s;
            choice.axis = j;
            choice.code = AxisCode::kFaceB;
        }
    }
    return true;
}

// Edge pairs a_i x b_j; an edge axis wins only by a clear margin over the
// best face separation, since face contacts give fuller manifolds.
bool test_edge_axes(const BoxPair& p, double tol, AxisChoice& choice) {
    // Held fixed while choice.best rises, so each edge pair is measured against the face result
    // and not against an earlier edge.
    const double f = choice.best;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Since b_j is the sum of c[k][j] a_k, the product a_i x b_j equals c[i1][j] a_i2 -
            // c[i2][j] a_i1. Its length and the projections below follow from the table; dividing
            // by len makes s comparable with the face separations.
            const double len = std::sqrt(p.c[i2][j] * p.c[i2][j] + p.c[i1][j] * p.c[i1][j]);
            if (1e-5 > len) continue;  // parallel edges: no axis
            const double s =
                ((std::fabs(p.c[i1][j] * p.pa[i2] - p.c[i2][j] * p.pa[i1]) -
                  (std::fabs(p.c[i2][j]) * component(p.half_a, i1) + std::fabs(p.c[i1][j]) * component(p.half_a, i2))) -
                 (std::fabs(p.c[i][j1]) * component(p.half_b, j2) + std::fabs(p.c[i][j2]) * component(p.half_b, j1))) /
                len;
            if (s > tol) return false;
            // For a best face value of -0.1 the bar is 0.005 - 0.05 = -0.045: an edge at -0.04 can
            // win, one at -0.05 cannot. The second condition keeps the best of the edges that
            // pass.
            if (s > std::fabs(f) * 0.05 + (f + 0.05) && s > choice.best) {
                choice.best = s;
                choice.code = AxisCode::kEdge;
                choice.edge_a = i;
                choice.edge_b = j;
                const Vec3& u = p.axes_a[i2];
                const Vec3& v = p.axes_a[i1];
                choice.n =
                    Vec3{(p.c[i1][j] * u.x - p.c[i2][j] * v.x) / len, (p.c[i1][j] * u.y - p.c[i2][j] * v.y) / len,
                         (p.c[i1][j] * u.z - p.c[i2][j] * v.z) / len};
            }
        }
    }
    return true;
}

// One point midway between the closest points of the two edges.
std::int32_t edge_contact(SolverScratch& scratch, const BoxPair& p, const AxisChoice& choice) {
    const Vec3& n = choice.n;
    // Starts at the centre and steps to the side facing B along both axes other than the edge's
    // own, which ends at the midpoint of A's touching edge. B does the same below with reversed
    // signs, as n points from A towards B.
    Vec3 pa = p.centre_a;
    for (int k = 0; k < 3; ++k) {
        if (k == choice.edge_a) continue;
        const double h = component(p.half_a, k);
        pa = add(pa, scaled(p.axes_a[k], dot(n, p.axes_a[k]) > 0.0 ? h : -h));
    }
    Vec3 pb = p.centre_b;
    for (int k = 0; k < 3; ++k) {
        if (k == choice.edge_b) continue;
        const double h = component(p.half_b, k);
        pb = add(pb, scaled(p.axes_b[k], dot(n, p.axes_b[k]) > 0.0 ? -h : h));
    }
    const Vec3& u = p.axes_a[choice.edge_a];
    const Vec3& v = p.axes_b[choice.edge_b];
    const double c = dot(u, v);
    const double den = 1.0 - c * c;
    const Vec3 r = sub(pa, pb);
    // Offsets along the edges from their midpoints. Nearly parallel edges have no stable closest
    // pair, so they keep the midpoints.
    double ta = 0.0, tb = 0.0;
    if (den > 1e-9) {
        const double q1 = dot(r, u), q2 = dot(r, v);
        // These minimise the distance between pa + ta u and pb + tb v, taking the edges as endless
        // lines; the clamps below bring the offsets back within the half lengths.
        ta = (q2 * c - q1) / den;
        tb = (q2 - q1 * c) / den;
    }
    const double ha = component(p.half_a, choice.edge_a), hb = component(p.half_b, choice.edge_b);
    ta = js_max(-ha, js_min(ha, ta));
    tb = js_max(-hb, js_min(hb, tb));

    BoxManifold& m = scratch.manifold;
    m.count = 1;
    m.depths[0] = -choice.best;
    // Codes run from 100 to 108, one per edge pair, apart from the 0 given to face points: edges 2
    // and 1 give 107.
    m.features[0] = 100.0 + 3.0 * choice.edge_a + choice.edge_b;
    m.points[0] = Vec3{(((ta * u.x + pa.x) + pb.x) + tb * v.x) * 0.5, (((ta * u.y + pa.y) + pb.y) + tb * v.y) * 0.5,
                       (((ta * u.z + pa.z) + pb.z) + tb * v.z) * 0.5};
    return 1;
}

// Clips `count` points of `in` against the plane sigma (r_t . p) <= sigma
// (r_t . c_r) + h_t; returns the number written to `out`.
int clip_polygon(const Vec3* in, int count, Vec3* out, const Vec3& r_t, double sigma, double limit) {
    int written = 0;
    for (int k = 0; k < count; ++k) {
        const Vec3& a = in[k];
        const Vec3& b = in[(k + 1) % count];
        const double da = sigma * dot(r_t, a) - limit;
        const double db = sigma * dot(r_t, b) - limit;
        // A point exactly on the plane is kept here and fails the strict crossing test below, so
        // it is not written twice.
        if (da <= 0.0) out[written++] = a;
        if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)) {
            // The signs differ, so the divisor cannot be zero: da = -1 and db = 3 give t = 0.25, a
            // quarter of the way from a to b.
            const double t = da / (da - db);
            out[written++] = Vec3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
        }
    }
    return written;
}

// Face contact: the incident box's face most opposed to m, clipped by the
// reference face's four side planes, points kept where they reach the face.
std::int32_t face_contact(SolverScratch& scratch, const BoxPair& p, const AxisChoice& choice) {
    const bool ref_is_a = choice.code == AxisCode::kFaceA;
    const Vec3& c_r = ref_is_a ? p.centre_a : p.centre_b;
    const auto& r = ref_is_a ? p.axes_a : p.axes_b;
    const Vec3& h_r = ref_is_a ? p.half_a : p.half_b;
    const Vec3& c_i = ref_is_a ? p.centre_b : p.centre_a;
    const auto& e = ref_is_a ? p.axes_b : p.axes_a;
    const Vec3& h_i = ref_is_a ? p.half_b : p.half_a;
    const int f_r = choice.axis;
    // m points out of the reference face towards the other box, so n is reversed when B is the
    // reference.
    const Vec3 m = ref_is_a ? choice.n : Vec3{-choice.n.x, -choice.n.y, -choice.n.z};

    // Incident face: a later axis wins only when strictly more opposed.
    int k = 0;
    double most = -1.0;
    for (int a = 0; a < 3; ++a) {
        const double v = std::fabs(dot(m, e[a]));
        if (v > most) {
            most = v;
            k = a;
        }
    }
    // Picks the side of the incident box whose outward direction opposes m.
    const double g = dot(m, e[k]) > 0.0 ? -component(h_i, k) : component(h_i, k);
    const Vec3 q = add(c_i, scaled(e[k], g));
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    const Vec3 u = scaled(e[k1], component(h_i, k1));
    const Vec3 v = scaled(e[k2], component(h_i, k2));
    BoxWorkArea& w = scratch.box;
    // The corners go round the face in order, because clip_polygon joins each point to the next
    // one.
    w.polygon[0] = add(add(q, u), v);
    w.polygon[1] = add(sub(q, u), v);
    w.polygon[2] = sub(sub(q, u), v);
    w.polygon[3] = sub(add(q, u), v);

    // Side planes of the reference face.
    int count = 4;
    Vec3* in = w.polygon.data();
    Vec3* out = w.clipped.data();
    for (int plane = 0; plane < 4; ++plane) {
        const int t = plane < 2 ? (f_r + 1) % 3 : (f_r + 2) % 3;
        const double sigma = (plane % 2 == 0) ? 1.0 : -1.0;
        const double limit = sigma * dot(r[t], c_r) + component(h_r, t);
        count = clip_polygon(in, count, out, r[t], sigma, limit);
        if (count == 0) return 0;
        // After the swap, in holds the newest polygon, which is what the next plane and the depth
        // loop read.
        std::swap(in, out);
    }

    // Points that reach the reference face, moved halfway towards it.
    const double height = dot(c_r, m) + component(h_r, f_r);
    const double tol = scratch.box_margin;
    int found = 0;
    for (int a = 0; a < count; ++a) {
        const Vec3& pt = in[a];
        // Positive below the reference face: with height 1 and a point at 0.9 the depth is 0.1 and
        // the stored point moves to 0.95. Points less than tol above the face are kept with a
        // negative depth.
        const double depth = height - dot(m, pt);
        if (depth > -tol) {
            w.candidates[found] =
                Vec3{(depth * m.x) * 0.5 + pt.x, (depth * m.y) * 0.5 + pt.y, (depth * m.z) * 0.5 + pt.z};
            w.candidate_depths[found] = depth;
            ++found;
        }
    }
    if (found == 0) return 0;
    reduce_manifold(scratch, found);
    return scratch.manifold.count;
}

}  // namespace

std::int32_t box_box_contact(SolverScratch& scratch, const Vec3& centre_a, const Mat3& rotation_a, const Vec3& half_a,
                             const Vec3& centre_b, const Mat3& rotation_b, const Vec3& half_b) {
    // Cleared first so that the early returns leave an empty manifold.
    scratch.manifold.count = 0;
    const BoxPair p = make_pair(centre_a, rotation_a, half_a, centre_b, rotation_b, half_b);
    const double tol = scratch.box_margin;

    AxisChoice choice;
    if (!test_face_axes(p, tol, choice)) return 0;
    if (!test_edge_axes(p, tol, choice)) return 0;

    // The face normal is filled only now because an edge could still have replaced the face axis.
    if (choice.code == AxisCode::kFaceA) choice.n = p.axes_a[choice.axis];
    if (choice.code == AxisCode::kFaceB) choice.n = p.axes_b[choice.axis];
    // n points from A towards B; the manifold reports the opposite.
    if (0.0 > dot(choice.n, p.d)) choice.n = Vec3{-choice.n.x, -choice.n.y, -choice.n.z};
    scratch.manifold.normal = Vec3{-choice.n.x, -choice.n.y, -choice.n.z};

    if (choice.code == AxisCode::kEdge) return edge_contact(scratch, p, choice);
    return face_contact(scratch, p, choice);
}

void reduce_manifold(SolverScratch& scratch, std::int32_t k) {
    BoxWorkArea& w = scratch.box;
    BoxManifold& m = scratch.manifold;
    if (k <= 4) {
        for (int i = 0; i < k; ++i) {
            m.points[i] = w.candidates[i];
            m.depths[i] = w.candidate_depths[i];
            m.features[i] = 0.0;
        }
        m.count = k;
        return;
    }
    const auto& pts = w.candidates;

    // Deepest point.
    int a = 0;
    for (int i = 1; i < k; ++i) {
        // The tolerance keeps the earlier index when depths are nearly equal, so rounding noise
        // does not change the chosen point.
        if (w.candidate_depths[i] > w.candidate_depths[a] + 1e-9) a = i;
    }
    // Farthest from it.
    int b = 0;
    double best = -1.0;
    for (int i = 0; i < k; ++i) {
        const double v = length_squared(sub(pts[i], pts[a]));
        if (v > best + 1e-12) {
            best = v;
            b = i;
        }
    }
    // Largest triangle with those two.
    const Vec3 ab = sub(pts[b], pts[a]);
    int c = 0;
    best = -1.0;
    for (int i = 0; i < k; ++i) {
        const double v = length_squared(cross(sub(pts[i], pts[a]), ab));
        if (v > best + 1e-12) {
            best = v;
            c = i;
        }
    }
    // Its direction records the side on which c lies: in the loop below v is positive only for
    // points across the line ab from c.
    const Vec3 normal = cross(ab, sub(pts[c], pts[a]));
    // Farthest on the other side of the line through the first two.
    int e = -1;
    best = 0.0;
    for (int i = 0; i < k; ++i) {
        if (i == a || i == b || i == c) continue;
        const double v = -dot(cross(ab, sub(pts[i], pts[a])), normal);
        if (v > best) {
            best = v;
            e = i;
        }
    }

    const int kept[4] = {a, b, c, e};
    // e stays -1 when no point lies across the line, and the fourth slot is then left out.
    m.count = e < 0 ? 3 : 4;
    for (int i = 0; i < m.count; ++i) {
        m.points[i] = pts[kept[i]];
        m.depths[i] = w.candidate_depths[kept[i]];
        m.features[i] = 0.0;
    }
}

}  // namespace rivlox
