// Finishing a shape-mesh geometry: the x/z floor grid of 64-unit cells that
// lists, per cell, the floor triangles whose x/z box touches it. The height
// query walks it.
#include <cmath>
#include <limits>

#include "collision/shape_mesh.hpp"
#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kInvCellSize = 0.015625;  // cells of 64 units

bool corners_in_mesh(const ShapeGeometry& g, std::int32_t t) {
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = g.indices[std::size_t(t) * 3 + std::size_t(k)];
        if (v < 0 || v >= g.vertexCount) return false;
    }
    return true;
}

struct FloorBounds {
    double min_x = kInf, max_x = -kInf, min_z = kInf, max_z = -kInf;

    // A NaN coordinate makes the bound NaN (the js_min / js_max rules).
    void grow(const double* p) {
        min_x = js_min(min_x, p[0]);
        max_x = js_max(max_x, p[0]);
        min_z = js_min(min_z, p[2]);
        max_z = js_max(max_z, p[2]);
    }
    void grow_triangle(const ShapeGeometry& g, std::int32_t t) {
        for (int k = 0; k < 3; ++k) grow(&g.vertices[std::size_t(g.indices[std::size_t(t) * 3 + std::size_t(k)]) * 3]);
    }
};

// The bounds: over every vertex of a mesh without walls, else over the
// corners of its non-wall triangles.
FloorBounds floor_bounds(const ShapeGeometry& g, const std::vector<std::uint8_t>& walls) {
    FloorBounds b;
    if (walls.empty()) {
        for (std::int32_t v = 0; v < g.vertexCount; ++v) b.grow(&g.vertices[std::size_t(v) * 3]);
        return b;
    }
    for (std::int32_t t = 0; t < g.triangleCount; ++t)
        if (walls[std::size_t(t)] == 0 && corners_in_mesh(g, t)) b.grow_triangle(g, t);
    return b;
}

bool on_floor_grid(const ShapeGeometry& g, const std::vector<std::uint8_t>& walls, std::int32_t t) {
    if (g.flags && (g.flags[t] & 3) != 0) return false;
    if (!walls.empty() && walls[std::size_t(t)] != 0) return false;
    return corners_in_mesh(g, t);
}

// The cell column or row of a coordinate, by ToInt32.
std::int64_t cell_of(double q, double origin) { return js_floor_to_int32((q - origin) * kInvCellSize); }

}  // namespace

void ShapeGeometry::finish() {
    const std::vector<std::uint8_t>& walls = wall_mask(*this);
    const FloorBounds b = floor_bounds(*this, walls);

    // Grid size. No vertex (or a NaN bound) gives no grid; so do non-finite
    // bounds and floors too wide for kMaxFloorGridCells, where ToUint32 would
    // wrap the count below the cells the triangles name.
    gridOriginX = b.min_x;
    gridOriginZ = b.min_z;
    gridNx = 0;
    gridNz = 0;
    if (b.max_x >= b.min_x && std::isfinite(b.min_x) && std::isfinite(b.max_x) && std::isfinite(b.min_z) &&
        std::isfinite(b.max_z)) {
        const double cols = std::floor((b.max_x - b.min_x) * kInvCellSize) + 1.0;
        const double rows = std::floor((b.max_z - b.min_z) * kInvCellSize) + 1.0;
        if (cols * rows <= double(kMaxFloorGridCells)) {
            gridNx = std::int32_t(js_floor_to_uint32((b.max_x - b.min_x) * kInvCellSize) + 1);
            gridNz = std::int32_t(js_floor_to_uint32((b.max_z - b.min_z) * kInvCellSize) + 1);
        }
    }
    gridCells.assign(std::size_t(gridNx) * std::size_t(gridNz), {});

    // Every floor triangle in each cell under its x/z box, in triangle order.
    if (gridNx > 0) {
        for (std::int32_t t = 0; t < triangleCount; ++t) {
            if (!on_floor_grid(*this, walls, t)) continue;
            FloorBounds tb;
            tb.grow_triangle(*this, t);
            const std::int64_t iz0 = cell_of(tb.min_z, gridOriginZ), iz1 = cell_of(tb.max_z, gridOriginZ);
            const std::int64_t ix0 = cell_of(tb.min_x, gridOriginX), ix1 = cell_of(tb.max_x, gridOriginX);
            for (std::int64_t iz = iz0; iz <= iz1; ++iz)
                for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
                    // Inside by construction; the test guards a triangle whose
                    // box is not a number.
                    if (ix < 0 || iz < 0 || ix >= gridNx || iz >= gridNz) continue;
                    gridCells[std::size_t(ix + iz * gridNx)].push_back(t);
                }
        }
    }
    gridBuilt = true;
}

}  // namespace rivlox
