#pragma once
// The track collider of terrain cells and custom pieces: a triangle mesh on
// an x/z cell grid with convex solids and curved surfaces, and its contacts.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "collision/shape.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct MeshTriangle {
    std::array<double, 9> v{};  // three vertices, x y z each
    std::int32_t surface = 0;
    std::int32_t flags = 0;
};

// An analytic surface of a custom piece (record kept as read).
struct CurvedSurface {
    std::int32_t type = 0;
    std::vector<double> values;
};

// Marks whether the edge between two vertices is a sharp edge of the collider.
using EdgePredicate = std::function<bool(const Vec3&, const Vec3&)>;

struct Mesh {
    std::vector<double> vertices;          // nine per triangle
    std::vector<double> normals;           // three per triangle
    std::vector<std::int32_t> surfaces;
    std::vector<double> edgeValues;        // three per triangle
    std::vector<std::int32_t> flags;
    Vec3 origin{};
    double cellSize = 32.0;
    std::int32_t nx = 0;
    std::int32_t nz = 0;
    std::vector<std::vector<std::int32_t>> cells;
    std::vector<Shape> solids;
    std::vector<CurvedSurface> curved;
    std::vector<std::uint32_t> stamps;
    std::uint32_t stampCounter = 0;

    Mesh() = default;
    Mesh(std::vector<MeshTriangle> triangles, double cellSize, const EdgePredicate& edge);
    std::size_t triangle_count() const { return surfaces.size(); }
};

struct TrackContact {
    Vec3 point{};
    Vec3 normal{};
    double depth = 0.0;          // > 0 when the shape reaches into the surface
    std::int32_t surface = 0;
};

// Contacts of a shape with the collider's triangles, each triangle at most
// once, in an order that depends only on the collider and the shape.
std::vector<TrackContact> track_contacts(const Mesh& mesh, const Shape& shape, double tolerance);

}  // namespace rivlox
