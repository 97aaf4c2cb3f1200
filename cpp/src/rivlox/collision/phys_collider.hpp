#pragma once
// Track physics data of a custom piece and the piece's collider.
//
// A piece's "collision" object describes its geometry in the piece frame
// (coarse units, y up, the tile from -512 to +512 on x and z around the
// origin): an indexed triangle mesh ("phys") or height grids ("grids") and
// planar polygons ("surfaces") with walls hung under their raised borders,
// plus fixed convex solids ("solids") and analytic curved surfaces
// ("curved"). The readers never fail: missing numbers read 0, missing names
// give surface 1. Data that would make them read outside their lists (a
// triangle index beyond the vertices, a grid with fewer than one cell or
// too few heights, a plane whose normal has no y) loses that triangle or
// region and is counted in PhysReadProblems.

#include <cstdint>
#include <string>
#include <vector>

#include "collision/shape.hpp"
#include "collision/track_collider.hpp"
#include "rivlox/json.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// A point of the horizontal plane: x and z.
struct Vec2 {
    double x = 0.0;
    double z = 0.0;
};

struct OutlineSegment {
    Vec2 a{};
    Vec2 b{};
};

// One height grid or planar surface of a piece.
struct PhysRegion {
    std::int32_t surface = 1;
    bool is_grid = false;
    double x0 = 0.0, x1 = 0.0;
    double z0 = 0.0, z1 = 0.0;
    double dx = 0.0, dz = 0.0;  // cell size
    double lift = 0.0;          // added to every height of the region
    std::int32_t nx = 0, nz = 0;
    std::vector<double> heights;  // (nx + 1) * (nz + 1), row by row along x
    std::vector<Vec2> poly;
    Vec3 plane_point{};
    Vec3 plane_normal{};
    double under = -1.0;  // wall depth limit; negative: none
    std::vector<OutlineSegment> outline;
};

// What the readers left out of a collision object because it would have
// made them read outside their lists, or because it was larger than a piece
// can sensibly be.
struct PhysReadProblems {
    std::int32_t triangles = 0;  // mesh triangles naming a vertex that does not exist
    std::int32_t regions = 0;    // grids without cells or heights, planes without a y normal
    std::int32_t cut = 0;        // triangles, regions or walls past the caps below
};

// The caps of one collision object. The walls test every border segment
// against every border corner and every region, so their cost grows with
// the square of the border: a piece's border of at most 256 segments (a 64 x
// 64 grid, or polygons of that many corners together) keeps it small on
// each of the 900 tiles. A region that would pass the border cap, or whose
// triangles would pass the triangle cap, is left out whole; the mesh and the
// walls stop at the triangle cap. Each cut is counted in `cut`.
inline constexpr std::size_t kMaxBorderSegments = 256;
inline constexpr std::size_t kMaxPhysTriangles = 16384;
// Wall stretches (the pieces between split points) of one collision object.
inline constexpr std::size_t kMaxWallStretches = 1024;

// Surface ids by name: "road" and "asphalt" 1, "dirt" 2, "ice" 3, "grass" 4,
// "water" 5, anything else 1.
std::int32_t surface_id_from_name(const std::string& name);
// (number of element 0, 1, 2) by the readers' number rule.
Vec3 json_vec3(const Json& value);

// The triangles of a collision object in the piece frame; every surface
// but grass is raised by `lift`.
std::vector<MeshTriangle> read_phys(const Json& collision, double lift, PhysReadProblems* problems = nullptr);
// The height of a region at (x, z); a grid clamps the point to its border.
double region_height_at(const PhysRegion& region, double x, double z);
// The crossing-number test; an empty polygon holds nothing.
bool point_in_polygon(const std::vector<Vec2>& poly, double x, double z);
// The vertical walls under the raised borders of the regions, appended to out.
// Stops at kMaxPhysTriangles triangles in out or kMaxWallStretches stretches,
// counting the cut in `problems`.
void build_region_walls(const std::vector<PhysRegion>& regions, std::vector<MeshTriangle>& out,
                        PhysReadProblems* problems = nullptr);

// A piece-frame point turned by r quarter turns (r & 3) and moved to c.
Vec3 place_piece_point(std::int32_t r, const Vec3& c, const Vec3& p);
// A direction turned by r quarter turns.
Vec3 turn_piece_vector(std::int32_t r, const Vec3& v);
// The fixed convex solids of a collision object, placed.
std::vector<Shape> read_phys_solids(const Json& collision, std::int32_t r, const Vec3& c);
// The curved surfaces of a collision object, placed.
std::vector<CurvedSurface> read_curved_surfaces(const Json& collision, std::int32_t r, const Vec3& c);

// The triangles turned and moved onto the track, in order.
std::vector<MeshTriangle> place_phys_triangles(const std::vector<MeshTriangle>& triangles, std::int32_t r,
                                               const Vec3& c);
// Whether the edge p-q lies on (within 1e-6 of) or beyond one side of the
// tile square of half size 512 around c.
bool is_tile_seam(const Vec3& c, const Vec3& p, const Vec3& q);
// The collider of a piece on its tile: its triangles with lift, its solids
// and curved surfaces, edges on the tile border marked as seams.
TrackCollider build_phys_collider(const Json& collision, std::int32_t r, const Vec3& c, double lift, double cell_size,
                                  PhysReadProblems* problems = nullptr);

}  // namespace rivlox
