// Least body of the custom-scene load until the scene loader is built: the
// scene JSON, the loose bodies, the terrain grid, the named meshes, the cars'
// collision boxes and hulls, the custom vehicle bodies and the bikes are read;
// chassis and pieces are not yet.
#include <memory>

#include "collision/shape_mesh.hpp"
#include "rigid/body_desc.hpp"
#include "scene/scene_load.hpp"
#include "world/world.hpp"
#include "world/world_services.hpp"

namespace rivlox {

void load_custom_scene(World& world, std::shared_ptr<const Json> scene) {
    if (!scene) return;
    world.sceneJson = std::move(scene);
    const Json& root = *world.sceneJson;
    world.sceneBodies.clear();
    for (const Json& entry : root.get("objBodies").elements) world.sceneBodies.push_back(read_object_body(entry));
    read_terrain(world, root.get("terrain"));
    // The meshes go into this World's own registry, never into one that a
    // live race (or its keyframes) is using.
    use_mesh_registry(world.meshRegistry);
    if (root.has("meshes")) {
        clear_custom_meshes();
        for (const auto& [name, value] : root.get("meshes").members) register_custom_mesh(name, value);
    }
    read_scene_car_boxes(world, root.get("cars"));
    read_scene_vehicles(world, root.get("veh"));
    read_scene_bikes(world, root.get("bikes"));
    // The rigid world is set up again from this scene on its next use.
    reset_rigid_world(world);
}

}  // namespace rivlox
