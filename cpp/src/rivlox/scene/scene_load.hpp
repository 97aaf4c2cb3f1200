#pragma once
// Reading a start snapshot's layer JSON (the custom-track scene) into a
// World, and the small readers the scene load uses.

#include <cstdint>
#include <memory>
#include <string>

#include "rivlox/json.hpp"

namespace rivlox {

struct World;

struct CustomScene;

// Reads the scene into the World, in this order: the scene JSON (shared
// with the World), the loose bodies of "objBodies", the terrain grid of
// "terrain" (only when the key is there), the named meshes of "meshes" into
// the World's own mesh registry (only when the key is there), the cars'
// boxes and hulls of "cars", the overrides of "chassis", the motorbikes of
// "bikes", the vehicle bodies of "veh", a reset of the rigid world, and the
// custom pieces of "placed" with "pieces". Returns the number of element
// records the pieces wrote.
//
// A scene is never refused: keys that are missing or of another kind read
// as 0 or are skipped, and what the simulation could not use safely is left
// out with a scene problem noted (note_scene_problem). Only the allocation
// of memory can fail, by an exception.
std::int32_t load_custom_scene(World& world, std::shared_ptr<const Json> scene);

// The pieces of a non-empty "placed" list into `out`, with the records of
// their polygon surfaces that are not lazy written into element slots 0, 1,
// ... of the World's memory image; returns the number written. An entry
// whose id names no piece with a "collision", or whose tile lies off the
// 30 x 30 grid (noted), places nothing. A mesh whose bounds give no sane
// cell grid keeps no cells, triangles naming missing vertices stay out of
// the cells and height grids without cells, span or heights are left out,
// each noted. When the 180 slots run out, each piece with more such
// surfaces notes "custom: málo místa pro roviny" and keeps those read.
std::int32_t load_placed_pieces(World& world, const Json& scene, const Json& placed, CustomScene& out);

// The tile key of "te" (column) and "ts" (29 - row): ToInt32(te) +
// 30 (29 - ToInt32(ts)) in 32-bit wrapping arithmetic.
std::int32_t tile_key_of(double te, double ts);

// The "chassis" section: per car id the mass and the three inertias of an
// array of at least four entries, each a number or else 0.
void read_scene_chassis(World& world, const Json& chassis);

// The "cars" section: each car's collision boxes ("boxes", each "min" and
// "max") and hulls ("hulls", each "pts"), in the car's frame; a car without
// boxes gets no box entry; a hull without points is kept as an empty list,
// which the rigid world's car slot leaves out. A car with more boxes and
// hulls than the rigid world numbers is noted as a scene problem.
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
