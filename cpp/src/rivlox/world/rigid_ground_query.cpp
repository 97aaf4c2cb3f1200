// Binding the rigid world's ground query to its World.
#include "world/rigid_ground_query.hpp"

#include "classic/tile_grid.hpp"
#include "records/world.hpp"

namespace rivlox {

void bind_rigid_ground_query(World& world) {
    World* owner = &world;
    world.rigidWorld.ground_query = [owner](const double* box, std::vector<const TrackCollider*>& out) {
        tile_colliders_in_box(*owner, box, out);
    };
}

}  // namespace rivlox
