// Least body of the World's contact query until the collision queries are
// built: no ground is found.
#include "collision/world_queries.hpp"

#include "world/world.hpp"

namespace rivlox {

bool query_contact(World&, const Vec3&, const std::array<std::int32_t, 3>&, const Vec3&, bool,
                   const VehicleDesc::Wheel*, ProbeHit& ground, ProbeHit& obstacle) {
    ground = ProbeHit{};
    obstacle = ProbeHit{};
    return false;
}

}  // namespace rivlox
