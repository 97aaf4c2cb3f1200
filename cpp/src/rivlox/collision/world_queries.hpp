#pragma once
// Ground and contact queries of the floating-point models against the World.
// (The track collider of a tile, collision_world_at, is declared with the
// classic routines' services.)

#include <array>
#include <cstdint>

#include "collision/probe_hit.hpp"
#include "models/vehicle_desc.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;

// The ground under a point (fine units) and the wall or placed obstacle near
// it. `reference` is passed on unchanged to the classic surface query; `up` is
// the probing body's unit up direction; `wide` widens the collider search for
// wheels; `slot` (or none) gives the probe cylinder's radius, length and
// margin (R, w, r). The wall record's twoSided byte is the classic wall flag.
// Answers whether the ground was found.
bool query_contact(World& world, const Vec3& point, const std::array<std::int32_t, 3>& reference, const Vec3& up,
                   bool wide, const VehicleDesc::Wheel* slot, ProbeHit& ground, ProbeHit& wall);
// The classic surface query for a float point (game units) inside 60 .. 30659:
// whether a surface lies under it, with its height and surface id.
bool surface_at_float_point(World& world, double x, double y, double z, double& height, int& surface);

}  // namespace rivlox
