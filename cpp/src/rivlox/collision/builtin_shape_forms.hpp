#pragma once
// The authored built-in shapes: every element shape except the four whose
// arrays are written out by hand (builtin_shape_meshes.cpp) is built once
// from a short description of its solid or surface (builtin_shape_forms.cpp).
//
// Element frame: x east, z north, y up, coarse units; y = 0 is the road
// surface, 2 above the tile's ground. A one-tile element lies within
// -512 .. 512 on x and z, a 2 x 2 element within -1024 .. 1024 around the
// block's centre.

#include <cstdint>

#include "collision/builtin_shape_meshes.hpp"

namespace rivlox::builtin_mesh {

// What a shape's triangles enclose, which says where their normals face.
enum class FormKind : std::uint8_t {
    Ground,  // open sheets driven on from above: every normal points up
    Inside,  // open sheets driven on from the inside of a loop, pipe, tunnel or
             // curved wall: the normals face the inner side, floors face up
    Solid,   // closed solids: every edge is shared by two triangles and the
             // normals face outwards
    Mixed,   // a ground sheet with closed solids standing on it
};

struct ShapeForm {
    const char* name;
    FormKind kind;
    double halfSpan;  // 512 for one tile, 1024 for a 2 x 2 block
    MeshArrays arrays;
};

// The form of a shape of the table by exact name (the hand-written ones with
// their kind and span too); null for any other name. Built once
// (thread-safely) and never changed, so the arrays stay valid for the
// process. The game-data maker draws the element meshes of the shapes from
// these same arrays.
const ShapeForm* shape_form(const char* name);

}  // namespace rivlox::builtin_mesh
