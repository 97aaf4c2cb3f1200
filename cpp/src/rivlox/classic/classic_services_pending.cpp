// Least working forms of the track-physics and custom-scene services the
// classic car logic calls (see classic_services_pending.hpp).
#include "classic/classic_services_pending.hpp"

#include "world/world.hpp"

namespace rivlox {

void custom_piece_surface(World& world, int piece, const ClassicPoint& p) {
    (void)world;
    (void)piece;
    (void)p;
}

const VehicleDef* custom_body_of(const World& world, const CarState& car) {
    const auto it = world.customBodies.find(car.carId);
    return it == world.customBodies.end() ? nullptr : &it->second;
}

}  // namespace rivlox
