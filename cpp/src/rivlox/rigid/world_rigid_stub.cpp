// Least bodies of the rigid-body hooks until the rigid-body solver is built:
// the set-up finds no bodies, so the rigid world stays inactive.
#include "rigid/world_rigid.hpp"

#include "world/world.hpp"
#include "world/world_callbacks.hpp"

namespace rivlox {

RigidWorld* rigid_world(World& world) {
    if (!world.phys.dynOn) return nullptr;
    if (!world.rigidBuilt) {
        world.rigidBuilt = true;
        world.rigidWorld = RigidWorld(20.0);
        if (world.customScene || !world.sceneBodies.empty()) bind_rigid_ground_query(world);
    }
    return world.rigidActive ? &world.rigidWorld : nullptr;
}

void step_bodies(World& world, CarState*, double) { (void)rigid_world(world); }

}  // namespace rivlox
