// The "bikes" section of a custom-track scene: one motorbike per car id.
#include <string>

#include "bike/bike_model.hpp"
#include "records/world.hpp"
#include "scene/scene_limits.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

void read_scene_bikes(World& world, const Json& bikes) {
    world.jsonBikes.clear();
    std::size_t read = 0;
    for (const auto& [id, entry] : bikes.members) {
        if (read++ == scene_limits::kCars) {
            note_scene_problem(world, scene_limits::kCarsCut);
            break;
        }
        BikeParams p = BikeModel::read_params(entry);
        // A value the dynamics would divide by takes its default; the bike
        // still rides.
        if (const char* fault = repair_bike_params(p))
            note_scene_problem(world,
                               ("custom: motorka " + id + ": neplatná hodnota " + fault + ", platí výchozí").c_str());
        world.jsonBikes[id] = std::move(p);
    }
}

}  // namespace rivlox
