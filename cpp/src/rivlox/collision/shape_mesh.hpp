#pragma once
// Collision triangle meshes of the default model and the registry of named
// meshes.
//
// A `ShapeMesh` is a named mesh of a custom scene (registered from the
// scene's "meshes" object) or, through its `ShapeGeometry` alone, one of the
// built-in element shapes. Besides the raw arrays it carries search
// structures that are built on first use: an x/z grid, a 3D cell index with
// the open edges marked, a per-triangle wall mask and a cell index of the
// wall triangles.
//
// The mesh registry maps a name to its mesh. Each World holds the registry
// its scene load filled, through a shared pointer that World copies share, and
// the registry that the lookups see is the one of the World that steps on
// the calling thread: a second World's scene load (a reference replay run
// beside a live race, on the same thread or another) cannot change the meshes
// a live race's rewinds see. The element-mesh cache built over the registry
// belongs to the thread the same way.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collision/shape_scan_closest.hpp"
#include "collision/shape_scan_lists.hpp"
#include "rivlox/json.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;

// A 3D cell index of a mesh: cubes of 64 units from `origin`; the cell
// (x, y, z) is `cells[(z * ny + y) * nx + x]`, the triangles whose box grown
// by 96 units reaches into it, ascending.
struct ShapeIndex {
    Vec3 origin{};
    std::int32_t nx = 0;
    std::int32_t ny = 0;
    std::int32_t nz = 0;
    std::vector<std::vector<std::int32_t>> cells;
    // One byte per triangle: bit 0 edge first-second vertex open, bit 1
    // second-third, bit 2 third-first. Open: exactly one indexed triangle has it.
    std::vector<std::uint8_t> edgeFlags;
};

// What the point queries read of a triangle before its corners: the box of
// its corners (per axis the smallest and largest coordinate, exact) and its
// face normal cross(B - A, C - A), not unit, with that normal's length. A
// triangle whose box lies beyond the nearest contact so far costs the scan
// these few loads and compares. Then, for the test whether a point lies over
// it in x and z, the differences of its corners' x and z that the weights of
// the point take, and their determinant. Then the corners and the edges from
// the first that the closest point of the triangle is found with, and the
// length of the normal's x and z that the wall scan weighs a facing wall by.
// Every value is the same expression of the corners that the queries took
// per point before, so a query reads the bits it computed.
struct ShapeTriangle {
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    double n[3] = {0, 0, 0};
    double N = 0;
    struct OverXZ {
        double cx = 0, cz = 0;      // C.x, C.z
        double bzcz = 0, cxbx = 0;  // B.z - C.z, C.x - B.x
        double axcx = 0, czaz = 0;  // A.x - C.x, C.z - A.z
        double den = 0;             // (A.z - C.z)(C.x - B.x) + (B.z - C.z)(A.x - C.x)
    } over;
    TriangleCorners corners;
    double nxz = 0;  // sqrt(n.z n.z + n.x n.x)
};

// The view of a mesh that the collision code reads, with its search structures.
struct ShapeGeometry {
    const double* vertices = nullptr;
    const std::int32_t* indices = nullptr;
    const double* normals = nullptr;
    const std::int32_t* surfaces = nullptr;  // null unless one per triangle
    const std::int32_t* flags =
        nullptr;  // null unless one per triangle; bit 0 leaves the 3D index and wall mask, bits 0 and 1 the x/z grid
    std::int32_t vertexCount = 0;
    std::int32_t triangleCount = 0;
    std::int32_t q = 0;  // kind; 3 for meshes that element queries accept
    std::int32_t o = 0;  // ground flag
    std::int32_t w = 0;  // walls flag: non-zero asks for the wall mask
    std::int32_t c = 0;  // minimum collision level
    double gridOriginX = 0.0;
    double gridOriginZ = 0.0;
    std::int32_t gridNx = 0;
    std::int32_t gridNz = 0;
    std::vector<std::vector<std::int32_t>> gridCells;
    bool gridBuilt = false;
    ShapeIndex index3d;
    // The near lists of index3d's crowded cells (empty until it is finished,
    // then each cell's made on its first lookup).
    ShapeNearLists near3d;
    bool index3dBuilt = false;
    std::vector<std::uint8_t> wallMask;
    bool wallMaskBuilt = false;
    ShapeIndex wallIndex;
    bool wallIndexBuilt = false;
    // One record per triangle, made with the geometry's indexes so that the
    // point queries need not load its corners to drop it (empty until then).
    std::vector<ShapeTriangle> triangles;

    // Finishes the geometry before its first use: builds the x/z grid of
    // 64-unit cells over the floor triangles (gridBuilt is its finished flag).
    // May run again; it rebuilds the grid from scratch.
    void finish();
};

// The per-triangle wall flags of a geometry, computed once: empty when the
// mesh has no walls (w is 0), else 1 for a triangle whose normal n has
// |n.y| <= 0.2 |n|, 0 for the others and for triangles excluded by bit 0 of
// their flags.
const std::vector<std::uint8_t>& wall_mask(ShapeGeometry& geometry);

// Largest x/z grid a geometry is finished with (1024 x 1024 cells of 64
// units, some 64 tiles square; a track element spans a tile or a few); a
// wider floor gets no grid rather than hundreds of megabytes of cells.
inline constexpr std::uint64_t kMaxFloorGridCells = std::uint64_t(1) << 20;

// A mesh with its own arrays; the geometry's pointers point into them. A mesh
// is never copied, only moved (moving keeps the pointers valid).
struct ShapeMesh {
    std::vector<double> v;        // vertex coordinates, three per vertex, classic units
    std::vector<double> n;        // corner normals, nine per triangle
    std::vector<std::int32_t> t;  // vertex indices, three per triangle
    std::vector<std::int32_t> s;  // surface ids, one per triangle when present
    std::vector<std::int32_t> f;  // triangle flags, one per triangle when present
    ShapeGeometry geometry;

    ShapeMesh() = default;
    ShapeMesh(const ShapeMesh&) = delete;
    ShapeMesh& operator=(const ShapeMesh&) = delete;
    ShapeMesh(ShapeMesh&&) noexcept = default;
    ShapeMesh& operator=(ShapeMesh&&) noexcept = default;
    ~ShapeMesh() = default;

    // Points the geometry at the mesh's own arrays and sets its counts; the
    // surface ids and flags only when there is one per triangle.
    void finish_geometry();
};

// Drops, as a mesh is loaded, every triangle that names a vertex the mesh
// does not have, together with its surface id, flags and corner normals; a
// surface, flag or normal array whose length does not match the triangles is
// emptied, so it cannot come to match the fewer triangles. A mesh whose
// triangles all name its vertices is left as it is. Returns the number of
// triangles dropped.
std::size_t drop_triangles_outside_vertices(ShapeMesh& mesh);

// Largest 3D index that is built; a larger span gives an empty index.
inline constexpr std::uint64_t kMaxIndexCells = std::uint64_t(1) << 24;

using MeshRegistry = std::map<std::string, ShapeMesh, std::less<>>;

// The registry of the World that is stepping on this thread (empty before
// any). Lookups by name go through it.
MeshRegistry& mesh_registry();
// Makes `registry` the one that lookups on this thread see; switching to
// another registry empties the thread's element-mesh cache, whose entries
// point into the old one.
void use_mesh_registry(const std::shared_ptr<MeshRegistry>& registry);
// The registry's mesh of that name, inserted empty first when missing.
ShapeMesh& mesh_registry_entry(MeshRegistry& registry, std::string_view name);

// Registers, replaces or removes (a null value, or one whose "v" is not an
// array) the mesh of that name in the registry that lookups see, reading the
// one-letter keys "v", "t", "n", "s", "f", "q", "o", "w" and "c"; empties the
// element-mesh cache. Returns the number of triangles dropped for naming a
// vertex the mesh does not have.
std::size_t register_custom_mesh(const std::string& name, const Json& value);
// The same for a scene's mesh, noting dropped triangles as one scene problem
// of world per mesh.
void register_custom_mesh(World& world, const std::string& name, const Json& value);
// Empties the registry that lookups see and the element-mesh cache.
void clear_custom_meshes();
// Empties the element-mesh cache; its entries are rebuilt on demand.
void clear_element_mesh_cache();
// How many times this thread's element-mesh cache has been emptied: a memo
// of results over the cached meshes holds while the count stays the same.
std::uint64_t element_mesh_cache_generation();

// Finishes a geometry with every search structure the shape queries read:
// the floor grid, the wall flags, the 3D index of the non-wall triangles and
// the index of the wall triangles. After it the queries only read the
// geometry.
void finish_shape_geometry(ShapeGeometry& geometry);

// Builds a 3D index over the triangles the selection admits: a triangle is
// admitted unless its flag has bit 0 set or `mask` is not empty and its byte
// is non-zero. With `allVertices` set the bounds come from every vertex,
// otherwise from the admitted triangles. A triangle naming a vertex outside
// the mesh is never admitted, and a grid of more than kMaxIndexCells cells is
// built empty, so no input can make the index read or write out of bounds.
void build_mesh_cell_index(const ShapeGeometry& geometry, const std::vector<std::uint8_t>& mask, bool allVertices,
                           ShapeIndex& out);
// The same over the triangles whose wall-mask byte is 1.
void build_mesh_cell_index_2(const ShapeGeometry& geometry, const std::vector<std::uint8_t>& wallMask, bool allVertices,
                             ShapeIndex& out);

}  // namespace rivlox
