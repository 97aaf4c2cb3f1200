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

}  // namespace rivlox
