#pragma once
// Services that the classic car logic calls besides its own routines: the
// exact element collision of the shape meshes (classic/exact_element.hpp)
// and the custom vehicle body of a car (custom_body_of, declared in
// car_spec.hpp). The track collider of a tile is records/world_queries.hpp,
// the classic surface query on a custom piece scene/piece_surface.hpp.

#include "records/car_spec.hpp"
#include "records/classic_geometry.hpp"
#include "records/world_queries.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;
struct TrackCollider;
struct VehicleDef;

// The exact collision of the track element under a car point (coarse units),
// run after the classic surface query when PhysConfig "exactOn" is set.
void element_collision_meshes(World& world, int elementId, const Vec3& p);

// A caller that needs only the sign of its point's height over the surface
// (the body corners) may leave the scratch plane's lattice point unwritten
// while that sign is certain without it: the lattice point moves the plane
// by at most half its major normal component (under half a unit), and a
// corner stands far off the ground. The record is whole again before
// anything else can read it: the next mesh query rewrites it, or the caller
// completes it.
struct ScratchLatticeDeferral {
    bool pending = false;  // the scratch record still lacks its lattice point
    double height = 0;     // the point's height over the plane, of certain sign, while pending
    Vec3 point;            // the plane point and normal the lattice search takes
    std::int32_t normal[3] = {0, 0, 0};
};
// The same query; a scratch plane it writes may be left pending in `deferral`
// (a pending one before it is dropped, since the new plane replaces it).
void element_collision_meshes(World& world, int elementId, const Vec3& p, ScratchLatticeDeferral& deferral);
// Writes the pending lattice point into the scratch record.
void complete_scratch_lattice(World& world, ScratchLatticeDeferral& deferral);

}  // namespace rivlox
