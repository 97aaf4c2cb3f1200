// The wall flags of a shape-mesh geometry.
#include <cmath>

#include "collision/shape_mesh.hpp"

namespace rivlox {

namespace {

bool corners_in_mesh(const ShapeGeometry& g, std::int32_t t) {
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = g.indices[std::size_t(t) * 3 + std::size_t(k)];
        if (v < 0 || v >= g.vertexCount) return false;
    }
    return true;
}

Vec3 corner(const ShapeGeometry& g, std::int32_t t, int k) {
    const double* p = &g.vertices[std::size_t(g.indices[std::size_t(t) * 3 + std::size_t(k)]) * 3];
    return Vec3{p[0], p[1], p[2]};
}

// A steep triangle: its normal n = (B - A) x (C - A) has |n.y| <= 0.2 |n|.
// A triangle without area, or naming a vertex the mesh lacks, is none.
bool is_wall(const ShapeGeometry& g, std::int32_t t) {
    if (!corners_in_mesh(g, t)) return false;
    const Vec3 A = corner(g, t, 0), B = corner(g, t, 1), C = corner(g, t, 2);
    const Vec3 u{B.x - A.x, B.y - A.y, B.z - A.z};
    const Vec3 w{C.x - A.x, C.y - A.y, C.z - A.z};
    const Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    const double len = std::sqrt((n.y * n.y + n.x * n.x) + n.z * n.z);
    return len > 0.0 && len * 0.2 >= std::fabs(n.y);
}

}  // namespace

const std::vector<std::uint8_t>& wall_mask(ShapeGeometry& g) {
    if (g.wallMaskBuilt) return g.wallMask;
    g.wallMaskBuilt = true;
    g.wallMask.clear();
    if (g.w == 0 || g.triangleCount <= 0) return g.wallMask;
    g.wallMask.assign(std::size_t(g.triangleCount), 0);
    for (std::int32_t t = 0; t < g.triangleCount; ++t) {
        if (g.flags && (g.flags[t] & 1)) continue;
        g.wallMask[std::size_t(t)] = is_wall(g, t) ? 1 : 0;
    }
    return g.wallMask;
}

}  // namespace rivlox
