// The mesh registry and the 3D cell index of a mesh.
#include "collision/shape_mesh.hpp"

#include <cmath>
#include <limits>

#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// Keeps the mesh registry that each thread looks names up in, and sorts a mesh's triangles into a
// grid of cells with the open edges marked. Both public index builders run build_index and differ
// only in which triangles they admit. The builders read through the geometry's raw pointers, so a
// ShapeMesh needs finish_geometry after its arrays are filled. Switching or clearing the registry
// also empties the element-mesh cache.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A point less than this far from a triangle's box on each axis finds the triangle in its own
// cell, with no need to search the neighbours.
constexpr double kIndexReach = 96.0;       // a triangle's box is grown by this
constexpr double kInvCellSize = 0.015625;  // cells of 64 units

// The registry lookups see on this thread: each thread steps its own World.
std::shared_ptr<MeshRegistry>& active_registry() {
    // Each thread starts with an empty registry of its own. The pointer is never null, since
    // use_mesh_registry ignores a null one.
    thread_local std::shared_ptr<MeshRegistry> registry = std::make_shared<MeshRegistry>();
    return registry;
}

// Coordinate `axis` of vertex `i`.
double coord(const ShapeGeometry& g, std::int32_t i, int axis) {
    return g.vertices[std::size_t(i) * 3 + std::size_t(axis)];
}

std::int32_t corner(const ShapeGeometry& g, std::int32_t t, int k) {
    return g.indices[std::size_t(t) * 3 + std::size_t(k)];
}

// Must pass before coord is called on a triangle's corners, because corner and coord check no
// range and a negative index would become a huge offset.
bool corners_valid(const ShapeGeometry& g, std::int32_t t) {
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = corner(g, t, k);
        if (v < 0 || v >= g.vertexCount) return false;
    }
    return true;
}

// Ordering the two ends gives an edge the same key in both directions: (7, 3) and (3, 7) both give
// 3 * 1048576 + 7 = 3145735. Keys are distinct for vertex numbers below 1048576.
std::uint64_t edge_key(std::int32_t a, std::int32_t b) {
    const std::uint64_t lo = std::uint64_t(std::uint32_t(a < b ? a : b));
    const std::uint64_t hi = std::uint64_t(std::uint32_t(a < b ? b : a));
    return (lo << 20) + hi;
}

template <class Admit>
void build_index(const ShapeGeometry& g, bool allVertices, ShapeIndex& out, Admit admitted) {
    // The bounds, the cells and the edge counts share this test, so they agree on which triangles
    // are indexed.
    const auto admit = [&](std::int32_t t) { return corners_valid(g, t) && admitted(t); };

    double lo[3] = {kInf, kInf, kInf};
    double hi[3] = {-kInf, -kInf, -kInf};
    const auto grow = [&](std::int32_t v) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = js_min(lo[a], coord(g, v, a));
            hi[a] = js_max(hi[a], coord(g, v, a));
        }
    };
    if (allVertices) {
        for (std::int32_t v = 0; v < g.vertexCount; ++v) grow(v);
    } else {
        for (std::int32_t t = 0; t < g.triangleCount; ++t)
            if (admit(t))
                for (int k = 0; k < 3; ++k) grow(corner(g, t, k));
    }

    const double origin[3] = {lo[0] - kIndexReach, lo[1] - kIndexReach, lo[2] - kIndexReach};
    const double top[3] = {hi[0] + kIndexReach, hi[1] + kIndexReach, hi[2] + kIndexReach};
    out.origin = Vec3{origin[0], origin[1], origin[2]};
    // Zero dimensions mark an empty index. The edge flags still get one zero byte per triangle, so
    // they can be read by triangle number.
    const auto empty = [&] {
        out.nx = out.ny = out.nz = 0;
        out.edgeFlags.assign(std::size_t(g.triangleCount > 0 ? g.triangleCount : 0), 0);
    };
    // With no vertex taken in, the bounds stay inverted and the test fails. The negated form also
    // catches NaN, which fails every comparison.
    if (!(top[0] >= origin[0])) {
        empty();
        return;
    }

    std::uint64_t n[3];
    // The extra cell holds the top edge: a mesh of one point spans 192 units, which is 3 cells,
    // and its top lies in cell 3, the fourth.
    for (int a = 0; a < 3; ++a) n[a] = std::uint64_t(js_floor_to_uint32((top[a] - origin[a]) * kInvCellSize)) + 1;
    if (n[0] > kMaxIndexCells || n[1] > kMaxIndexCells || n[2] > kMaxIndexCells ||
        n[0] * n[1] * n[2] > kMaxIndexCells) {
        out.cells.clear();
        empty();
        return;
    }
    out.nx = std::int32_t(n[0]);
    out.ny = std::int32_t(n[1]);
    out.nz = std::int32_t(n[2]);
    out.cells.assign(std::size_t(n[0] * n[1] * n[2]), {});

    for (std::int32_t t = 0; t < g.triangleCount; ++t) {
        if (!admit(t)) continue;
        double tlo[3] = {kInf, kInf, kInf};
        double thi[3] = {-kInf, -kInf, -kInf};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) {
                tlo[a] = js_min(tlo[a], coord(g, corner(g, t, k), a));
                thi[a] = js_max(thi[a], coord(g, corner(g, t, k), a));
            }
        std::int64_t first[3], last[3];
        for (int a = 0; a < 3; ++a) {
            // If the mesh starts at 0, the origin is -96, and a triangle from 0 to 10 takes cells
            // 0 to 3, as (10 + 96 + 96) / 64 is 3.16.
            first[a] = js_floor_to_int32((tlo[a] - kIndexReach - origin[a]) * kInvCellSize);
            last[a] = js_floor_to_int32((thi[a] + kIndexReach - origin[a]) * kInvCellSize);
        }
        for (std::int64_t z = first[2]; z <= last[2]; ++z)
            for (std::int64_t y = first[1]; y <= last[1]; ++y)
                for (std::int64_t x = first[0]; x <= last[0]; ++x) {
                    // In range by construction; the test only guards non-finite input.
                    if (x < 0 || y < 0 || z < 0 || x >= out.nx || y >= out.ny || z >= out.nz) continue;
                    // Triangles are visited in ascending order and each cell once per triangle, so
                    // every list is ascending without duplicates. Scans that break ties by
                    // position in the cell rely on a stable order.
                    out.cells[std::size_t((z * out.ny + y) * out.nx + x)].push_back(t);
                }
    }

    std::map<std::uint64_t, std::int32_t> edgeCounts;
    for (std::int32_t t = 0; t < g.triangleCount; ++t) {
        if (!admit(t)) continue;
        // Edge k runs from corner k to the next, wrapping to the first. Only admitted triangles
        // count, so an edge shared with a left-out triangle can be open.
        for (int k = 0; k < 3; ++k) ++edgeCounts[edge_key(corner(g, t, k), corner(g, t, (k + 1) % 3))];
    }
    out.edgeFlags.assign(std::size_t(g.triangleCount), 0);
    for (std::int32_t t = 0; t < g.triangleCount; ++t)
        for (int k = 0; k < 3; ++k) {
            const auto it = edgeCounts.find(edge_key(corner(g, t, k), corner(g, t, (k + 1) % 3)));
            // For triangles (0, 1, 2) and (2, 1, 3), edge 1-2 counts twice and stays closed,
            // giving flags 5 and 6. Triangles that were not admitted can get bits here too.
            if (it != edgeCounts.end() && it->second == 1) out.edgeFlags[std::size_t(t)] |= std::uint8_t(1u << k);
        }
}

// A triangle past the mask's end reads as 0, so a short or empty mask is never overrun.
std::uint8_t mask_byte(const std::vector<std::uint8_t>& mask, std::int32_t t) {
    return std::size_t(t) < mask.size() ? mask[std::size_t(t)] : 0;
}

}  // namespace

// Run this again after any change to the arrays' size, since a reallocation leaves the old
// pointers dangling. Division by 3 drops an incomplete tail: 10 coordinates give 3 vertices.
void ShapeMesh::finish_geometry() {
    geometry.vertices = v.data();
    geometry.indices = t.data();
    geometry.vertexCount = std::int32_t(v.size() / 3);
    geometry.triangleCount = std::int32_t(t.size() / 3);
    const std::size_t triangles = std::size_t(geometry.triangleCount);
    geometry.surfaces = !s.empty() && s.size() == triangles ? s.data() : nullptr;
    geometry.flags = !f.empty() && f.size() == triangles ? f.data() : nullptr;
    // Corner normals only when there are nine for every triangle.
    geometry.normals = !n.empty() && n.size() == triangles * 9 ? n.data() : nullptr;
}

MeshRegistry& mesh_registry() { return *active_registry(); }

void use_mesh_registry(const std::shared_ptr<MeshRegistry>& registry) {
    // Keeping the same registry leaves the cache filled, so repeated calls for one World cost no
    // rebuilding.
    if (!registry || registry == active_registry()) return;
    // The thread becomes a co-owner, so the registry outlives the World that handed it over.
    active_registry() = registry;
    clear_element_mesh_cache();
}

ShapeMesh& mesh_registry_entry(MeshRegistry& registry, std::string_view name) {
    // Looks up by string_view and makes a string only to insert. Map entries do not move, so the
    // returned reference survives later inserts, until the entry is erased.
    auto it = registry.find(name);
    if (it == registry.end()) it = registry.emplace(std::string(name), ShapeMesh{}).first;
    return it->second;
}

// Every World that shares this registry sees it emptied.
void clear_custom_meshes() {
    mesh_registry().clear();
    clear_element_mesh_cache();
}

void build_mesh_cell_index(const ShapeGeometry& geometry, const std::vector<std::uint8_t>& mask, bool allVertices,
                           ShapeIndex& out) {
    const bool maskInUse = !mask.empty();
    build_index(geometry, allVertices, out, [&](std::int32_t t) {
        // Flag bit 0 leaves a triangle out whatever the mask says.
        if (geometry.flags && (geometry.flags[t] & 1)) return false;
        return !(maskInUse && mask_byte(mask, t) != 0);
    });
}

void build_mesh_cell_index_2(const ShapeGeometry& geometry, const std::vector<std::uint8_t>& wallMask, bool allVertices,
                             ShapeIndex& out) {
    // With mask {0, 1, 0} this admits triangle 1 alone, where the other builder leaves it out; an
    // empty mask admits none here. The flags are not read, because wall_mask already gives 0 to
    // triangles with bit 0 set.
    build_index(geometry, allVertices, out, [&](std::int32_t t) { return mask_byte(wallMask, t) == 1; });
}

}  // namespace rivlox
