// Reading a start snapshot's layer JSON (the custom-track scene) into a
// World, section by section in a fixed order.
#include <memory>

#include "collision/shape_mesh.hpp"
#include "records/rigid_world_reset.hpp"
#include "records/world.hpp"
#include "rigid/body_desc.hpp"
#include "scene/scene_limits.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

namespace {

void read_object_bodies(World& world, const Json& bodies) {
    world.sceneBodies.clear();
    if (!bodies.is_array()) return;
    for (const Json& entry : bodies.elements) {
        if (world.sceneBodies.size() == scene_limits::kBodies) {
            note_scene_problem(world, scene_limits::kBodiesCut);
            break;
        }
        world.sceneBodies.push_back(read_object_body(entry));
    }
}

// The meshes go into this World's own registry, never into one that a live
// race (or its keyframes) is using. Without "meshes" the registry keeps what
// it holds.
void read_meshes(World& world, const Json& root) {
    use_mesh_registry(world.meshRegistry);
    if (!root.has("meshes")) return;
    clear_custom_meshes();
    std::size_t count = 0;
    for (const auto& [name, value] : root.get("meshes").members) {
        if (count++ == scene_limits::kMeshes) {
            note_scene_problem(world, scene_limits::kMeshesCut);
            break;
        }
        register_custom_mesh(world, name, value);
    }
}

// The placed pieces with their element records; none without a non-empty "placed".
std::int32_t read_pieces(World& world, const Json& root, const Json& placed) {
    if (!placed.is_array() || placed.elements.empty()) {
        world.customScene = nullptr;
        return 0;
    }
    auto scene = std::make_unique<CustomScene>();
    const std::int32_t written = load_placed_pieces(world, root, placed, *scene);
    scene->first_lazy_slot = written;
    scene->next_lazy_slot = written;
    world.customScene = DeepPtr<CustomScene>(std::move(scene));
    return written;
}

}  // namespace

std::int32_t load_custom_scene(World& world, std::shared_ptr<const Json> scene) {
    if (!scene) return 0;
    world.sceneJson = std::move(scene);
    const Json& root = *world.sceneJson;
    read_object_bodies(world, root.get("objBodies"));
    if (root.has("terrain")) read_terrain(world, root.get("terrain"));
    read_meshes(world, root);
    const Json& placed = root.get("placed");
    read_scene_car_boxes(world, root.get("cars"));
    read_scene_chassis(world, root.get("chassis"));
    read_scene_bikes(world, root.get("bikes"));
    read_scene_vehicles(world, root.get("veh"));
    // The rigid world is set up again from this scene on its next use.
    reset_rigid_world(world);
    return read_pieces(world, root, placed);
}

}  // namespace rivlox
