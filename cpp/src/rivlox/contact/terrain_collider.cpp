// The colliders of the custom terrain's cells: two triangles per grid
// square of a 1024-unit cell, built on first request and cached.
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kInvCellSize = 0.0009765625;  // cells of 1024 units
constexpr double kColliderCellSize = 32.0;
// Most grid squares along a cell side: a larger "res" would build millions
// of triangles for one cell.
constexpr std::int64_t kMaxSquaresPerSide = 256;
constexpr std::int64_t kMaxKeyRows = 2147483;  // rows whose keys fit in 32 bits

// Whether index i lies inside a list of n.
bool inside(std::int64_t i, std::size_t n) { return i >= 0 && std::uint64_t(i) < n; }

// Every height and surface the cell's squares read lies inside "H" and "S".
bool cell_lists_complete(const TerrainGrid& g, std::int64_t c, std::int64_t d) {
    if (g.res <= 0 || g.res > kMaxSquaresPerSide || g.nx <= 0 || g.cw <= 0) return false;
    const std::int64_t res = g.res;
    const std::int64_t lastRow = (d + 1) * res - 1, lastColumn = (c + 1) * res - 1;
    // The far corners: H reads row i + 1 and column j + 1, S row i and column j.
    return lastColumn + 1 < g.nx && lastColumn < g.cw &&
           inside((lastRow + 1) * g.nx + lastColumn + 1, g.heights.size()) &&
           inside(lastRow * g.cw + lastColumn, g.surfaces.size());
}

// The cell's triangles: each square split along its flatter diagonal, then
// wound so that every normal points up.
std::vector<MeshTriangle> cell_triangles(const TerrainGrid& g, std::int64_t c, std::int64_t d) {
    std::vector<MeshTriangle> out;
    const std::int64_t res = g.res, nx = g.nx, cw = g.cw;
    out.reserve(std::size_t(2 * res * res));
    for (std::int64_t i = d * res; i < (d + 1) * res; ++i) {
        for (std::int64_t j = c * res; j < (c + 1) * res; ++j) {
            const double h00 = g.heights[std::size_t(i * nx + j)];
            const double h10 = g.heights[std::size_t(i * nx + j + 1)];
            const double h01 = g.heights[std::size_t((i + 1) * nx + j)];
            const double h11 = g.heights[std::size_t((i + 1) * nx + j + 1)];
            const std::int32_t s = g.surfaces[std::size_t(i * cw + j)];
            const double x0 = double(j) * g.cs, x1 = double(j + 1) * g.cs;
            const double z0 = g.zFlip - double(i) * g.cs, z1 = g.zFlip - double(i + 1) * g.cs;
            const Vec3 P00{x0, h00, z0}, P10{x1, h10, z0}, P01{x0, h01, z1}, P11{x1, h11, z1};
            if (std::fabs(h00 - h11) - 1e-6 > std::fabs(h01 - h10)) {
                out.push_back(MeshTriangle{P00, P01, P10, s});
                out.push_back(MeshTriangle{P11, P10, P01, s});
            } else {
                out.push_back(MeshTriangle{P00, P11, P10, s});
                out.push_back(MeshTriangle{P00, P01, P11, s});
            }
        }
    }
    for (MeshTriangle& t : out) {
        const Vec3 &A = t.v0, &B = t.v1, &C = t.v2;
        if ((B.z - A.z) * (C.x - A.x) - (C.z - A.z) * (B.x - A.x) < 0) std::swap(t.v1, t.v2);
    }
    return out;
}

}  // namespace

const TrackCollider* terrain_collision_at(World& world, double x, double z) {
    if (!world.terrainGrid) return nullptr;
    const TerrainGrid& g = *world.terrainGrid;
    // The cell: column from x, row from zFlip down.
    const std::int64_t c = js_floor_to_int32(x * kInvCellSize);
    const std::int64_t d = js_floor_to_int32((g.zFlip - z) * kInvCellSize);
    if (c < 0 || d < 0 || c >= g.w || d >= g.h) return nullptr;
    if (!g.occupied.empty() && (!inside(c + d * g.w, g.occupied.size()) || g.occupied[std::size_t(c + d * g.w)] != 0))
        return nullptr;

    // Cell keys are column + row * 1000: a wider or deeper terrain would give
    // two cells one key, so cells past the key range have no collider.
    if (c >= 1000 || d >= kMaxKeyRows) return nullptr;
    const std::int32_t key = std::int32_t(c + d * 1000);
    auto it = world.terrainColliders.find(key);
    if (it != world.terrainColliders.end()) {
        it->second.stamp = world.terrainQueries + 1;
        return &it->second.collider;
    }
    // A terrain whose lists are too short for the cell has no collider there.
    if (!cell_lists_complete(g, c, d)) return nullptr;
    try {
        TerrainCell cell;
        cell.collider =
            TrackCollider(cell_triangles(g, c, d), kColliderCellSize, [](const Vec3&, const Vec3&) { return true; });
        cell.stamp = world.terrainQueries + 1;
        it = world.terrainColliders.emplace(key, std::move(cell)).first;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return &it->second.collider;
}

}  // namespace rivlox
