#pragma once
// Services that the classic car logic calls and whose full forms belong to
// the track-physics and custom-scene code: the track collider of a tile
// (collision/world_queries.hpp), the classic surface query on a custom
// piece, the exact element collision of the shape meshes, and the custom
// vehicle body of a car. Until that code exists these are their least
// working forms:
//   - custom_piece_surface leaves the surface query's defaults;
//   - element_collision_meshes is complete (classic/exact_element.hpp);
//   - custom_body_of (declared in car_spec.hpp) is complete.

#include "classic/classic_geometry.hpp"
#include "collision/world_queries.hpp"
#include "models/car_spec.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;
struct TrackCollider;
struct VehicleDef;

// The classic surface query on the custom piece of the given index for the
// point P; the tile centre words ds::kTileCentreX / kTileCentreZ hold the tile's centre.
void custom_piece_surface(World& world, int piece, const ClassicPoint& p);

// The exact collision of the track element under a car point (coarse units),
// run after the classic surface query when PhysConfig "exactOn" is set.
void element_collision_meshes(World& world, int elementId, const Vec3& p);

}  // namespace rivlox
