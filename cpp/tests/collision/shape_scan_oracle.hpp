/*
 * Finds the 64-unit grid cell that holds a point, then scans that cell's triangles for a contact
 * or a wall. Both scans share the cell lookup, the corner reads and the closest-point step; the
 * contact scan rejects and penalises candidates as it goes, while the wall scan picks the nearest
 * triangle first, tests it, and then looks for a wall facing it. The last functions rebuild a
 * cell's near lists and the box distance their bounds are checked against. No state outlives a
 * call. Sums keep a fixed grouping, since regrouping floating-point terms can change the last bit.
 */
#pragma once
// The nearest-triangle and wall queries of a shape mesh in their plain form:
// every triangle of the point's cell read from its corners (its box by
// min/max of the corners, its face by the cross product), nothing kept
// between triangles but the nearest so far. The queries of the core, which
// read per-triangle records made once with the geometry, must give the same
// bits for every point; this is what they are compared with.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "collision/shape_queries.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox::test {

namespace oracle_detail {

inline Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline Vec3 cross(const Vec3& u, const Vec3& w) {
    return Vec3{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
}
inline double length(const Vec3& v) { return std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z); }
inline double distance2(const Vec3& a, const Vec3& b) {
    const Vec3 d = sub(a, b);
    return (d.x * d.x + d.y * d.y) + d.z * d.z;
}

// Triangle t owns three entries of indices, and a vertex three doubles: t = 2, k = 1 reads
// indices[7], and if that is 5 the corner starts at vertices[15].
inline Vec3 corner(const ShapeGeometry& g, std::int32_t t, int k) {
    const double* p = &g.vertices[std::size_t(g.indices[std::size_t(t) * 3 + std::size_t(k)]) * 3];
    return Vec3{p[0], p[1], p[2]};
}

// Normals are stored per triangle corner, nine doubles a triangle, not per vertex. Without them
// the face comes back at its full, unnormalised length.
inline Vec3 corner_normal(const ShapeGeometry& g, std::int32_t t, int k, const Vec3& face) {
    if (!g.normals) return face;
    const double* n = &g.normals[std::size_t(t) * 9 + std::size_t(k) * 3];
    return Vec3{n[0], n[1], n[2]};
}

inline Vec3 unit_or_face(const Vec3& n, const Vec3& face) {
    const double len = length(n);
    // A zero, infinite or NaN length falls through to the face, and a face without length to
    // straight up.
    if (len > 0 && std::isfinite(len)) return Vec3{n.x / len, n.y / len, n.z / len};
    const double f = length(face);
    return f > 0 ? Vec3{face.x / f, face.y / f, face.z / f} : Vec3{0, 1, 0};
}

inline const std::vector<std::int32_t>* cell_3d(const ShapeIndex& index, const Vec3& p) {
    const auto cell_of = [](double q, double origin) {
        // 0.015625 is 1/64, exact in binary, so the scaling adds no rounding of its own.
        return std::int64_t(js_floor_to_int32((q - origin) * 0.015625));
    };
    const std::int64_t ix = cell_of(p.x, index.origin.x);
    const std::int64_t iy = cell_of(p.y, index.origin.y);
    const std::int64_t iz = cell_of(p.z, index.origin.z);
    if (ix < 0 || iy < 0 || iz < 0 || ix >= index.nx || iy >= index.ny || iz >= index.nz) return nullptr;
    // x runs fastest, then y, then z: with nx = 4 and ny = 3, cell (1, 2, 1) is 1 + 4 * (2 + 3 *
    // 1) = 21.
    const std::size_t at = std::size_t(ix + std::int64_t(index.nx) * (iy + std::int64_t(index.ny) * iz));
    return at < index.cells.size() ? &index.cells[at] : nullptr;
}

inline std::uint8_t open_edges(const ShapeIndex& index, std::int32_t t) {
    return std::size_t(t) < index.edgeFlags.size() ? index.edgeFlags[std::size_t(t)] : 0;
}

// Weighs p against the corners in the xz plane only; height plays no part. Written as a negation,
// so a NaN weight counts as over the triangle.
inline bool over_triangle(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& p) {
    const double den = (A.z - C.z) * (C.x - B.x) + (B.z - C.z) * (A.x - C.x);
    const double alpha = ((p.x - C.x) * (B.z - C.z) + (p.z - C.z) * (C.x - B.x)) / den;
    const double beta = ((p.z - C.z) * (A.x - C.x) + (p.x - C.x) * (C.z - A.z)) / den;
    return !(alpha < -1e-9 || beta < -1e-9 || (1 - alpha) - beta < -1e-9);
}

inline double box_distance2(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& p) {
    const auto gap = [](double a, double b, double c, double q) {
        const double lo = std::min(a, std::min(b, c)), hi = std::max(a, std::max(b, c));
        return q < lo ? lo - q : (q > hi ? q - hi : 0.0);
    };
    const double dx = gap(A.x, B.x, C.x, p.x), dy = gap(A.y, B.y, C.y, p.y), dz = gap(A.z, B.z, C.z, p.z);
    return (dx * dx + dy * dy) + dz * dz;
}

inline void closest(const ShapeGeometry& g, std::int32_t t, const Vec3& p, TrianglePoint& r) {
    shape_triangle_contact(g.vertices, g.indices[std::size_t(t) * 3] * 3, g.indices[std::size_t(t) * 3 + 1] * 3,
                           g.indices[std::size_t(t) * 3 + 2] * 3, p, r);
}

}  // namespace oracle_detail

// Returns 0 without a geometry of q 3, 1 when no triangle is kept, and 2 for a contact. Only 2
// writes out; surface is set in every case.
inline int plain_shape_contact_3d(const ShapeGeometry* g, const Vec3& p, ShapePointHit& out, int& surface) {
    using namespace oracle_detail;
    surface = 0;
    if (!g || g->q != 3) return 0;
    const std::vector<std::int32_t>* cell = cell_3d(g->index3d, p);
    if (!cell || cell->empty()) return 1;
    double best = std::numeric_limits<double>::infinity();
    std::int32_t kept = -1;
    TrianglePoint keptPoint;
    Vec3 keptFace{};
    for (const std::int32_t t : *cell) {
        const Vec3 A = corner(*g, t, 0), B = corner(*g, t, 1), C = corner(*g, t, 2);
        const Vec3 n = cross(sub(B, A), sub(C, A));
        const double N = length(n);
        // Negated so that a NaN length is skipped along with zero area.
        if (!(N > 0)) continue;
        // The box is never farther than the triangle in it, so a box beyond the best cannot win;
        // the slack absorbs rounding. The penalty below only raises d2, so it cannot make this
        // cull wrong.
        if (box_distance2(A, B, C, p) > best * (1 + 1e-9) + 1e-6) continue;
        // o is the signed distance from the plane times N, so limits are scaled by N instead of
        // dividing: this drops faces with p more than 48 units behind them.
        const double o = dot(sub(p, A), n);
        if (o < -48 * N) continue;
        if (n.y > 0.3 * N && !over_triangle(A, B, C, p)) continue;
        TrianglePoint r;
        closest(*g, t, p, r);
        double d2 = distance2(p, r.point);
        // At an open edge, d2 - h * h is the squared sideways distance past the face, allowed up
        // to 2 units. With d2 = 25 and h = 4 it is 9, so the triangle is dropped.
        if (r.region & open_edges(g->index3d, t)) {
            const double h = dot(sub(p, r.point), n) / N;
            if (d2 - h * h > 4) continue;
        }
        // More than a unit behind the face costs 24 extra units: a face 5 away scores 29 * 29 =
        // 841 and loses to one 20 away in front, at 400.
        if (o < -N) {
            const double d = std::sqrt(d2) + 24;
            d2 = d * d;
        }
        // Strictly less, so the earliest triangle in the cell wins a tie.
        if (d2 < best) {
            best = d2;
            kept = t;
            keptPoint = r;
            keptFace = n;
        }
    }
    if (kept < 0) return 1;
    const Vec3 N0 = corner_normal(*g, kept, 0, keptFace), N1 = corner_normal(*g, kept, 1, keptFace),
               N2 = corner_normal(*g, kept, 2, keptFace);
    const double u = keptPoint.u, v = keptPoint.v, w = keptPoint.w;
    // u belongs to corner 0, v to corner 1 and w to corner 2; the v term comes first, and that
    // order is part of the exact result.
    const Vec3 n{(v * N1.x + u * N0.x) + w * N2.x, (v * N1.y + u * N0.y) + w * N2.y, (v * N1.z + u * N0.z) + w * N2.z};
    out.point = keptPoint.point;
    out.normal = unit_or_face(n, keptFace);
    surface = g->surfaces ? g->surfaces[kept] : 0;
    return 2;
}

inline bool plain_shape_wall_contact(const ShapeGeometry* g, const Vec3& p, ShapeWallHit& out) {
    using namespace oracle_detail;
    if (!g || g->q != 3 || g->w == 0) return false;
    const ShapeIndex& index = g->wallIndex;
    if (index.cells.empty()) return false;
    const std::vector<std::int32_t>* cell = cell_3d(index, p);
    if (!cell || cell->empty()) return false;
    double best = std::numeric_limits<double>::infinity();
    std::int32_t wall = -1;
    TrianglePoint cp;
    for (const std::int32_t t : *cell) {
        TrianglePoint r;
        closest(*g, t, p, r);
        const double d2 = distance2(p, r.point);
        if (d2 < best) best = d2, wall = t, cp = r;
    }
    if (wall < 0) return false;
    const Vec3 A = corner(*g, wall, 0), B = corner(*g, wall, 1), C = corner(*g, wall, 2);
    const Vec3 face = cross(sub(B, A), sub(C, A));
    const double len = length(face);
    const Vec3 n{face.x / len, face.y / len, face.z / len};
    const double dx = p.x - cp.point.x, dz = p.z - cp.point.z;
    if (dz * dz + dx * dx > 4096) return false;
    const double k = dot(sub(p, cp.point), n);
    // What is left of the height offset once the part along the normal is removed. For an upright
    // wall it is the plain height difference, so a point 3 above the top edge is refused and one
    // 10 below the bottom edge is accepted.
    const double f = (p.y - cp.point.y) - n.y * k;
    if (f > 2 || f < -12) return false;
    if ((cp.region & open_edges(index, wall)) && (dz - k * n.z) * (dz - k * n.z) + (dx - k * n.x) * (dx - k * n.x) > 4)
        return false;
    const double L = std::sqrt(n.z * n.z + n.x * n.x);
    // Refuses level faces, which have no horizontal direction. A winner without area also ends
    // here: its normal is NaN, which passes the comparisons above but fails this one.
    if (!(L > 1e-9)) return false;
    double nx = n.x / L, nz = n.z / L;
    // Squared, so a facing wall must be closer than 16 units; the limit then shrinks to the
    // nearest one found.
    double limit = 256;
    bool opposite = false;
    double mx = 0, mz = 0;
    TrianglePoint cp2;
    for (const std::int32_t t : *cell) {
        if (t == wall) continue;
        const Vec3 a = corner(*g, t, 0), b = corner(*g, t, 1), c = corner(*g, t, 2);
        // The x and z of the face's cross product; y is not needed for a horizontal comparison.
        const double ux = (c.z - a.z) * (b.y - a.y) - (b.z - a.z) * (c.y - a.y);
        const double uz = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        const double l = std::sqrt(uz * uz + ux * ux);
        // The cosine between the horizontal normals must be -0.5 or less, so the walls face each
        // other at 120 degrees or more.
        if (!(l > 1e-9) || !((uz * nz + ux * nx) / l <= -0.5)) continue;
        TrianglePoint r;
        closest(*g, t, p, r);
        const double d2 = distance2(p, r.point);
        if (d2 < limit) limit = d2, opposite = true, mx = ux / l, mz = uz / l, cp2 = r;
    }
    // Stays the distance to the nearest wall, even when the point moves to the middle below.
    out.distance = std::sqrt(best);
    Vec3 point = cp.point;
    if (opposite) {
        // The facing normal is subtracted because it points the other way: (1, 0) and (-1, 0) give
        // (2, 0), then (1, 0). With a cosine of at most -0.5 the length is at least sqrt(3), so
        // the division is never by zero.
        const double ax = nx - mx, az = nz - mz;
        const double al = std::sqrt(ax * ax + az * az);
        nx = ax / al, nz = az / al;
        // Only x and z move halfway; the height stays that of the nearest wall's point.
        point.x = (cp.point.x + cp2.point.x) * 0.5;
        point.z = (cp.point.z + cp2.point.z) * 0.5;
    }
    out.point = point;
    out.normal = Vec3{nx, 0, nz};
    return true;
}

// One entry of a sub-cell's near list in its plain form: a position in the
// cell and the squared distance of its box (from the corners) from the
// sub-cell grown by a unit, summed (x + y) + z.
struct PlainNearEntry {
    std::uint16_t at;
    double bound;
};

// The near lists of cell c of a 3D index in their plain form, per sub-cell
// (x + 2 (y + 2 z)): every triangle with area whose bound is at most 33^2,
// ordered by bound, then by position. Empty for a cell read whole.
inline std::vector<std::vector<PlainNearEntry>> plain_near_lists(const ShapeGeometry& g, const ShapeIndex& index,
                                                                 std::size_t c) {
    using namespace oracle_detail;
    std::vector<std::vector<PlainNearEntry>> lists;
    const std::vector<std::int32_t>& cell = index.cells[c];
    // Positions must fit 16 bits. Returning no lists at all differs from returning eight that may
    // each be empty.
    if (cell.size() < 9 || cell.size() > 0xFFFF) return lists;
    lists.resize(8);
    const std::size_t nx = std::size_t(index.nx), ny = std::size_t(index.ny);
    // Undoes the cell numbering: c = 21 with nx = 4 and ny = 3 gives (1, 2, 1).
    const std::size_t at[3] = {c % nx, (c / nx) % ny, c / (nx * ny)};
    const double origin[3] = {index.origin.x, index.origin.y, index.origin.z};
    for (std::size_t k = 0; k < cell.size(); ++k) {
        const std::int32_t t = cell[k];
        const Vec3 A = corner(g, t, 0), B = corner(g, t, 1), C = corner(g, t, 2);
        if (!(length(cross(sub(B, A), sub(C, A))) > 0)) continue;
        const double a[3] = {A.x, A.y, A.z}, b[3] = {B.x, B.y, B.z}, cc[3] = {C.x, C.y, C.z};
        for (int s = 0; s < 8; ++s) {
            double gap2[3];
            for (int axis = 0; axis < 3; ++axis) {
                // Bits 0, 1 and 2 of s choose the upper half in x, y and z; s = 5 is upper x,
                // lower y, upper z.
                const int half = (s >> axis) & 1;
                const double from = origin[axis] + double(at[axis]) * 64 + double(half) * 32;
                const double lo = from - 1, hi = from + 32 + 1;
                const double boxLo = std::min(a[axis], std::min(b[axis], cc[axis]));
                const double boxHi = std::max(a[axis], std::max(b[axis], cc[axis]));
                // Measured from the grown sub-cell: a box 10 units past its face has a gap of 9,
                // which keeps the bound below the distance from points inside.
                const double gap = boxLo > hi ? boxLo - hi : (lo > boxHi ? lo - boxHi : 0.0);
                gap2[axis] = gap * gap;
            }
            const double bound = (gap2[0] + gap2[1]) + gap2[2];
            if (bound <= 33.0 * 33.0) lists[std::size_t(s)].push_back(PlainNearEntry{std::uint16_t(k), bound});
        }
    }
    for (std::vector<PlainNearEntry>& list : lists)
        std::sort(list.begin(), list.end(), [](const PlainNearEntry& x, const PlainNearEntry& y) {
            // Positions are unique within a list, so this order is total and the unstable sort has
            // just one possible result.
            return x.bound < y.bound || (x.bound == y.bound && x.at < y.at);
        });
    return lists;
}

// The squared distance of p from the box of triangle t's corners, as the box
// cull sums it.
inline double plain_box_distance2(const ShapeGeometry& g, std::int32_t t, const Vec3& p) {
    using namespace oracle_detail;
    // Uses the contact scan's own box distance, so a bound is compared with the very value the
    // cull sees.
    return box_distance2(corner(g, t, 0), corner(g, t, 1), corner(g, t, 2), p);
}

}  // namespace rivlox::test
