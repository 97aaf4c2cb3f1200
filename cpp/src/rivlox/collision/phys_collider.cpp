// The collider of a custom piece: its physics data placed on its tile.
#include "collision/phys_collider.hpp"

#include <cmath>
#include <utility>

namespace rivlox {

namespace {

constexpr double kTileHalf = 512.0;
constexpr double kSeamTolerance = 1e-6;

// +1, -1, or the value itself (0 and NaN).
double sign_of(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : v); }

// Both ends on or beyond the same side of the tile along one axis.
bool beyond_same_side(double dp, double dq) {
    const double t = kTileHalf - kSeamTolerance;
    return std::fabs(dp) >= t && std::fabs(dq) >= t && sign_of(dq) == sign_of(dp);
}

}  // namespace

Vec3 turn_piece_vector(std::int32_t r, const Vec3& v) {
    switch (r & 3) {
        case 1: return Vec3{v.z, v.y, -v.x};
        case 2: return Vec3{-v.x, v.y, -v.z};
        case 3: return Vec3{-v.z, v.y, v.x};
        default: return v;
    }
}

Vec3 place_piece_point(std::int32_t r, const Vec3& c, const Vec3& p) {
    const Vec3 t = turn_piece_vector(r, p);
    return Vec3{t.x + c.x, t.y + c.y, t.z + c.z};
}

std::vector<MeshTriangle> place_phys_triangles(const std::vector<MeshTriangle>& triangles, std::int32_t r,
                                               const Vec3& c) {
    std::vector<MeshTriangle> placed;
    placed.reserve(triangles.size());
    const auto place = [&](const Vec3& v) {
        const Vec3 t = turn_piece_vector(r, v);
        return Vec3{c.x + t.x, c.y + v.y, c.z + t.z};
    };
    for (const MeshTriangle& t : triangles)
        placed.push_back(MeshTriangle{place(t.v0), place(t.v1), place(t.v2), t.surface});
    return placed;
}

bool is_tile_seam(const Vec3& c, const Vec3& p, const Vec3& q) {
    if (beyond_same_side(p.x - c.x, q.x - c.x)) return true;
    return beyond_same_side(p.z - c.z, q.z - c.z);
}

TrackCollider build_phys_collider(const Json& collision, std::int32_t r, const Vec3& c, double lift, double cell_size,
                                  PhysReadProblems* problems) {
    // The triangles in the piece frame, then on the track.
    const std::vector<MeshTriangle> placed = place_phys_triangles(read_phys(collision, lift, problems), r, c);
    // The collider, told which open edges run along the tile's border.
    TrackCollider collider(placed, cell_size, [c](const Vec3& p, const Vec3& q) { return is_tile_seam(c, p, q); });
    // The solids and curved surfaces.
    collider.solids = read_phys_solids(collision, r, c);
    collider.curved = read_curved_surfaces(collision, r, c);
    return collider;
}

}  // namespace rivlox
