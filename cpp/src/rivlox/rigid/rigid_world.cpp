#include "rigid/rigid_world.hpp"

namespace rivlox {

std::int32_t ContactCache::find(std::int32_t key) const {
    const auto it = pairs.find(key);
    return it == pairs.end() ? -1 : it->second;
}

RigidWorld::RigidWorld(double s) : RigidWorld() {
    scale = s;
    max_correction_speed = s;
    bounce_speed = s;
    gravity = s * -9.81;
}

}  // namespace rivlox
