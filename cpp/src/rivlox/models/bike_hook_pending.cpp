// Least body of the bike model's ground-contact callback until the bike
// contact query is built: the callback is bound to the World and reports no
// contact.
#include "models/bike_model.hpp"
#include "world/world.hpp"
#include "world/world_callbacks.hpp"

namespace rivlox {

void custom_bike_hook(World& world) {
    if (!world.bikeModel) return;
    world.bikeModel->contact = [](const Vec3&, const Vec3&, BikeHit&) { return false; };
}

}  // namespace rivlox
