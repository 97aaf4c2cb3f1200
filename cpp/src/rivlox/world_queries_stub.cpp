// Least bodies of the World's contact queries until the collision queries are
// built: no ground and no surface is found.
#include "rivlox/world_queries.hpp"

#include "rivlox/world.hpp"

namespace rivlox {

bool query_contact(World&, const Vec3&, const std::array<std::int32_t, 3>&, const Vec3&, bool, const WheelQueryParams*,
                   ProbeHit& ground, ProbeHit& obstacle) {
    ground = ProbeHit{};
    obstacle = ProbeHit{};
    return false;
}

bool surface_at_float_point(World&, double, double, double, double& height, int& surface) {
    height = 0.0;
    surface = 0;
    return false;
}

}  // namespace rivlox
