// A placeholder, and meant to stay one until placed obstacles are defined:
// the wall query asks the scene for placed walls and round obstacles near a
// point, but no scene format defines them (no section of a custom-track
// layer names them, and nothing loads them), so there is never one near and
// the wall hit is left as the other colliders made it.
#include "records/world_queries.hpp"

namespace rivlox {

void placed_obstacle_contact(World&, const Vec3&, ProbeHit&) {}

}  // namespace rivlox
