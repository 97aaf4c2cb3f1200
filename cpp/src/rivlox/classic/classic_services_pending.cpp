// Least working forms of the track-physics and custom-scene services the
// classic car logic calls (see classic_services_pending.hpp).
#include "classic/classic_services_pending.hpp"

#include <cmath>
#include <string>

#include "collision/track_collider.hpp"
#include "rivlox/det_math.hpp"
#include "world/world.hpp"

namespace rivlox {

const TrackCollider* collision_world_at(World& world, double x, double z) {
    const int column = js_to_int32(std::floor(x)) >> 10;
    const int row = js_to_int32(std::floor(z)) >> 10;
    if (column < 0 || column > 29 || row < 0 || row > 29) return nullptr;
    if (!world.customScene || world.customScene->tiles.count(column + row * 30) == 0) return nullptr;
    const std::string key = std::to_string(column + row * 30) + ":" +
                            std::to_string(ds_get(world.memory, ds::kColumnX[column])) + "," +
                            std::to_string(ds_get(world.memory, ds::kTileZ[row]));
    const auto it = world.pieceColliders.find(key);
    return it == world.pieceColliders.end() ? nullptr : &it->second;
}

void custom_piece_surface(World& world, int piece, const ClassicPoint& p) {
    (void)world;
    (void)piece;
    (void)p;
}

void element_collision_meshes(World& world, int elementId, const Vec3& p) {
    (void)world;
    (void)elementId;
    (void)p;
}

const VehicleDef* custom_body_of(const World& world, const CarState& car) {
    const auto it = world.customBodies.find(car.carId);
    return it == world.customBodies.end() ? nullptr : &it->second;
}

}  // namespace rivlox
