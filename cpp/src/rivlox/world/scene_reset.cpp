// The reset of a World's per-run state before a start.
#include "world/scene_reset.hpp"

#include "opponent/opponent_driver.hpp"
#include "records/rigid_world_reset.hpp"
#include "records/world.hpp"

namespace rivlox {

void reset_scene(World& world) {
    world.playerLoaded = false;
    world.playerSnapshot.clear();
    reset_opponent_driver(world);
    world.probeValuesA.fill(0.0);
    world.probeValuesB.fill(0.0);
    world.probeCounts = {4, 4};
    world.impactHoldOff.fill(0.0);
    reset_rigid_world(world);
    world.bodyStepAccumulator = 0;
}

}  // namespace rivlox
