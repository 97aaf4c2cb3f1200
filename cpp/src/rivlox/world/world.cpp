// Construction and copying of a World.
#include "records/world.hpp"

#include <algorithm>

#include "classic/tile_grid.hpp"
#include "contact/bike_contact.hpp"
#include "world/rigid_ground_query.hpp"

namespace rivlox {

World::World(const std::uint8_t* image, std::size_t length, const PhysConfig& config) {
    memory.assign(image, image + length);
    if (memory.size() < kMinImageSize) memory.resize(kMinImageSize, 0);
    phys = config;
}

World::World(const World& other) : WorldRecord(other) {
    // The copied callback would still reach the source.
    if (rigidWorld.ground_query) bind_rigid_ground_query(*this);
}

World::~World() = default;

std::unique_ptr<World> World::clone(const World& source) {
    auto copy = std::make_unique<World>(source);
    custom_bike_hook(*copy);
    return copy;
}

}  // namespace rivlox
