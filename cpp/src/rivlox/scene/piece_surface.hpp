#pragma once
// The classic surface query on a custom piece: the triangle of the piece's
// mesh, of one of its height grids or the polygon surface under a point gets
// a classic element record (made on demand in a ring of element slots and
// found again by a text key), and the query's data-segment results name it,
// so the classic car logic treats the piece like any classic element.

#include <cstdint>
#include <string>

#include "records/classic_geometry.hpp"

namespace rivlox {

struct World;
struct PieceSurface;

// The surface query of the piece of the given index for point P (coarse
// units). Called by the classic query after it has written its defaults
// and the tile origin words; writes the element id, the surface id, the
// element pointer and the tile height word. An index the scene has no piece
// for leaves the outputs as they are.
void custom_piece_surface(World& world, int piece, const ClassicPoint& p);

// The mesh triangle under (x, z) whose height is nearest to y: its element
// id and surface id; false when no triangle of the point's cell covers it
// or no slot is free.
bool mesh_surface(World& world, int piece, double x, double y, double z, std::int32_t& element, std::int32_t& surface);

// The triangle of grid `grid` under (x, z): its element id and the grid's
// surface id; false outside the grid or when no slot is free.
bool grid_surface(World& world, int piece, int grid, double x, double z, std::int32_t& element, std::int32_t& surface);

// The element id of a lazy polygon surface, its record made when its key
// first takes a slot; -1 when no slot is free.
std::int32_t lazy_surface_element(World& world, int piece, const PieceSurface& s);

// The slot of a key: its slot when it has one; otherwise the next slot of the
// ring (wrapping from the last slot to the scene's first on-demand slot),
// whose old key is forgotten, with `fresh` set. -1 when the scene load used
// every slot: a scene problem is noted once.
//
// Element ids are not stable across a wrap: once the ring has handed out
// 180 - first_lazy_slot further keys, an id given out earlier names the
// record of whichever part took its slot since, and the old part gets a new
// slot (and id) when it is asked for again. The classic routines read the
// record named by a query's results right after that query, before the ring
// moves on, so only an id kept across queries can go stale.
std::int32_t take_element_slot(World& world, const std::string& key, bool& fresh);

}  // namespace rivlox
