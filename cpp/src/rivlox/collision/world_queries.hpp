#pragma once
// Ground and contact queries of the floating-point models against the World.
// (The track collider of a tile, collision_world_at, is declared with the
// classic routines' services.)

#include <array>
#include <cstdint>

#include "collision/probe_hit.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;

// Wheel query parameters of query_contact; their meaning beyond these values
// belongs to the vehicle models.
struct WheelQueryParams {
    std::array<double, 12> values{};
    std::int32_t last = -1;
};

// The ground under a point (classic units) and the placed obstacles near it.
bool query_contact(World& world, const Vec3& point, const std::array<std::int32_t, 3>& startCell, const Vec3& up,
                   bool wheel, const WheelQueryParams* params, ProbeHit& ground, ProbeHit& obstacle);
// The classic surface query for a float point (game units) inside 60 .. 30659:
// whether a surface lies under it, with its height and surface id.
bool surface_at_float_point(World& world, double x, double y, double z, double& height, int& surface);

}  // namespace rivlox
