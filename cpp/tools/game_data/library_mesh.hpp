#pragma once
// One named mesh of the shared mesh library (meshes.json).

#include <string>
#include <vector>

#include "car_set.hpp"
#include "mesh_soup.hpp"

namespace gamedata {

struct LibraryMesh {
    std::string name;  // "<group>:<code>", unique without regard to case
    MeshSoup mesh;
    bool carPart = false;  // written with smooth normals, classes and offsets
};

// The element meshes of the track pieces: the start and finish "G1:fini",
// the straight "G1:road", the corner "G1:bend", the crossing "G1:cros", the
// ramp "G1:ramp" (also the landing, turned round) and the wide corner over
// 2 x 2 tiles "G1:wide".
std::vector<LibraryMesh> build_piece_meshes();

// The element meshes of the 96 built-in shapes, "G3:<shape>", triangle for
// triangle the core's collision meshes of those shapes.
std::vector<LibraryMesh> build_shape_meshes();

// The terrain meshes: plateau "G2:high", slope "G2:slop", outer and inner
// plateau corners "G2:hcor" and "G2:lcor", and the lake "G2:lake".
std::vector<LibraryMesh> build_terrain_meshes();

// For each car its body "car:<id>" and plain wheel "wheel:<id>", then the
// high-detail unit wheels "wheel:hd" and "wheel:hd:s" and every rim design in
// both variants.
std::vector<LibraryMesh> build_car_meshes(const std::vector<SampleCar>& cars);

// The body of one car, as build_car_meshes makes it (its triangle order is
// the one the paint variants of car_<id>.json index).
MeshSoup car_body(const SampleCar& car);

}  // namespace gamedata
