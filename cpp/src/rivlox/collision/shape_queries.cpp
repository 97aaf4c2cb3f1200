// The shape-mesh lookup and the point, height, wall and triangle queries of
// the exact element collision.
#include "collision/shape_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "collision/builtin_shapes.hpp"
#include "collision/shape_hint.hpp"
#include "collision/shape_scan_lists.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kInvCellSize = 0.015625;  // cells of 64 units

Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
Vec3 cross(const Vec3& u, const Vec3& w) {
    return Vec3{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
}
double length(const Vec3& v) { return std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z); }

Vec3 vertex(const ShapeGeometry& g, std::int32_t i) {
    const double* p = &g.vertices[std::size_t(i) * 3];
    return Vec3{p[0], p[1], p[2]};
}

Vec3 corner(const ShapeGeometry& g, std::int32_t t, int k) {
    return vertex(g, g.indices[std::size_t(t) * 3 + std::size_t(k)]);
}

bool corners_in_mesh(const ShapeGeometry& g, std::int32_t t) {
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = g.indices[std::size_t(t) * 3 + std::size_t(k)];
        if (v < 0 || v >= g.vertexCount) return false;
    }
    return true;
}

// Triangle t's record from its corners: per axis the smaller of the first
// corner and the smaller of the other two (the larger likewise), and the face
// normal of its corners in order.
ShapeTriangle triangle_record(const ShapeGeometry& g, std::int32_t t) {
    const Vec3 A = corner(g, t, 0), B = corner(g, t, 1), C = corner(g, t, 2);
    ShapeTriangle r;
    const double a[3] = {A.x, A.y, A.z}, b[3] = {B.x, B.y, B.z}, c[3] = {C.x, C.y, C.z};
    for (int k = 0; k < 3; ++k) {
        r.lo[k] = std::min(a[k], std::min(b[k], c[k]));
        r.hi[k] = std::max(a[k], std::max(b[k], c[k]));
    }
    const Vec3 n = cross(sub(B, A), sub(C, A));
    r.n[0] = n.x, r.n[1] = n.y, r.n[2] = n.z;
    r.N = length(n);
    ShapeTriangle::OverXZ& o = r.over;
    o.cx = C.x, o.cz = C.z;
    o.bzcz = B.z - C.z, o.cxbx = C.x - B.x;
    o.axcx = A.x - C.x, o.czaz = C.z - A.z;
    o.den = (A.z - C.z) * (C.x - B.x) + (B.z - C.z) * (A.x - C.x);
    r.corners = triangle_corners(A, B, C);
    r.nxz = std::sqrt(r.n[2] * r.n[2] + r.n[0] * r.n[0]);
    return r;
}

// The triangles' records of a geometry: its own once it is finished, else
// each made from the corners when it is read, with the same numbers. The
// scans are made for each kind, so a finished geometry's scan reads its
// records without asking which kind it has per triangle. The indexes of a
// geometry hold only its own triangles.
bool has_own_records(const ShapeGeometry& g) { return g.triangles.size() == std::size_t(std::max(g.triangleCount, 0)); }

struct OwnRecords {
    const ShapeTriangle* own;
    explicit OwnRecords(const ShapeGeometry& g) : own(g.triangles.data()) {}
    const ShapeTriangle& operator[](std::int32_t t) const { return own[t]; }
};

class MadeRecords {
public:
    explicit MadeRecords(const ShapeGeometry& g) : g_(g) {}
    const ShapeTriangle& operator[](std::int32_t t) {
        made_ = triangle_record(g_, t);
        return made_;
    }

private:
    const ShapeGeometry& g_;
    ShapeTriangle made_;
};

// Corner k's normal of triangle t, or the face normal when the mesh has no
// corner normals.
Vec3 corner_normal(const ShapeGeometry& g, std::int32_t t, int k, const Vec3& face) {
    if (!g.normals) return face;
    const double* n = &g.normals[std::size_t(t) * 9 + std::size_t(k) * 3];
    return Vec3{n[0], n[1], n[2]};
}

// A normal made unit, or the triangle's unit face normal when it has no
// length: interpolated corner normals can cancel. Inlined: every contact
// ends with it, and its root and quotients then overlap the caller's work.
[[gnu::always_inline]] inline Vec3 unit_or_face(const Vec3& n, const Vec3& face) {
    const double len = length(n);
    if (len > 0 && std::isfinite(len)) return Vec3{n.x / len, n.y / len, n.z / len};
    const double f = length(face);
    return f > 0 ? Vec3{face.x / f, face.y / f, face.z / f} : Vec3{0, 1, 0};
}

// The cell index of a coordinate: ToInt32 of the floor.
std::int64_t cell_of(double q, double origin) { return js_floor_to_int32((q - origin) * kInvCellSize); }

// The cell of the 3D index that p falls in: its triangles (null when p lies
// outside) and, for a point found inside the index by truncation, its
// sub-cell of the near lists (x + 2 (y + 2 z)), else -1.
struct CellAt {
    const std::vector<std::int32_t>* triangles = nullptr;
    std::size_t at = 0;
    int sub = -1;
};

// A coordinate from 0 up to below its count of cells floors to its
// truncation, which ToInt32 keeps and the bounds admit; any other (negative,
// beyond, huge enough to wrap, infinite, not a number) takes the general
// conversion, so every point finds the cell it always found. Twice a
// coordinate is exact, so its sub-cell is the truncation of that within the
// cell.
[[gnu::always_inline]] inline CellAt locate_3d(const ShapeIndex& index, const Vec3& p) {
    const double fx = (p.x - index.origin.x) * kInvCellSize;
    const double fy = (p.y - index.origin.y) * kInvCellSize;
    const double fz = (p.z - index.origin.z) * kInvCellSize;
    std::int64_t ix, iy, iz;
    CellAt found;
    if (fx >= 0 && fx < double(index.nx) && fy >= 0 && fy < double(index.ny) && fz >= 0 && fz < double(index.nz)) {
        ix = std::int64_t(fx), iy = std::int64_t(fy), iz = std::int64_t(fz);
        const std::int64_t sx = std::int64_t(fx * kNearSplit) - kNearSplit * ix,
                           sy = std::int64_t(fy * kNearSplit) - kNearSplit * iy,
                           sz = std::int64_t(fz * kNearSplit) - kNearSplit * iz;
        found.sub = int(sx + kNearSplit * (sy + kNearSplit * sz));
    } else {
        ix = js_floor_to_int32(fx), iy = js_floor_to_int32(fy), iz = js_floor_to_int32(fz);
        if (ix < 0 || iy < 0 || iz < 0 || ix >= index.nx || iy >= index.ny || iz >= index.nz) return found;
    }
    const std::size_t at = std::size_t(ix + std::int64_t(index.nx) * (iy + std::int64_t(index.ny) * iz));
    if (at < index.cells.size()) found.triangles = &index.cells[at], found.at = at;
    return found;
}

// The triangles of the 3D index's cell of p, or null when p lies outside.
const std::vector<std::int32_t>* cell_3d(const ShapeIndex& index, const Vec3& p) {
    return locate_3d(index, p).triangles;
}

// The near list of p's sub-cell: its positions in the cell and their
// bounds, or not listed when the cell is read whole. A cell of fewer than
// kNearListMinCell triangles never keeps lists, so its entry is not looked
// up; a crowded cell's lists are made on its first lookup.
struct NearList {
    const std::uint16_t* positions = nullptr;
    const double* bounds = nullptr;
    std::uint32_t count = 0;
    bool listed = false;
};
[[gnu::always_inline]] inline NearList near_list(const ShapeGeometry& g, const CellAt& found, std::size_t size) {
    if (size < kNearListMinCell || found.sub < 0) return NearList{};
    const ShapeCellLists* lists = g.near3d.cell(g, g.index3d, found.at);
    if (!lists) return NearList{};
    const std::uint32_t begin = lists->start[found.sub], end = lists->start[found.sub + 1];
    return NearList{lists->positions.data() + begin, lists->bounds.data() + begin, end - begin, true};
}

std::uint8_t open_edges(const ShapeIndex& index, std::int32_t t) {
    return std::size_t(t) < index.edgeFlags.size() ? index.edgeFlags[std::size_t(t)] : 0;
}

std::int32_t surface_of(const ShapeGeometry& g, std::int32_t t) { return g.surfaces ? g.surfaces[t] : 0; }

// Whether p lies over the triangle in x and z (within 1e-9 of its edges).
[[gnu::always_inline]] inline bool over_triangle(const ShapeTriangle::OverXZ& t, const Vec3& p) {
    const double alpha = ((p.x - t.cx) * t.bzcz + (p.z - t.cz) * t.cxbx) / t.den;
    const double beta = ((p.z - t.cz) * t.axcx + (p.x - t.cx) * t.czaz) / t.den;
    return !(alpha < -1e-9 || beta < -1e-9 || (1 - alpha) - beta < -1e-9);
}

// Whether the squared distance of p from the box of a triangle's corners
// (no point of the triangle lies nearer), summed as (x + y) + z, exceeds
// `reach`. A rounded sum of numbers that are not negative is no smaller than
// any of them, so one axis beyond reach decides alone. Inlined: the scans
// ask it of every triangle of a cell, and most stop here.
[[gnu::always_inline]] inline bool box_beyond(const ShapeTriangle& r, const Vec3& p, double reach) {
    // The gap below lo, above hi, else 0 (a coordinate that is not a number
    // lies in every box): lo - q is positive exactly when q < lo, q - hi
    // exactly when q > hi.
    const auto gap = [](double lo, double hi, double q) {
        double g = 0.0;
        if (lo - q > g) g = lo - q;
        if (q - hi > g) g = q - hi;
        return g;
    };
    const double dx = gap(r.lo[0], r.hi[0], p.x);
    const double xx = dx * dx;
    if (xx > reach) return true;
    const double dz = gap(r.lo[2], r.hi[2], p.z);
    const double zz = dz * dz;
    if (zz > reach) return true;
    const double dy = gap(r.lo[1], r.hi[1], p.y);
    return (xx + dy * dy) + zz > reach;
}

double distance2(const Vec3& a, const Vec3& b) {
    const Vec3 d = sub(a, b);
    return (d.x * d.x + d.y * d.y) + d.z * d.z;
}

// The reach of a nearest distance d2 so far: a triangle whose box lies
// farther (squared) than this, by more than any rounding of the distances,
// can neither come nearer nor tie.
[[gnu::always_inline]] inline double reach_of(double d2) { return d2 * (1 + 1e-9) + 1e-6; }

// The position scored k-th when a cell is read whole from position `first`
// on: that one, then the others in cell order.
[[gnu::always_inline]] inline std::uint32_t first_then_cell_order(std::uint32_t k, std::uint32_t first) {
    return k == 0 ? first : (k - 1 < first ? k - 1 : k);
}

// The nearest-triangle scan of a cell. Its result is the first triangle in
// cell order of those with the smallest distance that pass every test, so
// triangles may be scored in any order: one scored out of order takes the
// place only if nearer, or as near and earlier in the cell.
struct NearestContact {
    double best = kInf;
    // A triangle whose box lies farther than the nearest contact so far, by
    // more than any rounding of the distances, can neither take its place
    // nor tie with it.
    double reach = kInf;
    std::int32_t kept = -1;
    std::uint32_t keptAt = 0;
    TrianglePoint keptPoint;
    Vec3 keptFace{};

    // Every test of a triangle only drops it, so the cheap ones that drop
    // most of a cell go first and read the triangle's record alone: a
    // triangle without area (its face normal, not unit, has no length) counts
    // for nothing, and one whose box lies beyond reach cannot come near.
    [[gnu::always_inline]] bool drops(const ShapeTriangle& tri, const Vec3& p) const {
        return !(tri.N > 0) || box_beyond(tri, p, reach);
    }

    // Triangle `at` of the cell: dropped, or scored.
    template <class Records>
    [[gnu::always_inline]] void consider(const ShapeGeometry& g, Records& records, const std::int32_t* triangles,
                                         std::uint32_t at, const Vec3& p) {
        const ShapeTriangle& tri = records[triangles[at]];
        if (!drops(tri, p)) score(g, tri, triangles[at], at, p);
    }

    // The first triangle of a scan: with no contact yet the reach is
    // infinite and no box lies beyond it (a sum of squares is never greater
    // than infinity), so only its area can drop it.
    template <class Records>
    [[gnu::always_inline]] void consider_first(const ShapeGeometry& g, Records& records, const std::int32_t* triangles,
                                               std::uint32_t at, const Vec3& p) {
        const ShapeTriangle& tri = records[triangles[at]];
        if (tri.N > 0) score(g, tri, triangles[at], at, p);
    }

    // The other tests of triangle t at position `at` of the cell, one that
    // `drops` kept, and its place if it wins.
    [[gnu::always_inline]] void score(const ShapeGeometry& g, const ShapeTriangle& tri, std::int32_t t,
                                      std::uint32_t at, const Vec3& p) {
        const double N = tri.N;
        const Vec3 n{tri.n[0], tri.n[1], tri.n[2]};
        // An upward face counts only for a point over it (tested from the
        // record, before the corners are read: it drops the most).
        if (n.y > 0.3 * N && !over_triangle(tri.over, p)) return;
        // Not more than 48 units behind the face.
        const double o = dot(sub(p, tri.corners.A), n);
        if (o < -48 * N) return;
        TrianglePoint r;
        closest_on_triangle(tri.corners, p, r);
        double d2 = distance2(p, r.point);
        // Beyond an open edge by more than 2 units sideways: not this triangle.
        if (r.region & open_edges(g.index3d, t)) {
            const double h = dot(sub(p, r.point), n) / N;
            if (d2 - h * h > 4) return;
        }
        // Behind the face by more than a unit: a 24-unit penalty.
        if (o < -N) {
            const double d = std::sqrt(d2) + 24;
            d2 = d * d;
        }
        if (d2 < best || (d2 == best && kept >= 0 && at < keptAt)) {
            best = d2;
            reach = reach_of(best);
            kept = t;
            keptAt = at;
            keptPoint = r;
            keptFace = n;
        }
    }
};

// The nearest-triangle scan of p's cell (see NearestContact), the cell's
// last winner at `hint` first.
template <class Records>
NearestContact nearest_in_cell(const ShapeGeometry& g, Records records, const CellAt& found, std::uint32_t hint,
                               const Vec3& p) {
    NearestContact nearest;
    const std::int32_t* triangles = found.triangles->data();
    const std::uint32_t size = std::uint32_t(found.triangles->size());
    const NearList near = near_list(g, found, size);
    if (!near.listed) {
        // A cell read whole: after the winner the others in cell order.
        const std::uint32_t first = hint < size ? hint : 0;
        nearest.consider_first(g, records, triangles, first, p);
        for (std::uint32_t k = 1; k < size; ++k)
            nearest.consider(g, records, triangles, first_then_cell_order(k, first), p);
    } else {
        // A crowded cell: the sub-cell's near list up to the first entry
        // whose bound lies beyond reach (the cull would drop it and all
        // after it), then, unless the nearest contact lies within the
        // list's reach, the whole cell (a triangle scored again changes
        // nothing: it is no nearer than itself, nor earlier).
        if (hint < size) nearest.consider_first(g, records, triangles, hint, p);
        for (std::uint32_t k = 0; k < near.count && !(near.bounds[k] > nearest.reach); ++k)
            if (near.positions[k] != hint) nearest.consider(g, records, triangles, near.positions[k], p);
        if (!(nearest.reach < kNearReach2))
            for (std::uint32_t at = 0; at < size; ++at)
                if (at != hint) nearest.consider(g, records, triangles, at, p);
    }
    return nearest;
}

// The wall scan of p's cell of the wall index.
template <class Records>
bool wall_in_cell(const ShapeGeometry& g, Records records, const std::vector<std::int32_t>& cell, const Vec3& p,
                  ShapeWallHit& out) {
    // The nearest wall triangle: the first in cell order of the nearest, the
    // cell's last winner scored first (see NearestContact).
    double best = kInf, reach = kInf;
    std::int32_t wall = -1;
    std::uint32_t wallAt = 0;
    TrianglePoint cp;
    const std::int32_t* triangles = cell.data();
    const std::uint32_t size = std::uint32_t(cell.size());
    const std::uint32_t hint = shape_hint(&cell);
    const std::uint32_t first = hint < size ? hint : 0;
    for (std::uint32_t k = 0; k < size; ++k) {
        const std::uint32_t at = first_then_cell_order(k, first);
        const std::int32_t t = triangles[at];
        // The first has an infinite reach, beyond which no box lies.
        const ShapeTriangle& tri = records[t];
        if (k > 0 && box_beyond(tri, p, reach)) continue;
        TrianglePoint r;
        closest_on_triangle(tri.corners, p, r);
        const double d2 = distance2(p, r.point);
        if (d2 < best || (d2 == best && wall >= 0 && at < wallAt)) {
            best = d2, wall = t, wallAt = at, cp = r;
            reach = reach_of(best);
        }
    }
    if (wall < 0) return false;
    if (wallAt != hint) remember_shape_hint(&cell, wallAt);

    // Within reach of it: 64 units horizontally, 2 above to 12 below its face.
    const ShapeTriangle& face = records[wall];
    const double len = face.N;
    const Vec3 n{face.n[0] / len, face.n[1] / len, face.n[2] / len};
    const double dx = p.x - cp.point.x, dz = p.z - cp.point.z;
    if (dz * dz + dx * dx > 4096) return false;
    const double k = dot(sub(p, cp.point), n);
    const double f = (p.y - cp.point.y) - n.y * k;
    if (f > 2 || f < -12) return false;
    if ((cp.region & open_edges(g.wallIndex, wall)) &&
        (dz - k * n.z) * (dz - k * n.z) + (dx - k * n.x) * (dx - k * n.x) > 4)
        return false;

    // The wall's horizontal normal.
    const double L = std::sqrt(n.z * n.z + n.x * n.x);
    if (!(L > 1e-9)) return false;
    double nx = n.x / L, nz = n.z / L;

    // A wall facing it within 16 units: the point between the two.
    double limit = 256, limitReach = reach_of(limit);
    bool opposite = false;
    double mx = 0, mz = 0;
    TrianglePoint cp2;
    for (const std::int32_t t : cell) {
        if (t == wall) continue;
        // Not facing it (by the x and z of its face normal), or beyond
        // reach: each only drops, the cheaper first. The normals' x and z
        // weighed over a positive length are at most -0.5 only when their
        // sum is below 0, which the walls beside it (most of a cell) miss
        // before the quotient is taken.
        const ShapeTriangle& other = records[t];
        const double ux = other.n[0], uz = other.n[2];
        const double facing = uz * nz + ux * nx;
        if (!(facing < 0)) continue;
        if (box_beyond(other, p, limitReach)) continue;
        const double l = other.nxz;
        if (!(l > 1e-9) || !(facing / l <= -0.5)) continue;
        TrianglePoint r;
        closest_on_triangle(other.corners, p, r);
        const double d2 = distance2(p, r.point);
        if (d2 < limit) {
            limit = d2, opposite = true, mx = ux / l, mz = uz / l, cp2 = r;
            limitReach = reach_of(limit);
        }
    }

    out.distance = std::sqrt(best);
    Vec3 point = cp.point;
    if (opposite) {
        const double ax = nx - mx, az = nz - mz;
        const double al = std::sqrt(ax * ax + az * az);
        nx = ax / al, nz = az / al;
        point.x = (cp.point.x + cp2.point.x) * 0.5;
        point.z = (cp.point.z + cp2.point.z) * 0.5;
    }
    out.point = point;
    out.normal = Vec3{nx, 0, nz};
    return true;
}

}  // namespace

void finish_shape_geometry(ShapeGeometry& g) {
    g.finish();
    // Every triangle's record, valid corners or not: the indexes admit only
    // triangles whose corners are in the mesh, so no other record is read.
    g.triangles.clear();
    g.triangles.reserve(std::size_t(std::max(g.triangleCount, 0)));
    for (std::int32_t t = 0; t < g.triangleCount; ++t)
        g.triangles.push_back(corners_in_mesh(g, t) ? triangle_record(g, t) : ShapeTriangle{});
    const std::vector<std::uint8_t>& walls = wall_mask(g);
    build_mesh_cell_index(g, walls, false, g.index3d);
    build_near_lists(g, g.index3d, g.near3d);
    g.index3dBuilt = true;
    if (!walls.empty()) build_mesh_cell_index_2(g, walls, false, g.wallIndex);
    g.wallIndexBuilt = true;
}

const ShapeGeometry* find_shape_mesh(const char* name) {
    if (!name) return nullptr;
    MeshRegistry& registry = mesh_registry();
    const auto it = registry.find(std::string_view(name));
    if (it != registry.end()) {
        ShapeGeometry& g = it->second.geometry;
        if (!g.gridBuilt || !g.index3dBuilt || !g.wallIndexBuilt) {
            it->second.finish_geometry();
            finish_shape_geometry(g);
        }
        return &g;
    }
    return builtin_shape_geometry(name);
}

void shape_triangle_contact(const double* vertices, std::int32_t ia, std::int32_t ib, std::int32_t ic, const Vec3& p,
                            TrianglePoint& out) {
    const Vec3 A{vertices[ia], vertices[ia + 1], vertices[ia + 2]};
    const Vec3 B{vertices[ib], vertices[ib + 1], vertices[ib + 2]};
    const Vec3 C{vertices[ic], vertices[ic + 1], vertices[ic + 2]};
    closest_on_triangle(triangle_corners(A, B, C), p, out);
}

int shape_contact_3d(const char* name, const Vec3& p, ShapePointHit& out, int& surface) {
    return shape_contact_3d(find_shape_mesh(name), p, out, surface);
}

int shape_contact_3d(const ShapeGeometry* g, const Vec3& p, ShapePointHit& out, int& surface) {
    surface = 0;
    if (!g || g->q != 3) return 0;
    const CellAt found = locate_3d(g->index3d, p);
    const std::vector<std::int32_t>* cell = found.triangles;
    if (!cell || cell->empty()) return 1;

    // The cell's last winner first, so that the reach is tight from the
    // start.
    const std::uint32_t hint = shape_hint(cell);
    const NearestContact nearest = has_own_records(*g) ? nearest_in_cell(*g, OwnRecords(*g), found, hint, p)
                                                       : nearest_in_cell(*g, MadeRecords(*g), found, hint, p);
    const std::int32_t kept = nearest.kept;
    if (kept < 0) return 1;
    if (nearest.keptAt != hint) remember_shape_hint(cell, nearest.keptAt);
    const TrianglePoint& keptPoint = nearest.keptPoint;
    const Vec3& keptFace = nearest.keptFace;

    // The corner normals weighted at the closest point.
    const Vec3 N0 = corner_normal(*g, kept, 0, keptFace), N1 = corner_normal(*g, kept, 1, keptFace),
               N2 = corner_normal(*g, kept, 2, keptFace);
    const double u = keptPoint.u, v = keptPoint.v, w = keptPoint.w;
    const Vec3 n{(v * N1.x + u * N0.x) + w * N2.x, (v * N1.y + u * N0.y) + w * N2.y, (v * N1.z + u * N0.z) + w * N2.z};
    out.point = keptPoint.point;
    out.normal = unit_or_face(n, keptFace);
    surface = surface_of(*g, kept);
    return 2;
}

int shape_height_at(const char* name, const Vec3& p, ShapePointHit& out, int& surface) {
    surface = 0;
    const ShapeGeometry* g = find_shape_mesh(name);
    if (!g) return 0;
    const std::int64_t ix = cell_of(p.x, g->gridOriginX), iz = cell_of(p.z, g->gridOriginZ);
    if (ix < 0 || iz < 0 || ix >= g->gridNx || iz >= g->gridNz) return 1;
    const std::size_t at = std::size_t(ix + iz * std::int64_t(g->gridNx));
    if (at >= g->gridCells.size() || g->gridCells[at].empty()) return 1;

    double best = kInf, y = 0, lA = 0, lB = 0, lC = 0;
    std::int32_t kept = -1;
    for (const std::int32_t t : g->gridCells[at]) {
        const Vec3 A = corner(*g, t, 0), B = corner(*g, t, 1), C = corner(*g, t, 2);
        // The weights of p's corners in x and z.
        const double den = (A.z - C.z) * (C.x - B.x) + (B.z - C.z) * (A.x - C.x);
        if (den == 0) continue;
        const double a = ((p.z - C.z) * (C.x - B.x) + (p.x - C.x) * (B.z - C.z)) / den;
        if (a < -1e-9) continue;
        const double b = ((C.z - A.z) * (p.x - C.x) + (p.z - C.z) * (A.x - C.x)) / den;
        if (b < -1e-9) continue;
        const double c = (1 - a) - b;
        if (c < -1e-9) continue;
        // The triangle's height there; the nearest to p.y wins.
        const double h = (a * A.y + b * B.y) + c * C.y;
        if (std::fabs(h - p.y) < best) {
            best = std::fabs(h - p.y);
            kept = t, y = h, lA = a, lB = b, lC = c;
        }
    }
    if (kept < 0) return 1;

    const Vec3 A = corner(*g, kept, 0), B = corner(*g, kept, 1), C = corner(*g, kept, 2);
    const Vec3 face = cross(sub(B, A), sub(C, A));
    const Vec3 N0 = corner_normal(*g, kept, 0, face), N1 = corner_normal(*g, kept, 1, face),
               N2 = corner_normal(*g, kept, 2, face);
    const Vec3 n{(lB * N1.x + lA * N0.x) + lC * N2.x, (lA * N0.y + lB * N1.y) + lC * N2.y,
                 (lA * N0.z + lB * N1.z) + lC * N2.z};
    out.point = Vec3{p.x, y, p.z};
    out.normal = unit_or_face(n, face);
    surface = surface_of(*g, kept);
    return 2;
}

bool shape_wall_contact(const char* name, const Vec3& p, ShapeWallHit& out) {
    return shape_wall_contact(find_shape_mesh(name), p, out);
}

bool shape_wall_contact(const ShapeGeometry* g, const Vec3& p, ShapeWallHit& out) {
    if (!g || g->q != 3 || g->w == 0) return false;
    const ShapeIndex& index = g->wallIndex;
    if (index.cells.empty()) return false;
    const std::vector<std::int32_t>* cell = cell_3d(index, p);
    if (!cell || cell->empty()) return false;
    return has_own_records(*g) ? wall_in_cell(*g, OwnRecords(*g), *cell, p, out)
                               : wall_in_cell(*g, MadeRecords(*g), *cell, p, out);
}
}  // namespace rivlox
