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

// The "cars" section: each car's collision boxes ("boxes", each "min" and
// "max") and hulls ("hulls", each "pts"), in the car's frame; a car without
// boxes gets no box entry. A hull without points is left out, and a car with
// more boxes and hulls than the rigid world numbers is noted; both as scene
// problems.
void read_scene_car_boxes(World& world, const Json& cars);

// The "veh" section: one custom vehicle body per car id, its support polygon
// and static load shares derived at once. A body whose wheel count lies
// outside 0 .. 8 or which names a wheel slot outside 0 .. 7 (in "slots" or a
// wheel's "slot") is refused with a scene problem: the car's per-wheel
// arrays have 8 entries.
void read_scene_vehicles(World& world, const Json& veh);

// The "bikes" section: one bike's parameters per car id, over the built-in
// defaults. A value the bike dynamics would divide by (a mass, radius,
// inertia, damping or spacing that is not positive, a torque curve whose rpm
// do not rise) takes its default, with a scene problem noted.
void read_scene_bikes(World& world, const Json& bikes);

// Replaces the World's terrain grid by the one of a "terrain" value (none
// when it is null or its "H" is not an array) and empties the terrain
// colliders.
void read_terrain(World& world, const Json& terrain);

// "road" and "asphalt" 1, "dirt" 2, "ice" 3, "grass" 4, "water" 5, else 0.
int surface_id_or_zero(const std::string& name);

// Counts a scene problem; the first text is kept.
void note_scene_problem(World& world, const char* text);

}  // namespace rivlox
