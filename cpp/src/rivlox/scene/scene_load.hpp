#pragma once
// Reading a start snapshot's layer JSON (the custom-track scene) into a
// World, and the small readers the scene load uses.

#include <memory>
#include <string>

#include "rivlox/json.hpp"

namespace rivlox {

struct World;

// Reads the scene into the World: stores the JSON in sceneJson, the terrain
// grid from "terrain", the named meshes of "meshes" into the World's own mesh
// registry, and the scene's bodies, cars, chassis, bikes, vehicle bodies and
// pieces. Throws on malformed values.
void load_custom_scene(World& world, std::shared_ptr<const Json> scene);

// Replaces the World's terrain grid by the one of a "terrain" value (none
// when it is null or its "H" is not an array) and empties the terrain
// colliders.
void read_terrain(World& world, const Json& terrain);

// "road" and "asphalt" 1, "dirt" 2, "ice" 3, "grass" 4, "water" 5, else 0.
int surface_id_or_zero(const std::string& name);

// Counts a scene problem; the first text is kept.
void note_scene_problem(World& world, const char* text);

}  // namespace rivlox
