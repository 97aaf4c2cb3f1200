// Least body of the placed-obstacle contact until the scene's placed walls
// and round obstacles are loaded: none is near.
#include "collision/world_queries.hpp"

namespace rivlox {

void placed_obstacle_contact(World&, const Vec3&, ProbeHit&) {}

}  // namespace rivlox
