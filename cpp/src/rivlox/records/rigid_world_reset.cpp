// Replacing a World's rigid world by a fresh one.
#include "records/rigid_world_reset.hpp"

#include "records/world.hpp"

namespace rivlox {

void reset_rigid_world(World& world) {
    world.rigidWorld = RigidWorld{};
    world.rigidBuilt = false;
    world.rigidActive = false;
    world.rigidOverflowsNoted = 0;
}

}  // namespace rivlox
