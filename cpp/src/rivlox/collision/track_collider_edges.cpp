// Edge values and corner flags of a track collider.
//
// An edge's value is -1 when no contact normal may bend over it: a
// degenerate edge, an edge whose neighbour is coplanar, concave or bends away
// by too little, and an open edge that the seam test accepts. Otherwise it is
// the tangent of half the angle a contact normal may bend outward over the
// edge: for a convex edge half the angle between the two faces' normals (at
// most kMaxEdgeValue), for an open edge inside the geometry 1 (a quarter turn).
#include <cmath>

#include "collision/contact_vec.hpp"
#include "collision/track_collider.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

using contact::dot;
using contact::length;
using contact::sub;

namespace {

constexpr double kNoBend = -1.0;
constexpr double kOpenEdgeValue = 1.0;

// The value that the neighbour t2 gives edge (a, b) of t when one of t2's
// edges runs along it through its midpoint m; false when none does.
bool shared_edge_value(const TrackCollider& c, std::int32_t t, std::int32_t t2, const Vec3& u, const Vec3& m,
                       const Vec3& p, double& value) {
    bool found = false;
    for (std::int32_t k2 = 0; k2 < 3; ++k2) {
        const Vec3 a2 = c.vertex(t2, k2);
        const Vec3 d2 = sub(c.vertex(t2, (k2 + 1) % 3), a2);
        const double L2 = length(d2);
        if (L2 < 1e-9) continue;
        // Parallel to the edge...
        if (length(contact::cross(Vec3{d2.x / L2, d2.y / L2, d2.z / L2}, u)) > 1e-6) continue;
        // ...and through its midpoint.
        const double s = js_max(0.0, js_min(1.0, dot(sub(m, a2), d2) / js_max(1e-30, L2 * L2)));
        const Vec3 q{s * d2.x + a2.x, s * d2.y + a2.y, s * d2.z + a2.z};
        if (length(sub(q, m)) > 1e-4) continue;
        // How far the neighbour's normal leans out across the edge.
        const double sigma = dot(c.normal(t2), p);
        const double candidate =
            sigma > 0.02 ? js_min(sigma / js_max(1e-9, dot(c.normal(t), c.normal(t2)) + 1.0), kMaxEdgeValue) : kNoBend;
        if (!found || candidate < value) value = candidate;
        found = true;
    }
    return found;
}

double edge_value(const TrackCollider& c, std::int32_t t, std::int32_t k, const SeamTest& seam_test) {
    const Vec3 a = c.vertex(t, k);
    const Vec3 b = c.vertex(t, (k + 1) % 3);
    const Vec3 d = sub(b, a);
    const double L = length(d);
    if (L < 1e-9) return kNoBend;
    // Direction, midpoint, and the in-plane direction out of t across the edge.
    const Vec3 u{d.x / L, d.y / L, d.z / L};
    const Vec3 m{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
    const Vec3 p = contact::normalise(contact::cross(d, c.normal(t)));
    // Any triangle that shares the edge overlaps its midpoint, so the
    // midpoint's cell lists it. The smallest candidate wins.
    const std::int32_t ix = c.cell_index(m.x, c.origin_x, c.nx);
    const std::int32_t iz = c.cell_index(m.z, c.origin_z, c.nz);
    bool found = false;
    double value = 0.0;
    for (const std::int32_t t2 : c.cells[std::size_t(ix) + std::size_t(iz) * std::size_t(c.nx)]) {
        if (t2 == t) continue;
        double candidate = 0.0;
        if (!shared_edge_value(c, t, t2, u, m, p, candidate)) continue;
        if (!found || candidate < value) value = candidate;
        found = true;
    }
    if (found) return value;
    // An open edge.
    return seam_test && seam_test(a, b) ? kNoBend : kOpenEdgeValue;
}

// The triangles an edge's search checks: those of its midpoint's cell.
std::size_t edge_checks(const TrackCollider& c, std::int32_t t, std::int32_t k) {
    const Vec3 a = c.vertex(t, k);
    const Vec3 b = c.vertex(t, (k + 1) % 3);
    const std::int32_t ix = c.cell_index((a.x + b.x) * 0.5, c.origin_x, c.nx);
    const std::int32_t iz = c.cell_index((a.z + b.z) * 0.5, c.origin_z, c.nz);
    return c.cells[std::size_t(ix) + std::size_t(iz) * std::size_t(c.nx)].size();
}

}  // namespace

void TrackCollider::assign_edge_values(const std::vector<std::uint8_t>& accepted, const SeamTest& seam_test) {
    // The search's cost is counted before it runs: triangles heaped in one
    // cell would cost their square.
    std::size_t checks = 0;
    for (std::int32_t t = 0; t < count; ++t) {
        if (!accepted[std::size_t(t)]) continue;
        for (std::int32_t k = 0; k < 3; ++k) checks += edge_checks(*this, t, k);
        if (checks > kMaxColliderEdgeChecks) throw ColliderTooLarge();
    }
    for (std::int32_t t = 0; t < count; ++t)
        for (std::int32_t k = 0; k < 3; ++k)
            edge_values[std::size_t(t) * 3 + std::size_t(k)] =
                accepted[std::size_t(t)] ? edge_value(*this, t, k, seam_test) : kNoBend;
}

void TrackCollider::flag_corners() {
    // A corner may give corner contacts when either edge that meets there bends.
    for (std::size_t t = 0; t < std::size_t(count); ++t)
        for (std::size_t k = 0; k < 3; ++k)
            corner_flags[t * 3 + k] = (edge_values[t * 3 + k] > 0.0 || edge_values[t * 3 + (k + 2) % 3] > 0.0) ? 1 : 0;
}

}  // namespace rivlox
