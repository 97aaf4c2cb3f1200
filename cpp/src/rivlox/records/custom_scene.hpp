#pragma once
// The custom pieces of a custom-track scene: the pieces that its "placed"
// list puts on tiles, each with what the classic surface query needs of it
// (a triangle mesh over 64-unit cells, or height grids and polygon
// surfaces), and the ring of element slots that the surface query fills on
// demand. The World's presence of a scene switches element ids above 0x5FFF
// to the custom record area (rivlox/memory_map.hpp, `custom_elements`).

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collision/phys_collider.hpp"
#include "rivlox/json.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// One polygon surface of a piece ("surfaces"), in the piece frame.
struct PieceSurface {
    std::vector<Vec2> polygon;  // "poly": corners (x, z)
    bool has_y = false;         // "y" is an array
    double y0 = 0.0;
    double y1 = 0.0;
    std::int32_t surface = 1;  // "surf"
    // 0x6000 + slot of a surface whose record the loader wrote, else 0.
    std::int32_t element_id = 0;
    bool lazy = false;  // the record is made on demand
    // Lazy surfaces only: the plane ("plane"."p", "plane"."n"), the box
    // around the polygon and the surface's index in its piece.
    Vec3 plane_point{};
    Vec3 plane_normal{};
    double min_x = 0.0;
    double max_x = 0.0;
    double min_z = 0.0;
    double max_z = 0.0;
    std::int32_t number = 0;
};

// One height grid of a piece ("grids"): nx x nz cells over x0 .. x1 and
// z0 .. z1, (nx + 1) x (nz + 1) heights, the row of z index j from j (nx + 1).
struct PieceGrid {
    double x0 = 0.0;
    double x1 = 0.0;
    double z0 = 0.0;
    double z1 = 0.0;
    std::int32_t nx = 0;
    std::int32_t nz = 0;
    std::vector<double> heights;  // "h"
    std::int32_t surface = 1;     // "surf"
};

// One placed piece.
struct CustomPiece {
    std::string name;           // the placed entry's "id"
    std::int32_t rotation = 0;  // quarter turns 0 .. 3
    // The piece definition's "collision" object (its track physics data),
    // or null; it lives inside the scene JSON, which this shares.
    std::shared_ptr<const Json> collision;
    std::vector<PieceSurface> surfaces;
    std::vector<PieceGrid> grids;
    // "<name>@<tile x>,<tile z>", built by the first surface query on it.
    std::string piece_key;
    bool has_mesh = false;                     // described by its triangle mesh ("phys")
    std::vector<double> mesh_vertices;         // "v": x, y, z per vertex
    std::vector<std::int32_t> mesh_triangles;  // "t": three vertex indices per triangle
    std::vector<std::int32_t> mesh_surfaces;   // "s": surface id per triangle
    std::vector<std::int32_t> mesh_flags;      // "f": flags per triangle
    double cells_min_x = 0.0;                  // the cell grid's origin
    double cells_min_z = 0.0;
    std::int32_t cells_nx = 0;
    std::int32_t cells_nz = 0;
    // cells_nx x cells_nz lists of triangle numbers, cell (cx, cz) at
    // cz x cells_nx + cx, each cell 64 x 64 units. Empty when the mesh's
    // bounds could not make a grid.
    std::vector<std::vector<std::int32_t>> cells;
};

struct CustomScene {
    std::map<std::int32_t, std::int32_t> tiles;  // tile key (row * 30 + column) -> piece index
    std::vector<CustomPiece> pieces;             // in "placed" order
    // Element slots below first_lazy_slot hold the records the loader wrote;
    // the on-demand ring runs from there to the last slot.
    std::int32_t first_lazy_slot = 0;
    std::int32_t next_lazy_slot = 0;
    std::map<std::string, std::int32_t> key_slots;  // text key -> element slot
    std::map<std::int32_t, std::string> slot_keys;  // element slot -> text key
    // The loader used every slot and a query found no room; noted once.
    bool ring_full_noted = false;
};

}  // namespace rivlox
