// Construction of a track collider: triangles, normals and the x/z grid.
#include "collision/track_collider.hpp"

#include <cmath>
#include <limits>

#include "collision/contact_vec.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

namespace {

// The constructor copies the triangles into flat arrays, marks those with usable coordinates and
// lists the marked ones in an x/z grid laid over their bounds. A rejected triangle keeps its slot
// in the arrays, so indices match the input, but it enters no cell. The cell size, origin and cell
// counts must be final before any triangle is mapped to cells, since that mapping reads all three.
constexpr double kInf = std::numeric_limits<double>::infinity();

bool usable_coordinate(double v) { return std::fabs(v) <= kMaxColliderCoordinate; }  // false for NaN

bool usable_triangle(const MeshTriangle& t) {
    for (const Vec3* p : {&t.v0, &t.v1, &t.v2})
        if (!usable_coordinate(p->x) || !usable_coordinate(p->y) || !usable_coordinate(p->z)) return false;
    return true;
}

struct Bounds {
    // Starts inverted, so the first point sets all four limits. With no points the spans come out
    // as minus infinity, which still gives one cell per axis.
    double min_x = kInf, max_x = -kInf, min_z = kInf, max_z = -kInf;

    void grow(double x, double z) {
        min_x = js_min(min_x, x);
        max_x = js_max(max_x, x);
        min_z = js_min(min_z, z);
        max_z = js_max(max_z, z);
    }
};

Bounds triangle_bounds(const TrackCollider& c, std::int32_t t) {
    Bounds b;
    for (std::int32_t k = 0; k < 3; ++k) {
        const Vec3 p = c.vertex(t, k);
        b.grow(p.x, p.z);
    }
    return b;
}

// Cells along an axis spanning `span`: ceil(span / cell) + 1, at least 1.
// Returns kMaxColliderCellsPerAxis + 1 for a count beyond the limit.
std::int32_t cells_along(double span, double cell) {
    // The extra cell holds a vertex exactly on the far edge: a span of 64 with cells of 32 gives 3
    // cells, and the vertex at 64 falls in cell 2.
    const double n = js_max(1.0, std::ceil(span / cell) + 1.0);
    // Tested while still a double, since converting a value outside the integer's range is
    // undefined.
    if (n > double(kMaxColliderCellsPerAxis)) return kMaxColliderCellsPerAxis + 1;
    return n >= 1.0 ? std::int32_t(n) : 1;  // NaN: an infinite cell over no triangles
}

}  // namespace

TrackCollider::TrackCollider() : TrackCollider(std::vector<MeshTriangle>{}, kDefaultColliderCellSize, SeamTest{}) {}

TrackCollider::TrackCollider(const std::vector<MeshTriangle>& triangles, double cell, const SeamTest& seam_test) {
    // Triangles, their unit normals and surface ids, in input order.
    count = std::int32_t(triangles.size());
    vertices.assign(triangles.size() * 9, 0.0);
    normals.assign(triangles.size() * 3, 0.0);
    surfaces.assign(triangles.size(), 0);
    edge_values.assign(triangles.size() * 3, 0.0);
    corner_flags.assign(triangles.size() * 3, 0);
    stamps.assign(triangles.size(), 0);
    std::vector<std::uint8_t> accepted(triangles.size(), 0);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const MeshTriangle& in = triangles[t];
        const Vec3 p[3] = {in.v0, in.v1, in.v2};
        for (std::size_t k = 0; k < 3; ++k) {
            vertices[t * 9 + k * 3] = p[k].x;
            vertices[t * 9 + k * 3 + 1] = p[k].y;
            vertices[t * 9 + k * 3 + 2] = p[k].z;
        }
        // The corner order decides the side: (0,0,0), (0,0,1), (1,0,0) gives a normal along +y,
        // and swapping the last two flips it.
        const Vec3 n = contact::normalise(contact::cross(contact::sub(p[1], p[0]), contact::sub(p[2], p[0])));
        normals[t * 3] = n.x;
        normals[t * 3 + 1] = n.y;
        normals[t * 3 + 2] = n.z;
        surfaces[t] = in.surface;
        accepted[t] = usable_triangle(in) ? 1 : 0;
    }
    // Zero, negative and NaN sizes all fail this test and take the default.
    cell_size = cell > 0.0 ? cell : kDefaultColliderCellSize;
    build_grid(accepted);
    stamp_counter = 0;
    assign_edge_values(accepted, seam_test);
    flag_corners();
}

std::int32_t TrackCollider::cell_index(double q, double o, std::int32_t n) const {
    // Clamped before the conversion, so points outside the grid land in its border cells. With 5
    // cells of 32 from origin 0, 70 gives 2, -10 gives 0 and 500 gives 4.
    const double i = js_max(0.0, js_min(double(n) - 1.0, std::floor((q - o) / cell_size)));
    return i >= 0.0 ? std::int32_t(i) : 0;  // NaN gives 0
}

void TrackCollider::build_grid(const std::vector<std::uint8_t>& accepted) {
    // Bounds of the accepted vertices.
    Bounds all;
    for (std::int32_t t = 0; t < count; ++t) {
        if (!accepted[std::size_t(t)]) continue;
        for (std::int32_t k = 0; k < 3; ++k) {
            const Vec3 p = vertex(t, k);
            all.grow(p.x, p.z);
        }
    }
    // Grid size; a span too wide for the cell limit gets larger cells.
    const double span_x = all.max_x - all.min_x;
    const double span_z = all.max_z - all.min_z;
    nx = cells_along(span_x, cell_size);
    nz = cells_along(span_z, cell_size);
    if (nx > kMaxColliderCellsPerAxis || nz > kMaxColliderCellsPerAxis) {
        // One size serves both axes, taken from the wider span. Aiming 16 cells below the limit
        // leaves room for the extra cell and for rounding when the counts are taken again.
        cell_size = js_max(span_x, span_z) / double(kMaxColliderCellsPerAxis - 16);
        nx = cells_along(span_x, cell_size);
        nz = cells_along(span_z, cell_size);
    }
    origin_x = all.min_x;
    origin_z = all.min_z;
    // The entries are counted before anything is allocated: their number,
    // not triangles times cells, is what the grid costs.
    std::vector<std::int32_t> per_cell(std::size_t(nx) * std::size_t(nz), 0);
    std::size_t entries = 0;
    for (std::int32_t t = 0; t < count; ++t) {
        if (!accepted[std::size_t(t)]) continue;
        const CellRange r = cells_of(t);
        // Ranges include both ends: columns 2 to 4 in a single row make 3 entries.
        entries += std::size_t(r.ix1 - r.ix0 + 1) * std::size_t(r.iz1 - r.iz0 + 1);
        // Checked before the triangle's cells are walked, so the counting work is bounded too. The
        // exception leaves the constructor, and no collider results.
        if (entries > kMaxColliderEntries) throw ColliderTooLarge();
        for (std::int32_t iz = r.iz0; iz <= r.iz1; ++iz)
            for (std::int32_t ix = r.ix0; ix <= r.ix1; ++ix)
                per_cell[std::size_t(ix) + std::size_t(iz) * std::size_t(nx)] += 1;
    }
    cells.assign(per_cell.size(), {});
    // Uses the exact counts from the first pass, so the second pass fills the lists without
    // regrowing them. Both passes must therefore skip the same triangles and use the same ranges.
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i].reserve(std::size_t(per_cell[i]));
    // Each triangle in every cell its x/z box overlaps, in triangle order.
    for (std::int32_t t = 0; t < count; ++t) {
        if (!accepted[std::size_t(t)]) continue;
        const CellRange r = cells_of(t);
        for (std::int32_t iz = r.iz0; iz <= r.iz1; ++iz)
            for (std::int32_t ix = r.ix0; ix <= r.ix1; ++ix)
                cells[std::size_t(ix) + std::size_t(iz) * std::size_t(nx)].push_back(t);
    }
}

// Goes by the box, so a slanted triangle is also listed in cells it only passes near. Larger
// coordinates never map to a smaller cell, which keeps each range's end at or after its start.
TrackCollider::CellRange TrackCollider::cells_of(std::int32_t t) const {
    const Bounds b = triangle_bounds(*this, t);
    return CellRange{cell_index(b.min_x, origin_x, nx), cell_index(b.max_x, origin_x, nx),
                     cell_index(b.min_z, origin_z, nz), cell_index(b.max_z, origin_z, nz)};
}

}  // namespace rivlox
