// The terrain reader, surface names and the record of scene problems.
#include <string>

#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

namespace {

// Loads a scene's terrain into the World, turns surface names into ids and tallies scene problems.
// read_terrain fills its grid aside and hands it to the World as its last step, taking values that
// are no numbers as 0. The problem record lives in the World as a first text and a count.
int int_of(const Json& value) { return trunc_to_int32(value.number_or(0.0)); }

}  // namespace

void read_terrain(World& world, const Json& terrain) {
    // Old terrain goes first, so a scene without a height array ends with none.
    world.terrainColliders.clear();
    world.terrainGrid = nullptr;
    if (terrain.is_null() || !terrain.get("H").is_array()) return;
    auto grid = std::make_unique<TerrainGrid>();
    grid->w = int_of(terrain.get("w"));
    grid->h = int_of(terrain.get("h"));
    grid->res = int_of(terrain.get("res"));
    grid->nx = int_of(terrain.get("nx"));
    grid->cw = int_of(terrain.get("cw"));
    grid->cs = terrain.get("cs").number_or(0.0);
    grid->zFlip = terrain.get("zFlip").number_or(0.0);
    for (const Json& v : terrain.get("H").elements) grid->heights.push_back(v.number_or(0.0));
    for (const Json& v : terrain.get("S").elements) grid->surfaces.push_back(int_of(v));
    // Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
    if (terrain.get("occ").is_array())
        for (const Json& v : terrain.get("occ").elements) grid->occupied.push_back(std::uint8_t(int_of(v) & 0xFF));
    world.terrainGrid = std::move(grid);
}

int surface_id_or_zero(const std::string& name) {
    if (name == "road" || name == "asphalt") return 1;
    if (name == "dirt") return 2;
    if (name == "ice") return 3;
    if (name == "grass") return 4;
    if (name == "water") return 5;
    return 0;
}

void note_scene_problem(World& world, const char* text) {
    // Later problems only raise the count; a null text is stored as empty.
    if (world.sceneProblemCount == 0) world.firstSceneProblem = text ? text : "";
    world.sceneProblemCount += 1;
}

}  // namespace rivlox
