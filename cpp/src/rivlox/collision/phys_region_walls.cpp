// The walls of a piece's height grids and planar polygons: vertical faces
// under every stretch of a region's border that stands higher than what lies
// beside it (another region, or the ground at 0).
#include <algorithm>
#include <cmath>
#include <vector>

#include "collision/phys_collider.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

namespace {

constexpr double kProbeStep = 0.01;      // how far outside the border the neighbour is looked for
constexpr double kWallThreshold = 0.01;  // a smaller height difference needs no wall
constexpr double kTileHalf = 512.0;

bool contains(const PhysRegion& r, double x, double z) {
    if (r.is_grid) return r.x0 <= x && x <= r.x1 && r.z0 <= z && z <= r.z1;
    return point_in_polygon(r.poly, x, z);
}

// The first region of the list that holds the point, or null.
const PhysRegion* region_at(const std::vector<PhysRegion>& regions, double x, double z) {
    for (const PhysRegion& r : regions)
        if (contains(r, x, z)) return &r;
    return nullptr;
}

double height_or_ground(const PhysRegion* r, double x, double z) { return r ? region_height_at(*r, x, z) : 0.0; }

// One border segment of a region, with its outward normal.
struct BorderSegment {
    Vec2 a{};
    double dx = 0.0, dz = 0.0;
    Vec2 n{};
};

// Every border corner: the starts of all segments, then their ends.
std::vector<Vec2> border_corners(const std::vector<PhysRegion>& regions) {
    std::vector<Vec2> corners;
    for (const PhysRegion& r : regions)
        for (const OutlineSegment& s : r.outline) corners.push_back(s.a);
    for (const PhysRegion& r : regions)
        for (const OutlineSegment& s : r.outline) corners.push_back(s.b);
    return corners;
}

// The parameters along the segment where other border corners lie on it,
// with its ends, ascending.
std::vector<double> split_points(const BorderSegment& s, double len, const std::vector<Vec2>& corners) {
    std::vector<double> t = {0.0, 1.0};
    for (const Vec2& q : corners) {
        const double wx = q.x - s.a.x, wz = q.z - s.a.z;
        const double at = (wz * s.dz + wx * s.dx) / (len * len);
        const double dist = std::fabs(wx * s.dz - wz * s.dx) / len;
        if (dist < 1e-6 && 1e-9 < at && at < 0.999999999) t.push_back(at);
    }
    std::stable_sort(t.begin(), t.end());
    return t;
}

// Appends the two triangles of the wall of R over the parameters ta .. tb,
// from the neighbour's height (or the ground, or R's "under" limit) up to
// R's edge, facing out of R; a triangle without area is dropped.
void emit_wall(const PhysRegion& R, const PhysRegion* O, const BorderSegment& s, double ta, double tb,
               std::vector<MeshTriangle>& out) {
    const Vec2 A{s.dx * ta + s.a.x, s.dz * ta + s.a.z};
    const Vec2 B{s.dx * tb + s.a.x, s.dz * tb + s.a.z};
    const double topA = region_height_at(R, A.x, A.z), topB = region_height_at(R, B.x, B.z);
    double botA = height_or_ground(O, A.x, A.z), botB = height_or_ground(O, B.x, B.z);
    if (R.under >= 0) {
        botA = js_max(botA, topA - R.under);
        botB = js_max(botB, topB - R.under);
    }
    const Vec3 Q0{A.x, botA, A.z}, Q1{B.x, botB, B.z}, Q2{B.x, topB, B.z}, Q3{A.x, topA, A.z};
    const Vec3 candidates[2][3] = {{Q0, Q1, Q2}, {Q0, Q2, Q3}};
    for (const auto& c : candidates) {
        const Vec3 e1{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
        const Vec3 e2{c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
        const Vec3 N{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        if (std::sqrt((N.x * N.x + N.y * N.y) + N.z * N.z) < 0.001) continue;
        if (N.z * s.n.z + N.x * s.n.x >= 0) {
            out.push_back(MeshTriangle{c[0], c[1], c[2], R.surface});
        } else {
            out.push_back(MeshTriangle{c[0], c[2], c[1], R.surface});
        }
    }
}

// How far the walls of one collision object may go (kMaxPhysTriangles
// triangles, kMaxWallStretches stretches), and whether they were cut.
struct WallBudget {
    std::size_t stretches = 0;
    bool cut = false;
};

// The walls along one border segment of R.
void segment_walls(const std::vector<PhysRegion>& regions, const PhysRegion& R, const OutlineSegment& seg,
                   const std::vector<Vec2>& corners, std::vector<MeshTriangle>& out, WallBudget& budget) {
    BorderSegment s;
    s.a = seg.a;
    s.dx = seg.b.x - seg.a.x;
    s.dz = seg.b.z - seg.a.z;
    const double len = det_hypot(s.dx, s.dz);
    if (len < 1e-9) return;
    // The normal, turned to point out of R.
    s.n = Vec2{s.dz / len, -s.dx / len};
    const double mx = (seg.a.x + seg.b.x) * 0.5 + s.n.x * kProbeStep;
    const double mz = (seg.a.z + seg.b.z) * 0.5 + s.n.z * kProbeStep;
    if (contains(R, mx, mz)) s.n = Vec2{-s.n.x, -s.n.z};

    const std::vector<double> t = split_points(s, len, corners);
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        const double t0 = t[k], t1 = t[k + 1];
        if (t1 - t0 < 1e-9) continue;
        // Each stretch probes every region and may add two triangles.
        if (budget.stretches == kMaxWallStretches || out.size() + 2 > kMaxPhysTriangles) {
            budget.cut = true;
            return;
        }
        budget.stretches += 1;
        // What lies just outside the middle of this stretch; nothing beyond the tile.
        const double tm = (t1 + t0) * 0.5;
        const double px = (tm * s.dx + s.a.x) + s.n.x * kProbeStep;
        const double pz = (tm * s.dz + s.a.z) + s.n.z * kProbeStep;
        if (std::fabs(px) > kTileHalf || std::fabs(pz) > kTileHalf) continue;
        const PhysRegion* O = region_at(regions, px, pz);
        if (O == &R) continue;
        // How much higher R stands at both ends.
        const double x0 = s.dx * t0 + s.a.x, z0 = s.dz * t0 + s.a.z;
        const double x1 = s.dx * t1 + s.a.x, z1 = s.dz * t1 + s.a.z;
        const double d0 = region_height_at(R, x0, z0) - height_or_ground(O, x0, z0);
        const double d1 = region_height_at(R, x1, z1) - height_or_ground(O, x1, z1);
        if (d0 <= kWallThreshold && d1 <= kWallThreshold) continue;
        if (d0 > kWallThreshold && d1 > kWallThreshold) {
            emit_wall(R, O, s, t0, t1, out);
            continue;
        }
        // The wall ends where the difference, taken as linear, crosses zero.
        const double tc = (t1 - t0) * d0 / (d0 - d1) + t0;
        if (d0 > kWallThreshold) {
            emit_wall(R, O, s, t0, tc, out);
        } else {
            emit_wall(R, O, s, tc, t1, out);
        }
    }
}

}  // namespace

void build_region_walls(const std::vector<PhysRegion>& regions, std::vector<MeshTriangle>& out,
                        PhysReadProblems* problems) {
    const std::vector<Vec2> corners = border_corners(regions);
    WallBudget budget;
    for (const PhysRegion& R : regions)
        for (const OutlineSegment& seg : R.outline) {
            if (budget.cut) break;
            segment_walls(regions, R, seg, corners, out, budget);
        }
    if (budget.cut && problems) problems->cut += 1;
}

}  // namespace rivlox
