#pragma once
// The sample motorbike of the data set: its part meshes for the shared mesh
// library and its car_<id>.json, whose "bike" object the bike visual builds
// the bike and its rider from.

#include <string>
#include <vector>

#include "library_mesh.hpp"

namespace gamedata {

// The part meshes "bike:OREL:<part>".
std::vector<LibraryMesh> build_bike_meshes();

// car_OREL.json: id, forward direction, box and the "bike" description.
std::string bike_json();

}  // namespace gamedata
