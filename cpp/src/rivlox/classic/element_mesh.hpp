#pragma once
// The element meshes of the classic track elements: per element code, the
// shape mesh its attribute record names, with the element's quarter turns,
// its surface and the mesh of a second element stacked on the same tile.
//
// The cache belongs to the thread, like the mesh registry it is built over:
// it is emptied whenever the thread switches to another World's registry
// and whenever a mesh is registered, so it never outlives the World (and
// the image) it was filled from.

#include <cstdint>
#include <string>

#include "collision/shape_mesh.hpp"

namespace rivlox {

struct World;

struct ElemMesh {
    bool built = false;
    // kind 3 only; null without a shape mesh. Resolved from the name once,
    // so that the queries of the mesh path never look the name up.
    const ShapeGeometry* mesh = nullptr;
    std::string name;                  // the shape name, up to four characters
    std::int32_t turns = 0;            // quarter turns of the element
    std::int32_t surface = 1;          // 1 .. 127
    const ElemMesh* second = nullptr;  // a second element on the same tile that has a mesh
};

// The cached element mesh of element code (code & 0xFF), filled from the
// World's element attribute records on first use.
const ElemMesh* element_mesh(const World& world, int code);

}  // namespace rivlox
