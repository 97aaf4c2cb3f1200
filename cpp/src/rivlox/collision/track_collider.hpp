#pragma once
// The track collider of one custom piece or one terrain cell: a triangle mesh
// on a uniform x/z grid (y is up) with the piece's convex solids and analytic
// curved surfaces, in coarse track units. Construction precomputes what the
// contact search needs: unit normals, a convexity value per triangle edge that
// says how far contact normals may bend over it, corner flags, the grid and
// per-triangle stamps that let one query visit each triangle once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "collision/shape.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct MeshTriangle {
    Vec3 v0{};
    Vec3 v1{};
    Vec3 v2{};
    std::int32_t surface = 0;
};

// An analytic surface of a custom piece. Type 0 is the inside wall of a
// cylinder of the given radius around the line through point along axis,
// limited to |distance along the axis| <= half when has_half is set; types
// 1 (cone), 2 (helix) and 99 (unknown) are kept but never tested.
struct CurvedSurface {
    std::int32_t type = 0;
    Vec3 point{};
    Vec3 axis{};  // need not be unit
    double radius = 0.0;
    bool has_half = false;
    double half = 0.0;
    std::int32_t surface = 1;
};

// True when the open edge from a to b continues into neighbouring geometry
// (a seam, such as a tile border), so that no contact normal bends over it.
using SeamTest = std::function<bool(const Vec3& a, const Vec3& b)>;

// Largest edge value: contact normals bend by at most 2 atan(6.3), about 162
// degrees, over an edge.
inline constexpr double kMaxEdgeValue = 6.3;
// Cell size of a collider built with a size that is not above 0.
inline constexpr double kDefaultColliderCellSize = 32.0;
// Most grid cells along one axis. A wider span grows the cells instead: a
// larger cell lists more triangles but every query still finds the same ones.
inline constexpr std::int32_t kMaxColliderCellsPerAxis = 256;
// Most triangle entries in a collider's grid, over all cells together: a
// triangle is entered in every cell its x/z box overlaps, so one wide
// triangle may fill a whole 256 x 256 grid. A real piece enters some
// thousands; a collider beyond this is refused before its cells are
// allocated (ColliderTooLarge), so its cost stays bounded whatever its data.
inline constexpr std::size_t kMaxColliderEntries = std::size_t(1) << 21;
// Most neighbour checks of the edge-value search, over all edges together:
// each edge checks every triangle listed in its midpoint's cell, so many
// triangles heaped in one cell cost their square. A real piece makes some
// thousands; a collider beyond this is refused as well (ColliderTooLarge).
inline constexpr std::size_t kMaxColliderEdgeChecks = std::size_t(1) << 24;
// Vertex coordinates beyond this (about a million tiles), and non-finite
// ones, are refused: such a triangle keeps its index but enters neither the
// bounds nor the grid, so no query ever reaches it.
inline constexpr double kMaxColliderCoordinate = 1.0e9;

// Thrown by the constructor when the grid would pass kMaxColliderEntries or
// the edge-value search kMaxColliderEdgeChecks.
struct ColliderTooLarge : std::length_error {
    ColliderTooLarge() : std::length_error("track collider: too many grid entries") {}
};

struct TrackCollider {
    std::int32_t count = 0;                  // triangles
    std::vector<double> vertices;            // 9 per triangle: P0, P1, P2 in input order
    std::vector<double> normals;             // 3 per triangle: unit normal, (0, 0, 0) when degenerate
    std::vector<std::int32_t> surfaces;      // surface id per triangle
    std::vector<double> edge_values;         // 3 per triangle: edge k runs from vertex k to vertex k + 1
    std::vector<std::uint8_t> corner_flags;  // 3 per triangle: 1 when corner k may give corner contacts
    double origin_x = 0.0;                   // grid origin: the smallest vertex x and z
    double origin_z = 0.0;
    double cell_size = kDefaultColliderCellSize;
    std::int32_t nx = 0;  // grid columns (x) and rows (z)
    std::int32_t nz = 0;
    std::vector<std::vector<std::int32_t>> cells;  // cell (ix, iz) at ix + iz * nx, ascending triangles
    std::vector<Shape> solids;                     // convex solids of the piece
    std::vector<CurvedSurface> curved;             // curved surfaces of the piece
    // The query that last visited each triangle, and the number of the last
    // query. A query writes them through a const collider: they are the
    // query's scratch, so one collider serves one query at a time.
    mutable std::vector<std::int32_t> stamps;
    mutable std::int32_t stamp_counter = 0;

    // An empty collider: no triangles, a 1 x 1 grid with origin (+inf, +inf).
    TrackCollider();
    // cell_size not above 0 (or NaN) means 32; an empty seam test answers
    // false. Throws ColliderTooLarge for a grid beyond kMaxColliderEntries or
    // an edge-value search beyond kMaxColliderEdgeChecks.
    TrackCollider(const std::vector<MeshTriangle>& triangles, double cell_size, const SeamTest& seam_test);

    // Triangle t's vertex k (0 to 2) and its unit normal.
    Vec3 vertex(std::int32_t t, std::int32_t k) const {
        const double* p = &vertices[std::size_t(t) * 9 + std::size_t(k) * 3];
        return Vec3{p[0], p[1], p[2]};
    }
    Vec3 normal(std::int32_t t) const {
        const double* n = &normals[std::size_t(t) * 3];
        return Vec3{n[0], n[1], n[2]};
    }

    // The column or row of a coordinate q on an axis with origin o and n
    // cells, clamped to the grid; a value that is not a number gives 0.
    std::int32_t cell_index(double q, double o, std::int32_t n) const;

private:
    struct CellRange {
        std::int32_t ix0, ix1, iz0, iz1;
    };
    CellRange cells_of(std::int32_t t) const;
    void build_grid(const std::vector<std::uint8_t>& accepted);
    void assign_edge_values(const std::vector<std::uint8_t>& accepted, const SeamTest& seam_test);
    void flag_corners();
};

}  // namespace rivlox
